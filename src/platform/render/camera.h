// Cameras: a view into the scene with a perspective projection, the screen
// the pointer lives on, and an overlay stack of cameras drawn over it (the
// GUI camera goes on the level camera's stack). Screen points are pixels,
// origin at the top-left, x to the right, y down (see Input); the screen
// size is the Input's. A camera looks along its object's forward (+z).
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"

#include <vector>

namespace mv {

class World;

enum class CameraRenderType {
    BASE,    // draws the scene, then its overlay stack
    OVERLAY, // drawn only from a base camera's stack
};

class Camera : public Component {
public:
    // Content fields.
    float fieldOfView = 60.0f;    // vertical, degrees, 1 to 179
    float nearClipPlane = 0.3f;   // units, > 0
    float farClipPlane = 1000.0f; // units, > nearClipPlane
    float depth = 0.0f;           // base cameras draw in increasing depth
    CameraRenderType renderType = CameraRenderType::BASE;
    std::vector<Camera*> cameraStack;       // overlays, drawn in order after this one
    LayerSet cullingMask = LayerSet::All(); // the layers it draws (["UI"] for the GUI camera)
    static void Describe(ClassBuilder<Camera>& c);

    // The first active and enabled camera tagged "MainCamera" in hierarchy
    // order, or null.
    static Camera* Main(const World& world);

    void SetFieldOfView(float degrees); // clamped to 1..179
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    // The ray from the near plane through a screen point, direction unit length.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Where a world point lands on screen, in pixels, and its distance in
    // front of the camera (along forward). False when it is not between the
    // near and far planes; *pixel is still filled for a point in front.
    bool WorldToScreenPoint(Vec3 world_point, Vec2* pixel, float* depth_out = nullptr) const;
    // In front, within the planes, and inside the screen rectangle.
    bool Sees(Vec3 world_point) const;

    // Appends a camera to the overlay stack (once; not itself). Returns false
    // when refused.
    bool AppendOverlay(Camera* overlay);
    bool RemoveOverlay(Camera* overlay);
};

// Makes press-at and WorldToScreen use the main camera.
void InstallMainCameraProjector(World& world);

} // namespace mv
