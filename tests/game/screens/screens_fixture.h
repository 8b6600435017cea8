// Widgets of the game screen and the result panels, built in code: a label
// with its tweens, and a coin template whose clones report what they carry.
#pragma once

#include "game/screens/fly_coins.h"
#include "platform/core/object.h"
#include "platform/core/template.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"

#include "../flow/flow_fixture.h"

#include <vector>

// What each flying coin carried, as it set off.
struct CoinRecord {
    int32_t cash = 0;
    int32_t earn = 0;
    bool last = false;
};

// Sits beside a GuiCoin on the test coin and records it on its first frame,
// after the emitter has set the coin up.
class CoinProbe : public mv::Component {
public:
    std::vector<CoinRecord>* out = nullptr;

protected:
    void OnStart() override {
        if (auto* coin = gameObject().GetComponent<GuiCoin>(); coin != nullptr && out != nullptr) {
            out->push_back({coin->i_CashCoins, coin->i_EarnCoins, coin->b_LastCoin});
        }
    }
};

class CoinTemplate : public mv::Template {
public:
    mutable std::vector<CoinRecord> coins; // filled by the clones as they set off
    const std::string& Name() const override { return name_; }
    const std::string& File() const override { return name_; }

private:
    mv::GameObject* Build(mv::World& world, mv::GameObject* parent) const override {
        mv::GameObject* root = world.CreateObject(name_, parent);
        root->AddComponent<GuiCoin>();
        root->AddComponent<CoinProbe>()->out = &coins;
        return root;
    }
    std::string name_ = "Coin";
};

class ScreensFixture : public FlowFixture {
protected:
    // A label with an editor text and the tweens the screens restart.
    mv::Label* MakeLabel(const std::string& name, const std::string& editor_text = "",
                         mv::GameObject* parent = nullptr) {
        mv::World::BuildBatch batch(*world);
        mv::GameObject* o = world->CreateObject(name, parent);
        auto* label = o->AddComponent<mv::Label>();
        label->SetText(editor_text);
        for (mv::Tween* t : std::initializer_list<mv::Tween*>{
                 o->AddComponent<mv::TweenScale>(), o->AddComponent<mv::TweenColor>(),
                 o->AddComponent<mv::TweenPosition>()}) {
            t->SetEnabled(false);
        }
        return label;
    }
    // The label's tween of kind T was restarted (it plays).
    template <class T = mv::TweenScale> static bool Restarted(const mv::Label* label) {
        auto* t = label->gameObject().GetComponent<T>();
        return t != nullptr && t->Enabled();
    }
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0.0f; t < seconds; t += dt) {
            Frame(dt);
        }
    }
};
