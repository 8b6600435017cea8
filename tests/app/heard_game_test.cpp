// The shipped game heard through OpenAL Soft's loopback device: what the
// mix holds is measured, never listened to. A sound's own part of the mix
// is found by playing the same seeded game twice, once with that sound's
// clips replaced by silence of the same length, and subtracting.
#include "app/autoplay.h"
#include "app/host.h"
#include "app/runner.h"
#include "game/audio/level_music.h"
#include "game/audio/sound_manager.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/audio/wav.h"
#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace mv {
namespace {

namespace fs = std::filesystem;
// Steps the game at 1/60 second and measures the interleaved 16-bit stereo samples the loopback
// device hands back. Start opens a host and begins the capture, and each TakeCapture returns what
// was mixed since the one before. Play notes game events as positions in that mix, so that two
// runs can be compared over the same stretch. HeardVolumes instead keeps one host running and
// compares levels around a change of volume, while RecordAudioTest goes through RunGame and checks
// the files it writes. Tests that measure sound are skipped where no loopback device opens.
constexpr float kFrame = 1.0f / 60.0f;

// Root mean square of a stretch of the mix, where 1.0 is full scale. Both arguments count stereo
// frames, hence the doubling: from 100 for 50 frames reads samples 200 to 299. A stretch past the
// end is cut short, and an empty one gives 0.
double WindowRms(const std::vector<int16_t>& st, size_t from, size_t frames) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from * 2; i < std::min(st.size(), (from + frames) * 2); ++i) {
        sum += (st[i] / 32768.0) * (st[i] / 32768.0);
        ++n;
    }
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

double Rms(const std::vector<int16_t>& st) { return WindowRms(st, 0, st.size() / 2); }

class HeardGame : public ::testing::Test {
protected:
    fs::path dir;
    // Filled by the sink of each host that Start makes, so it must outlive them.
    // HeardVolumes::host belongs to the derived class and is therefore destroyed first.
    std::vector<LogLine> log;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests running side by side out of each other's
        // files.
        dir = fs::temp_directory_path() /
              ("mv_heard_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns null both when the start fails and when there is no audible device, but only the
    // first is recorded as a test failure; callers can skip on null.
    std::unique_ptr<GameHost> Start(const std::string& content, const std::string& prefs) {
        auto host = std::make_unique<GameHost>();
        HostOptions o;
        o.audio = AudioOutput::LOOPBACK;
        o.content_dir = content;
        o.prefs_file = prefs;
        o.log_sink = [this](const LogLine& l) { log.push_back(l); };
        const Status s = host->Start(o);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(s) << s.message();
        if (!s || !host->Audio().Audible()) {
            return nullptr;
        }
        host->Audio().StartCapture();
        return host;
    }
    // A copy of the shipped content with these clips silent (same lengths).
    std::string Muted(const std::string& name, const std::vector<std::string>& clips) {
        const fs::path content = dir / name;
        fs::copy(DefaultContentDir(), content, fs::copy_options::recursive);
        for (const std::string& clip : clips) {
            Pcm pcm;
            const std::string file = (content / "sounds" / (clip + ".wav")).string();
            EXPECT_TRUE(ReadWav(file, &pcm)) << file;
            // Only the samples change. Channels, rate and length stay, so anything timed by the
            // clip's length runs as before.
            std::fill(pcm.samples.begin(), pcm.samples.end(), int16_t{0});
            EXPECT_TRUE(WriteWav(file, pcm));
        }
        return content.string();
    }

    struct Run {
        std::vector<int16_t> mix;
        size_t first_step = 0, first_throw = 0, first_hit = 0; // mix frames, 0 for never
        // May come before first_hit, which waits for footsteps; the muting test needs it to know
        // where a hit clip can first be heard.
        size_t any_hit = 0;                                    // the first hit of all
    };
    // The bot plays the first level of a new profile until a second after
    // it first hits a monster whose footsteps were heard coming.
    Run Play(const std::string& content) {
        Run run;
        std::unique_ptr<GameHost> host = Start(content, "");
        if (!host) {
            return run;
        }
        Autoplay bot;
        int32_t shots = 0;
        // -1 until the awaited hit, then a countdown whose 0 ends the loop. The loop's other bound
        // is 3600 frames, one minute of play.
        int after_hit = -1;
        for (int frame = 0; frame < 60 * 60 && after_hit != 0; ++frame) {
            bot.BeforeFrame(host->GetWorld());
            host->Frame(kFrame);
            // Taken before this frame's samples are appended, so it marks where the frame's sound
            // begins. Halved because the mix holds two samples a frame.
            const size_t at = run.mix.size() / 2;
            std::vector<int16_t> chunk = host->Audio().TakeCapture();
            run.mix.insert(run.mix.end(), chunk.begin(), chunk.end());
            if (const SoundManager* s = SoundManager::instance) {
                for (const SoundRequest& r : s->FrameRequests()) {
                    if (std::string(r.kind) == "step" && run.first_step == 0) {
                        run.first_step = at;
                    }
                    if (std::string(r.kind) == "sfx" &&
                        (r.id == BODY_HIT_01 || r.id == BODY_HIT_02) && run.any_hit == 0) {
                        run.any_hit = at;
                    }
                    // the hit on a monster heard coming: after its footsteps
                    if (std::string(r.kind) == "sfx" &&
                        (r.id == BODY_HIT_01 || r.id == BODY_HIT_02) && run.first_hit == 0 &&
                        run.first_step != 0 &&
                        at > run.first_step + AudioDevice::kLoopbackRate / 2) {
                        run.first_hit = at;
                        // The countdown at the foot of the loop already takes one off in this same
                        // frame, so 59 more frames follow.
                        after_hit = 60;
                    }
                }
            }
            if (const LevelHandler* lh = LevelHandler::instace;
                lh != nullptr && lh->i_Shots > shots) {
                // A throw is noticed by the shot counter rising, not by its sound request, so the
                // mark does not depend on the audio side.
                shots = lh->i_Shots;
                if (run.first_throw == 0) {
                    run.first_throw = at;
                }
            }
            after_hit -= after_hit > 0 ? 1 : 0;
        }
        return run;
    }
};

TEST_F(HeardGame, TheFightIsHeardFootstepsBeforeTheMonsterThenTheThrowAndTheHit) {
    const Run full = Play(DefaultContentDir());
    if (full.mix.empty()) {
        GTEST_SKIP() << "no loopback device";
    }
    ASSERT_GT(full.first_step, 0u);
    ASSERT_GT(full.first_throw, 0u);
    ASSERT_GT(full.first_hit, 0u);
    constexpr size_t kRate = AudioDevice::kLoopbackRate;
    EXPECT_LT(full.first_step + kRate / 2, full.first_hit)
        << "steps are heard before the monster is hit";
    const struct {
        const char* what;
        std::vector<std::string> clips;
        size_t at;
        size_t length;       // the clip's own length, about
        // For the hit this is any_hit and not first_hit: an earlier hit uses the same clips and
        // would break the silence asked for before it.
        size_t silent_until; // where it first plays at all
    } sounds[] = {
        {"footsteps",
         {"step_01", "step_02", "step_03"},
         full.first_step,
         kRate / 8,
         full.first_step},
        {"the throw", {"stake_whoosh"}, full.first_throw, kRate / 3, full.first_throw},
        {"the hit", {"body_hit_01", "body_hit_02"}, full.first_hit, kRate / 4, full.any_hit},
    };
    for (const auto& s : sounds) {
        const Run muted = Play(Muted(s.what, s.clips));
        // The subtraction only makes sense if both runs played alike. A run's length depends on
        // when the hit fell, so a game that went another way is likely to show here.
        ASSERT_EQ(muted.mix.size(), full.mix.size()) << s.what << ": the same game";
        std::vector<int16_t> part(full.mix.size());
        for (size_t i = 0; i < part.size(); ++i) {
            // The difference is computed as int and can leave the 16-bit range: 30000 - (-10000)
            // is 40000, which is held at 32767 where a plain cast would wrap to a negative sample.
            part[i] = static_cast<int16_t>(std::clamp(full.mix[i] - muted.mix[i], -32768, 32767));
        }
        // 1e-4 of full scale is about 3 steps of a 16-bit sample, which leaves room for rounding
        // in the mixer.
        EXPECT_LT(WindowRms(part, 0, s.silent_until), 1e-4)
            << s.what << ": nothing of it before it plays";
        const double own = WindowRms(part, s.at, s.length);
        const double rest = WindowRms(muted.mix, s.at, s.length);
        EXPECT_GT(own, 0.005) << s.what;
        // A fifth of the rest is about 14 dB below it.
        EXPECT_GT(own, rest * 0.2) << s.what << ": not buried under the rest of the mix (" << own
                                   << " against " << rest << ")";
    }
}

class HeardVolumes : public HeardGame {
protected:
    std::unique_ptr<GameHost> host;
    // Drops whatever was captured earlier, so the result covers exactly these n frames.
    std::vector<int16_t> Frames(int n) {
        (void)host->Audio().TakeCapture();
        for (int i = 0; i < n; ++i) {
            host->Frame(kFrame);
        }
        return host->Audio().TakeCapture();
    }
};

TEST_F(HeardVolumes, EffectsVolumeZeroSilencesEffectsNotMusicAndABadIdentifierIsSilent) {
    // a profile with everything at 0, so only what the test plays sounds
    const std::string prefs = (dir / "prefs.sqlite").string();
    {
        // Lives in its own block so that this host is gone before the second one opens the same
        // profile file.
        std::unique_ptr<GameHost> first = Start(DefaultContentDir(), prefs);
        if (!first) {
            GTEST_SKIP() << "no loopback device";
        }
        first->Frame(kFrame);
        ProFile::str_ProFileData.OPTONS_dSoundVol = 0.0;
        ProFile::str_ProFileData.OPTONS_dMusicVol = 0.0;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    host = Start(DefaultContentDir(), prefs);
    Frames(150); // the preloader, then the level scene
    SoundManager* sounds = SoundManager::instance;
    GameParameter* game = GameParameter::instace;
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(game, nullptr);
    // The baseline for the checks below: whatever is heard after this comes from what the test
    // itself starts.
    EXPECT_LT(Rms(Frames(30)), 1e-4) << "silent at volume 0";

    sounds->ChangeSoundVolume(1.0f);
    sounds->PlaySfxSound(BODY_HIT_01);
    EXPECT_GT(Rms(Frames(10)), 0.01) << "an effect at volume 1";
    // Lets the hit, a clip of about a quarter second, die away before silence is measured.
    Frames(30);
    const size_t lines = log.size();
    sounds->PlaySfxSound(99);
    EXPECT_LT(Rms(Frames(20)), 1e-4) << "an identifier beyond the clips plays nothing";
    // Exactly one line: the bad identifier is reported once, and nothing else may log during those
    // 20 frames.
    EXPECT_EQ(log.size(), lines + 1);

    sounds->ChangeSoundVolume(0.0f);
    sounds->PlaySfxSound(BODY_HIT_01);
    EXPECT_LT(Rms(Frames(10)), 1e-4) << "effects volume 0";
    // Music takes its volume from GameParameter and effects take theirs from SoundManager, so the
    // effects stay at 0 here.
    game->fMusicVolume = 1.0f;
    sounds->PlayMusicList(true);
    EXPECT_GT(Rms(Frames(60)), 0.01) << "the music still plays";
}

TEST_F(HeardVolumes, TheMenuThemeFadesInSmoothly) {
    host = Start(DefaultContentDir(), "");
    if (!host) {
        GTEST_SKIP() << "no loopback device";
    }
    GameParameter* game = nullptr;
    for (int i = 0; i < 200 && LevelMusic::instance == nullptr; ++i) {
        host->Frame(kFrame);
        game = GameParameter::instace;
    }
    ASSERT_NE(LevelMusic::instance, nullptr);
    host->Frame(kFrame); // its start step
    ASSERT_EQ(LevelMusic::instance->str_MusikState.en_MusikState,
              LevelMusic::MUSIK_UPDATE_STATE_FADE_IN);
    ASSERT_NE(game, nullptr);
    // the start ambience plays on the effects volume: leave the music alone
    if (SoundManager* s = SoundManager::instance) {
        s->ChangeSoundVolume(0.0f);
    }
    LevelMusic::instance->StartAmbientSource->Stop();
    // 150 frames are 2.5 seconds, about ten windows of a quarter second; the checks below use the
    // first eight.
    const std::vector<int16_t> fade = Frames(150);
    constexpr size_t kWindow = AudioDevice::kLoopbackRate / 4;
    std::vector<double> levels;
    for (size_t at = 0; at + kWindow <= fade.size() / 2; at += kWindow) {
        levels.push_back(WindowRms(fade, at, kWindow));
    }
    ASSERT_GE(levels.size(), 9u);
    EXPECT_LT(levels[0], levels[7] * 0.35) << "it starts low";
    // Starts at 2 to leave out the step from the first window, which is close to silence and would
    // give a large ratio even in a smooth fade.
    for (size_t i = 2; i < 8; ++i) {
        // Level change in decibels: from 0.02 to 0.04 is about 6 dB and passes, from 0.02 to 0.06
        // is about 9.5 dB and fails.
        const double step_db = 20.0 * std::log10(levels[i] / levels[i - 1]);
        EXPECT_LT(std::abs(step_db), 8.0) << "a quarter second to the next: no jump at " << i;
    }
}

TEST_F(HeardVolumes, SavedVolumesApplyAtTheNextStartAndTheMusicSliderAtOnce) {
    const std::string prefs = (dir / "prefs.sqlite").string();
    {
        std::unique_ptr<GameHost> first = Start(DefaultContentDir(), prefs);
        if (!first) {
            GTEST_SKIP() << "no loopback device";
        }
        first->Frame(kFrame);
        // Two different values, so that effects and music swapped on saving or loading would show.
        ProFile::str_ProFileData.OPTONS_dSoundVol = 0.3;
        ProFile::str_ProFileData.OPTONS_dMusicVol = 0.6;
        ProFile::SaveCurentPlayer();
        ProFile::SaveProFile();
    }
    host = Start(DefaultContentDir(), prefs);
    Frames(150);
    SoundManager* sounds = SoundManager::instance;
    ASSERT_NE(sounds, nullptr);
    EXPECT_FLOAT_EQ(sounds->fVolume, 0.3f);
    for (const AudioSource* c : sounds->a_SfxSound) {
        EXPECT_FLOAT_EQ(c->volume, 0.3f);
    }
    EXPECT_FLOAT_EQ(UiSystem::Current()->SoundVolume(), 0.3f) << "the toolkit's clicks";
    sounds->PlayMusicList(true);
    EXPECT_FLOAT_EQ(sounds->m_LevelMusicSource->volume, 0.6f);
    Frames(30);
    const double before = Rms(Frames(60));
    GameParameter::instace->fMusicVolume = 0.15f; // the slider moves
    // One frame is all the new value gets to reach the playing source.
    Frames(1);
    EXPECT_FLOAT_EQ(sounds->m_LevelMusicSource->volume, 0.15f);
    const double after = Rms(Frames(60));
    // From 0.6 to 0.15 is a quarter of the level. Asking only for less than half leaves room for
    // the music's own louder and softer passages.
    EXPECT_LT(after, before * 0.5) << "heard at once";
}

} // namespace
} // namespace mv

#include "run_fixture.h"

namespace mv {
namespace {

class RecordAudioTest : public RunFixture {};

// Reads in binary, so the comparison of two traces is byte for byte.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RecordAudioTest, ARecordingIsTheRunsLengthAndLeavesTheTraceAsASilentRunHasIt) {
    options.content_dir = DefaultContentDir();
    options.seconds = 3.0;
    options.record_audio = (dir / "run.wav").string();
    ASSERT_EQ(RunGame(options, out, err), 0) << err.str();
    // The run also succeeds without a loopback device, so its own output is what tells whether
    // sound was recorded.
    if (out.str().find("audio: loopback, recording to") == std::string::npos) {
        GTEST_SKIP() << out.str();
    }
    Pcm pcm;
    ASSERT_TRUE(ReadWav(options.record_audio, &pcm));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, AudioDevice::kLoopbackRate);
    // The length may be off by one frame of the game at most.
    EXPECT_NEAR(pcm.Seconds(), 3.0, 1.0 / 60.0);
    const std::string recorded = Slurp(options.trace);

    options.record_audio.clear();
    // A second file, so the two runs do not write to the same trace.
    options.trace = (dir / "silent.jsonl").string();
    // A fresh stream, because out still holds the first run's lines.
    std::ostringstream out2;
    ASSERT_EQ(RunGame(options, out2, err), 0) << err.str();
    EXPECT_NE(out2.str().find("audio: headless: no sound"), std::string::npos) << out2.str();
    const std::string silent = Slurp(options.trace);
    EXPECT_EQ(recorded, silent) << "the same game, heard or not";
}

TEST_F(RecordAudioTest, ARecordingThatCannotBeWrittenStopsStartUpNamingTheFile) {
    options.content_dir = DefaultContentDir();
    options.frames = 1;
    // The parent folder is never created, so the file cannot be opened for writing.
    options.record_audio = (dir / "no_such_folder" / "run.wav").string();
    EXPECT_EQ(RunGame(options, out, err), 1);
    EXPECT_NE(err.str().find("no_such_folder/run.wav: cannot write"), std::string::npos)
        << err.str();
}

} // namespace
} // namespace mv
