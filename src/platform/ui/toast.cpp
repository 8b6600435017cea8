/*
 * Builds a toast as a dark strip with a text child under a UI root, and destroys it when its time
 * is up. ShowToast picks the root, removes earlier toasts and passes the duration to the Toast
 * component, whose OnFrame adds up unscaled frame time until it is reached.
 */
#include "platform/ui/toast.h"

#include "platform/core/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

namespace mv {
namespace {
// In front of every panel the game lays out.
constexpr int32_t kToastDepth = 100000;
} // namespace

void Toast::Describe(ClassBuilder<Toast>& c) { c.Field("seconds", &Toast::seconds).Range(0, 600); }

void Toast::OnFrame() {
    shown_for_ += world().UnscaledDeltaTime();
    if (shown_for_ >= seconds) {
        world().Destroy(&gameObject());
    }
}

GameObject* ShowToast(World& world, const std::string& key, float seconds) {
    UiRoot* root = nullptr;
    // There is no break, so the last match wins.
    for (UiRoot* r : world.FindComponents<UiRoot>()) {
        if (r->IsActiveAndEnabled() && !r->gameObject().IsDestroyed()) {
            root = r;
        }
    }
    if (root == nullptr) {
        return nullptr;
    }
    for (GameObject* child : root->gameObject().Children()) {
        if (child->GetComponent<Toast>() != nullptr && !child->IsDestroyed()) {
            world.Destroy(child);
        }
    }
    GameObject* o = world.CreateObject("Toast", &root->gameObject());
    auto* w = o->AddComponent<Widget>();
    // The anchors span the panel's top edge, so size.x is added to its width: a 720-unit panel
    // gives a 640-unit strip. With the pivot at the top, the strip covers 280 to 400 units below
    // the panel's top.
    w->anchor_min = {0.0f, 1.0f};
    w->anchor_max = {1.0f, 1.0f};
    w->pivot = {0.5f, 1.0f};
    w->size = {-80.0f, 120.0f}; // the panel's width less a margin, a strip high
    // below the top row of the HUD (level, coins, keys) and its bar
    o->transform().SetLocalPosition({0.0f, -280.0f, 0.0f});
    w->depth = kToastDepth;
    auto* back = o->AddComponent<Sprite>();
    back->SetColor({0.10f, 0.04f, 0.04f, 0.92f});
    GameObject* text = world.CreateObject("Text", o);
    auto* tw = text->AddComponent<Widget>();
    tw->anchor_min = {0.0f, 0.0f};
    tw->anchor_max = {1.0f, 1.0f};
    tw->size = {-40.0f, 0.0f};
    // One above the strip, so the text is drawn over it.
    tw->depth = kToastDepth + 1;
    auto* label = text->AddComponent<Label>();
    label->SetColor({1.0f, 0.92f, 0.85f, 1.0f});
    label->SetFontSize(40);
    label->SetKey(key);
    o->AddComponent<Toast>()->seconds = seconds;
    return o;
}

} // namespace mv
