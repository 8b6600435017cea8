/*
 * Makes a light jitter for a moment and then restores it. Reset opens a flicker, either called
 * from outside or by the timer in OnFrame, and OnFrame then feeds random samples through a running
 * average until the end time passes. lastSum must always equal the sum of smoothQueue, so the two
 * change together.
 */
#include "game/props/light_flicker.h"

#include "platform/core/random.h"
#include "platform/core/world.h"

void LightFlickerEffect::Describe(mv::ClassBuilder<LightFlickerEffect>& c) {
    c.Field("light", &LightFlickerEffect::light)
        .Field("minIntensity", &LightFlickerEffect::minIntensity)
        .Field("smoothing", &LightFlickerEffect::smoothing)
        .Range(1.0, 1000.0)
        .Field("f_FlickerEvery", &LightFlickerEffect::f_FlickerEvery)
        .Range(0.0, 3600.0);
}

void LightFlickerEffect::OnCreate() {
    if (light == nullptr) {
        light = gameObject().GetComponent<mv::Light>();
    }
    if (light != nullptr) {
        maxIntensity = light->Intensity();
    }
}

void LightFlickerEffect::Reset() {
    // The level sets the flashlight's strength after start-up, so the steady
    // intensity is the one the light has when a flicker begins.
    if (!b_LightFlicker && light != nullptr) {
        // During a flicker the light holds a jittered value, so a repeated Reset keeps the old
        // steady intensity and only draws a new end time.
        maxIntensity = light->Intensity();
    }
    smoothQueue.clear();
    lastSum = 0.0f;
    b_LightFlicker = true;
    f_LightFlickerTime = world().GameTime() + mv::Rand().Range(0.45f, 1.1f);
}

void LightFlickerEffect::OnFrame() {
    if (light == nullptr) {
        return;
    }
    if (f_FlickerEvery > 0.0f && !b_LightFlicker) {
        const float now = world().GameTime();
        // A negative time means none is planned. With f_FlickerEvery 10 the next flicker comes 5
        // to 15 s later, counted from the end of the previous one.
        if (next_own_flicker_ < 0.0f) {
            next_own_flicker_ = now + f_FlickerEvery * mv::Rand().Range(0.5f, 1.5f);
        } else if (now >= next_own_flicker_) {
            next_own_flicker_ = -1.0f;
            Reset();
        }
    }
    if (!b_LightFlicker) {
        return;
    }
    // Makes room before the push: with smoothing 5 it leaves four samples, and the new one is the
    // fifth.
    while (!smoothQueue.empty() && static_cast<int32_t>(smoothQueue.size()) >= smoothing) {
        lastSum -= smoothQueue.front();
        smoothQueue.pop_front();
    }
    const float sample = mv::Rand().Range(minIntensity, maxIntensity);
    smoothQueue.push_back(sample);
    lastSum += sample;
    light->SetIntensity(lastSum / static_cast<float>(smoothQueue.size()));
    if (f_LightFlickerTime < world().GameTime()) {
        // steady again, once: the level may set the light's strength later
        b_LightFlicker = false;
        light->SetIntensity(maxIntensity);
    }
}
