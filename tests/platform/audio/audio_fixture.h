// A world with an audio system on OpenAL Soft's loopback device, a main
// camera at the origin looking along +z, and clips made in memory; what the
// device mixes is captured frame by frame and measured.
#pragma once

#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Root mean square of one channel (0 left, 1 right) of interleaved stereo,
// over the frames from `from` on.
inline double ChannelRms(const std::vector<int16_t>& stereo, int channel, size_t from = 0) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from * 2 + static_cast<size_t>(channel); i < stereo.size(); i += 2) {
        const double v = stereo[i] / 32768.0;
        sum += v * v;
        ++n;
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline double Rms(const std::vector<int16_t>& stereo, size_t from = 0) {
    return std::hypot(ChannelRms(stereo, 0, from), ChannelRms(stereo, 1, from)) / std::sqrt(2.0);
}

// A mono tone at 22050 Hz.
inline mv::AudioClip Tone(const std::string& name, double seconds, double hz = 440.0,
                          double amplitude = 0.5) {
    mv::AudioClip clip;
    clip.name = name;
    clip.rate = 22050;
    const auto frames = static_cast<size_t>(seconds * clip.rate);
    clip.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        clip.samples[i] = static_cast<int16_t>(
            32767.0 * amplitude *
            std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / clip.rate));
    }
    clip.seconds = static_cast<double>(frames) / clip.rate;
    return clip;
}

class AudioFixture : public ::testing::Test {
protected:
    std::unique_ptr<mv::World> world = std::make_unique<mv::World>();
    mv::ClipLibrary clips{""};
    std::unique_ptr<mv::AudioSystem> audio;
    std::vector<mv::LogLine> log;
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        clips.Add(Tone("tone", 2.0));
        clips.Add(Tone("blip", 0.1, 880.0));
        world->GetLogger().AddSink([this](const mv::LogLine& l) { log.push_back(l); });
        mv::RegisterAudioClasses(world->Registry());
        mv::RegisterRenderClasses(world->Registry());
        std::string note;
        std::unique_ptr<mv::AudioDevice> device =
            mv::AudioSystem::OpenOutput(mv::AudioOutput::LOOPBACK, &note);
        if (!device) {
            GTEST_SKIP() << note;
        }
        audio = std::make_unique<mv::AudioSystem>(*world, clips, std::move(device));
        audio->StartCapture();
        mv::GameObject* cam = world->CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<mv::Camera>();
    }
    void TearDown() override {
        if (world) {
            world->RemoveAllObjects();
        }
        audio.reset();
        world.reset();
    }

    mv::AudioSource* Source(const std::string& clip, mv::Vec3 at = {}, bool spatial = false) {
        mv::GameObject* o = world->CreateObject("Source");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<mv::AudioSource>();
        s->clip = clip;
        s->spatial = spatial;
        return s;
    }
    // Runs frames and returns what they mixed.
    std::vector<int16_t> Run(int frames) {
        (void)audio->TakeCapture();
        for (int i = 0; i < frames; ++i) {
            world->Frame(kFrame);
        }
        return audio->TakeCapture();
    }
};
