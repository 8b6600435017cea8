/*
 * Plays sources through a loopback device and judges them by the loudness of the captured mix, not
 * by their flags alone. The fixture's Run drops what was captured earlier, steps the world and
 * returns the new samples, so each measurement covers just its own frames. Since all sources end
 * in one mix, the tests silence or delay one source to hear another. One test has no device at all
 * and checks that playback state advances the same way.
 */
#include "audio_fixture.h"

namespace {

using mv::AudioBus;
using mv::Vec3;

TEST_F(AudioFixture, APlayingSourceSoundsAndAStoppedOneIsSilent) {
    mv::AudioSource* s = Source("tone");
    EXPECT_LT(Rms(Run(6)), 1e-4) << "nothing plays yet";
    s->Play();
    // Leaving out the first 300 sample frames keeps the start of the sound out of the average.
    EXPECT_GT(Rms(Run(12), 300), 0.05);
    s->Stop();
    // The result is thrown away: these frames let the end of the tone pass before silence is
    // measured.
    Run(2);
    EXPECT_LT(Rms(Run(6)), 1e-4);
}

TEST_F(AudioFixture, AOneShotEndsAfterItsLengthAtItsPitch) {
    mv::AudioSource* s = Source("blip");
    s->SetPitch(0.5f); // 0.1 s of clip lasts 0.2 s
    s->Play();
    // At 60 frames a second the 0.2 s last 12 frames. After 11 the clip still plays, after 13 it
    // is over; both checks keep one frame away from the exact end.
    Run(11);
    EXPECT_TRUE(s->IsPlaying());
    Run(2);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_LT(Rms(Run(6)), 1e-4);
}

// The same state on a silent system: the game does not depend on a card.
TEST(SilentAudioTest, AOneShotEndsOnTheSameFrameWithoutADevice) {
    mv::World quiet;
    mv::ClipLibrary clips("");
    clips.Add(Tone("blip", 0.1, 880.0));
    mv::RegisterAudioClasses(quiet.Registry());
    // A null device makes the system silent, so the end of the clip has to come from the frame
    // time.
    mv::AudioSystem silent(quiet, clips, nullptr);
    auto* q = quiet.CreateObject("Q")->AddComponent<mv::AudioSource>();
    q->clip = "blip";
    q->SetPitch(0.5f);
    q->Play();
    for (int i = 0; i < 11; ++i) {
        quiet.Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(q->IsPlaying());
    quiet.Frame(1.0f / 60.0f);
    quiet.Frame(1.0f / 60.0f);
    EXPECT_FALSE(q->IsPlaying());
    // The objects go while the audio system still exists, the same order as in the fixture's
    // TearDown.
    quiet.RemoveAllObjects();
}

TEST_F(AudioFixture, ASourceToTheLeftIsLouderInTheLeftEar) {
    // The camera looks along +z, so -x is its left.
    mv::AudioSource* s = Source("tone", Vec3{-4.0f, 0.0f, 1.0f}, true);
    s->Play();
    std::vector<int16_t> left = Run(12);
    EXPECT_GT(ChannelRms(left, 0, 300), 2.0 * ChannelRms(left, 1, 300));
    // The same playing source crosses to the other side, so the new position has to reach the
    // device without another Play.
    s->transform().SetPosition(Vec3{4.0f, 0.0f, 1.0f});
    std::vector<int16_t> right = Run(12);
    EXPECT_GT(ChannelRms(right, 1, 300), 2.0 * ChannelRms(right, 0, 300));
}

TEST_F(AudioFixture, AFarSourceIsQuieterThanANearOneAndA2DOneIgnoresDistance) {
    mv::AudioSource* s = Source("tone", Vec3{0.0f, 0.0f, 1.0f}, true);
    s->minDistance = 1.0f;
    s->maxDistance = 40.0f;
    s->loop = true;
    s->Play();
    const double near = Rms(Run(12), 300);
    s->transform().SetPosition(Vec3{0.0f, 0.0f, 16.0f});
    // The distance grew from 1 to 16, and the loudness has to drop to less than an eighth.
    const double far = Rms(Run(12), 300);
    EXPECT_GT(near, 0.05);
    EXPECT_LT(far, near / 8.0);
    // The source still stands 16 away, yet it has to be about as loud as it was close by.
    s->spatial = false;
    const double flat = Rms(Run(12), 300);
    EXPECT_NEAR(flat, near, near * 0.2);
}

TEST_F(AudioFixture, BusesScaleTheirOwnSourcesAtOnce) {
    mv::AudioSource* effect = Source("tone");
    mv::AudioSource* music = Source("tone");
    music->bus = AudioBus::MUSIC;
    effect->loop = music->loop = true;
    effect->Play();
    EXPECT_GT(Rms(Run(12), 300), 0.05);
    audio->SetBusVolume(AudioBus::EFFECTS, 0.0f);
    Run(3); // the device ramps a gain change over a few milliseconds
    EXPECT_LT(Rms(Run(6)), 1e-4) << "the effects bus at 0 silences the effect";
    // Started only now, because a music source playing earlier would have hidden the silence of
    // the effect.
    music->Play();
    EXPECT_GT(Rms(Run(12), 300), 0.05) << "and not the music";
    audio->SetMasterVolume(0.0f);
    Run(3);
    EXPECT_LT(Rms(Run(6)), 1e-4);
}

TEST_F(AudioFixture, PitchChangesTheToneAndAnUnknownClipIsSilentAndLoggedOnce) {
    // Zero crossings count the frequency: pitch 2 doubles them.
    auto crossings = [](const std::vector<int16_t>& st) {
        // Looks at the left channel alone, which is every second sample.
        int n = 0;
        for (size_t i = 2; i < st.size(); i += 2) {
            n += (st[i - 2] < 0) != (st[i] < 0) ? 1 : 0;
        }
        return n;
    };
    mv::AudioSource* s = Source("tone");
    s->Play();
    // Half a second of 440 Hz crosses zero about 440 times, and at pitch 2 about 880 times.
    const int base = crossings(Run(30));
    s->SetPitch(2.0f);
    s->Play();
    const int twice = crossings(Run(30));
    EXPECT_NEAR(static_cast<double>(twice) / base, 2.0, 0.1);

    mv::AudioSource* ghost = Source("no_such_clip");
    ghost->Play();
    ghost->Play();
    Run(3);
    EXPECT_FALSE(ghost->IsPlaying());
    int lines = 0;
    for (const mv::LogLine& l : log) {
        lines += l.text.find("no_such_clip") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(AudioFixture, AOneShotPlaysOverTheClipAndTheUiClickPlaysOnItsBus) {
    mv::AudioSource* s = Source("tone");
    s->PlayOneShot("blip", 1.0f);
    // A one-shot is kept apart from the source's own clip, so it does not count as playing.
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_GT(Rms(Run(4), 100), 0.05);
    // Eight frames are about 0.13 s, longer than the blip.
    Run(4);
    EXPECT_TRUE(s->Shots().empty()) << "done after its 0.1 s";
    audio->SetUiClickClip("blip");
    audio->PlayUiClick(1.0f);
    EXPECT_GT(Rms(Run(4), 100), 0.05);
    // Lets the first click run out, so that the silence below speaks for the second one.
    Run(6);
    audio->SetBusVolume(AudioBus::UI, 0.0f);
    audio->PlayUiClick(1.0f);
    EXPECT_LT(Rms(Run(4)), 1e-4);
}

} // namespace
