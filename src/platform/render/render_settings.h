// A level's air: the ambient light every surface gets and the distance fog
// that swallows the far end of the route. The renderer uses the first active
// and enabled RenderSettings in hierarchy order (a level template carries
// one on its root); with none, the world's ambient light and no fog.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mv {

class World;

class RenderSettings : public Component {
public:
    Color ambientLight{0.04f, 0.04f, 0.05f, 1.0f}; // added to every lit surface
    Color fogColor{0.02f, 0.02f, 0.03f, 1.0f};     // also the background
    float fogStart = 8.0f;                         // units from the camera where fog begins, >= 0
    float fogEnd = 30.0f;                          // fully fogged from here; <= fogStart: no fog
    static void Describe(ClassBuilder<RenderSettings>& c);

    static const RenderSettings* Current(const World& world);
};

// A post-processing volume: the effects over the finished frame. Each
// intensity is 0 (off) to 1; the ambient effects animate them. The renderer
// uses the first active and enabled one.
class PostProcessVolume : public Component {
public:
    float bloom = 0.0f;               // glow around bright and emissive pixels
    float chromaticAberration = 0.0f; // colour fringes towards the edges
    float vignette = 0.0f;            // darkened corners
    static void Describe(ClassBuilder<PostProcessVolume>& c);

    static const PostProcessVolume* Current(const World& world);
};

} // namespace mv
