/*
 * Connects the UI classes to the component registry and reports the state of the UI to the trace.
 * The trace writer lists active panels and visible labels, naming each by its ObjectPath.
 * WidgetScreenCenter uses the same paths in its errors and turns an object's placement into a
 * point on the screen.
 */
#include "platform/core/class_info.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/toast.h"
#include "platform/ui/tween.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace mv {
namespace {

bool WriteTrace(World& world, TraceBlock& block) {
    UiSystem* ui = UiSystem::Current();
    // The current UI system may belong to another world; its language must not be reported for
    // this one.
    if (ui == nullptr || &ui->GetWorld() != &world) {
        return false;
    }
    const std::vector<UiRoot*> roots = world.FindComponents<UiRoot>();
    if (roots.empty()) {
        return false; // no panels in this scene: the block stays out
    }
    block.Set("language", ui->Language());
    for (UiRoot* root : roots) {
        // Only direct children of a root count as panels; deeper objects are not listed here.
        for (const GameObject* panel : root->gameObject().Children()) {
            if (panel->ActiveInHierarchy() && !panel->IsDestroyed()) {
                TraceBlock& entry = block.Append("panels");
                entry.Set("path", ObjectPath(*panel));
            }
        }
    }
    // Labels are searched in the whole world, not root by root, and hidden or disabled ones are
    // skipped.
    for (Label* label : world.FindComponents<Label>()) {
        if (!label->IsActiveAndEnabled() || !label->gameObject().Visible()) {
            continue;
        }
        TraceBlock& entry = block.Append("labels");
        entry.Set("path", ObjectPath(label->gameObject()));
        entry.Set("text", label->Text());
    }
    return true;
}

} // namespace

void RegisterUiClasses(ComponentRegistry& registry) {
    registry.Register<UiRoot>("UiRoot");
    registry.Register<Widget>("Widget");
    registry.Register<Label>("Label");
    registry.Register<Sprite>("Sprite");
    registry.Register<ProgressBar>("ProgressBar");
    registry.Register<Button>("Button");
    registry.Register<Toggle>("Toggle");
    registry.Register<Slider>("Slider");
    registry.Register<PopupList>("PopupList");
    registry.Register<TweenPosition>("TweenPosition");
    registry.Register<TweenScale>("TweenScale");
    registry.Register<TweenRotation>("TweenRotation");
    registry.Register<TweenColor>("TweenColor");
    registry.Register<TweenAlpha>("TweenAlpha");
    registry.Register<Toast>("Toast");
}

void AddUiTraceBlock(ComponentRegistry& registry) { registry.AddTraceSource("ui", &WriteTrace); }

std::string ObjectPath(const GameObject& object) {
    std::string path = object.Name();
    // Walks up to the topmost object, putting each parent in front: "Ok" becomes "Panel/Ok", then
    // "Root/Panel/Ok".
    for (const GameObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path = o->Name() + "/" + path;
    }
    return path;
}

Status WidgetScreenCenter(const UiSystem& ui, const GameObject& object, Vec2* out) {
    // Built up front because each of the error messages below starts with it. On an error, out is
    // left untouched.
    const std::string path = ObjectPath(object);
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) {
        return Status::Error(path + " is not active");
    }
    if (object.GetComponent<Widget>() == nullptr) {
        return Status::Error(path + " is not a widget");
    }
    // The placement gives the centre in panel units, which means something only under a UiRoot, so
    // in_ui is checked before converting to screen pixels.
    const UiPlacement p = ui.Place(object);
    if (!p.in_ui) {
        return Status::Error(path + " is under no UI root");
    }
    *out = ui.PanelToScreen(p.PanelCenter());
    return Status::Ok();
}

} // namespace mv
