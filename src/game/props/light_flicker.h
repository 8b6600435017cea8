// The flashlight's scare flicker: a horror sting calls Reset, and for 0.45
// to 1.1 s the light jitters between minIntensity and its steady intensity,
// smoothed over the last `smoothing` samples; then it is steady again.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/render/light.h"

#include <deque>

class LightFlickerEffect : public mv::Component {
public:
    mv::Light* light = nullptr; // the object's own when unset
    float minIntensity = 0.0f;
    float maxIntensity = 1.0f; // the light's steady intensity, taken when a flicker starts
    int32_t smoothing = 5;     // samples averaged
    std::deque<float> smoothQueue;
    float lastSum = 0.0f;
    bool b_LightFlicker = false;
    int32_t i_LightStep = 3;
    float f_LightFlickerTime = 0.0f; // game time the flicker ends
    // Candles and lamps flicker by themselves about this often (seconds,
    // 0.5 to 1.5 times it at random); 0: only when a sting asks.
    float f_FlickerEvery = 0.0f;

    // Starts a flicker of a random 0.45 to 1.1 s (a sting calls it).
    void Reset();

    static void Describe(mv::ClassBuilder<LightFlickerEffect>& c);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float next_own_flicker_ = -1.0f;
};
