/*
 * Converts between screen pixels and world space for a perspective camera, and gives the world a
 * projector built on the main camera. ScreenPointToRay and WorldToScreenPoint are inverses sharing
 * one half-angle tangent and aspect, so a change to one must be mirrored in the other. Sees adds
 * the screen rectangle to the plane test, and the installed projector asks it before giving out a
 * pixel.
 */
#include "platform/render/camera.h"
#include "platform/render/material.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

namespace mv {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

} // namespace

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Enum("renderType", &Camera::renderType,
              {{"BASE", CameraRenderType::BASE}, {"OVERLAY", CameraRenderType::OVERLAY}})
        .Field("cameraStack", &Camera::cameraStack)
        .Field("cullingMask", &Camera::cullingMask);
}

// Null also when tagged cameras exist but none is active and enabled; renderType plays no part in
// the choice.
Camera* Camera::Main(const World& world) {
    for (GameObject* o : world.FindWithTag("MainCamera")) {
        for (Camera* c : o->GetComponents<Camera>()) {
            if (c->IsActiveAndEnabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

void Camera::SetFieldOfView(float degrees) { fieldOfView = Clamp(degrees, 1.0f, 179.0f); }

// At least 1, so a zero-sized screen cannot make Aspect or the pixel conversions divide by zero.
int Camera::PixelWidth() const { return std::max(world().GetInput().ScreenWidth(), 1); }
int Camera::PixelHeight() const { return std::max(world().GetInput().ScreenHeight(), 1); }
float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    const float w = static_cast<float>(PixelWidth());
    const float h = static_cast<float>(PixelHeight());
    // The public field can be set without SetFieldOfView, so it is clamped again: toward 180
    // degrees the half angle's tangent grows without bound.
    const float tan_half = std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    // Maps pixels to -1..1, flipping y to point up. At 90 degrees on a 1920 x 1080 screen, pixel
    // (1920, 0) gives nx 1, ny 1 and local (1.78, 1, 1).
    const float nx = 2.0f * pixel.x / w - 1.0f;
    const float ny = 1.0f - 2.0f * pixel.y / h;
    const Vec3 local{nx * tan_half * Aspect(), ny * tan_half, 1.0f};
    const Quat q = transform().Rotation();
    Ray ray;
    ray.direction = (q * local).Normalized();
    // Uses local before normalizing: its z is 1, so the scaled point lies on the near plane even
    // off-centre.
    ray.origin = transform().Position() + q * (local * nearClipPlane);
    return ray;
}

bool Camera::WorldToScreenPoint(Vec3 world_point, Vec2* pixel, float* depth_out) const {
    const Vec3 local = transform().Rotation().Inverse() * (world_point - transform().Position());
    if (depth_out != nullptr) {
        *depth_out = local.z;
    }
    // Leaves before dividing by local.z; *pixel stays untouched, while *depth_out already holds
    // the zero or negative depth.
    if (local.z <= 0.0f) {
        return false;
    }
    const float tan_half = std::tan(Clamp(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad);
    const float nx = local.x / (local.z * tan_half * Aspect());
    // At 90 degrees and 1080 pixels high, local y 5 at depth 10 gives ny 0.5 and pixel y 270.
    const float ny = local.y / (local.z * tan_half);
    if (pixel != nullptr) {
        *pixel = {(nx + 1.0f) * 0.5f * static_cast<float>(PixelWidth()),
                  (1.0f - ny) * 0.5f * static_cast<float>(PixelHeight())};
    }
    return local.z >= nearClipPlane && local.z <= farClipPlane;
}

bool Camera::Sees(Vec3 world_point) const {
    Vec2 p;
    if (!WorldToScreenPoint(world_point, &p)) {
        return false;
    }
    // The right and bottom edges are outside: at 1920 wide, x may be 0 but not 1920.
    return p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(PixelWidth()) &&
           p.y < static_cast<float>(PixelHeight());
}

bool Camera::AppendOverlay(Camera* overlay) {
    if (overlay == nullptr || overlay == this ||
        std::find(cameraStack.begin(), cameraStack.end(), overlay) != cameraStack.end()) {
        return false;
    }
    cameraStack.push_back(overlay);
    return true;
}

bool Camera::RemoveOverlay(Camera* overlay) {
    auto it = std::find(cameraStack.begin(), cameraStack.end(), overlay);
    if (it == cameraStack.end()) {
        return false;
    }
    cameraStack.erase(it);
    return true;
}

void InstallMainCameraProjector(World& world) {
    // Looks up the main camera at each call, so switching cameras needs no new install. The world
    // is held by reference and must outlive the projector.
    world.SetScreenProjector([&world](Vec3 p, Vec2* screen) {
        const Camera* cam = Camera::Main(world);
        if (cam == nullptr || !cam->Sees(p)) {
            return false;
        }
        return cam->WorldToScreenPoint(p, screen);
    });
}

void Light::Describe(ClassBuilder<Light>& c) {
    c.Enum("type", &Light::type,
           {{"DIRECTIONAL", LightType::DIRECTIONAL},
            {"POINT", LightType::POINT},
            {"SPOT", LightType::SPOT}})
        .Field("range", &Light::range)
        .Field("intensity", &Light::intensity)
        .Field("color", &Light::color)
        .Field("spotAngle", &Light::spotAngle);
}

void Light::SetRange(float r) { range = std::max(r, 0.0f); }
void Light::SetIntensity(float i) { intensity = std::max(i, 0.0f); }

void RegisterRenderClasses(ComponentRegistry& registry) {
    registry.Register<Camera>("Camera");
    registry.Register<Light>("Light");
    registry.Register<MeshRenderer>("MeshRenderer");
    registry.Register<RenderSettings>("RenderSettings");
    registry.Register<PostProcessVolume>("PostProcessVolume");
}

} // namespace mv
