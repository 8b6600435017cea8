/*
 * Registers the fields of the two settings components under their names and finds the one in
 * force. Both Current methods share one search, so fog and effects are picked by the same rule.
 */
#include "platform/render/render_settings.h"

#include "platform/core/world.h"

namespace mv {
namespace {

// Takes the first active match in the order FindComponents lists them. Null when there is none,
// which callers must handle.
template <class T> const T* FirstOn(const World& world) {
    for (const T* t : world.FindComponents<T>()) {
        if (t->IsActiveAndEnabled()) {
            return t;
        }
    }
    return nullptr;
}

} // namespace

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
    c.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStart", &RenderSettings::fogStart)
        .Field("fogEnd", &RenderSettings::fogEnd);
}

const RenderSettings* RenderSettings::Current(const World& world) {
    return FirstOn<RenderSettings>(world);
}

void PostProcessVolume::Describe(ClassBuilder<PostProcessVolume>& c) {
    c.Field("bloom", &PostProcessVolume::bloom)
        .Field("chromaticAberration", &PostProcessVolume::chromaticAberration)
        .Field("vignette", &PostProcessVolume::vignette);
}

const PostProcessVolume* PostProcessVolume::Current(const World& world) {
    return FirstOn<PostProcessVolume>(world);
}

} // namespace mv
