// Lights hold what drawing will read: kind, range, intensity and colour. A
// light is on while its component is enabled on an active object.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mv {

enum class LightType { DIRECTIONAL, POINT, SPOT };

class Light : public Component {
public:
    LightType type = LightType::POINT;
    float range = 10.0f;    // units, >= 0 (point and spot)
    float intensity = 1.0f; // >= 0, 1 is the light's plain colour
    Color color{};
    float spotAngle = 30.0f; // full cone angle, degrees, 1 to 179 (spot)
    static void Describe(ClassBuilder<Light>& c);

    float Range() const { return range; }
    float Intensity() const { return intensity; }
    const Color& GetColor() const { return color; }
    // Negative values are taken as 0.
    void SetRange(float r);
    void SetIntensity(float i);
    void SetColor(Color c) { color = c; }
    bool IsOn() const { return IsActiveAndEnabled(); }
};

class ComponentRegistry;
// Registers Camera and Light under their content names.
void RegisterRenderClasses(ComponentRegistry& registry);

} // namespace mv
