// A world with a UI system and a screen of 2560 x 1280 pixels, so one pixel
// is one panel unit and only y flips (screen y = 1280 - panel y).
#pragma once

#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mv::test {

// Writes every widget event it hears into a shared list.
class EventLog : public WidgetBehaviour {
public:
    std::vector<std::string>* lines = nullptr;
    std::string name;

    void OnPress(bool is_press) override { Write(is_press ? "press" : "release"); }
    void OnClick() override { Write("click"); }
    void OnValueChange() override { Write("change"); }
    void OnSelectionChange() override { Write("select"); }
    void OnTweenFinished(Tween& /*tween*/) override { Write("finished"); }

private:
    void Write(const char* what) {
        if (lines != nullptr) {
            lines->push_back(name + "." + what);
        }
    }
};

class UiTest : public ::testing::Test {
protected:
    // declared first: the world writes to them while it is torn down
    std::vector<std::string> events;
    std::vector<std::string> errors;
    World world;
    UiSystem ui{world};
    GameObject* root = nullptr;

    UiTest() {
        world.GetInput().SetScreenSize(2560, 1280);
        world.GetLogger().AddSink([this](const LogLine& line) {
            if (line.level == LogLevel::Error) {
                errors.push_back(line.text);
            }
        });
        root = world.CreateObject("Canvas");
        root->AddComponent<UiRoot>();
    }

    // A widget centred at panel point (x, y) when its parent is the root.
    Widget* Add(const std::string& name, GameObject* parent, Vec2 center, Vec2 size,
                int32_t depth = 0, bool takes_events = true) {
        GameObject* o = world.CreateObject(name, parent != nullptr ? parent : root);
        o->transform().SetLocalPosition({center.x - 1280.0f, center.y - 640.0f, 0.0f});
        Widget* w = o->AddComponent<Widget>();
        w->size = size;
        w->depth = depth;
        w->events = takes_events;
        return w;
    }
    EventLog* Listen(Widget* w) {
        auto* log = w->gameObject().AddComponent<EventLog>();
        log->lines = &events;
        log->name = w->gameObject().Name();
        return log;
    }
    // Panel point to the screen pixel a finger touches.
    static Vec2 Px(float x, float y) { return {x, 1280.0f - y}; }
    void Press(Vec2 panel) { world.GetInput().Push({PointerAction::Press, Px(panel.x, panel.y)}); }
    void Move(Vec2 panel) { world.GetInput().Push({PointerAction::Move, Px(panel.x, panel.y)}); }
    void Release(Vec2 panel) {
        world.GetInput().Push({PointerAction::Release, Px(panel.x, panel.y)});
    }
    void Frame() { world.Frame(1.0f / 60.0f); }
    void Tap(Vec2 panel) {
        Press(panel);
        Release(panel);
        Frame();
    }
};

} // namespace mv::test
