// The shipped sounds, checked without listening: every clip the content
// names exists, effects are short mono WAV matched in loudness and never
// clip, a footstep is short and percussive, the music themes are streamed
// and loop without a click.
#include "app/runner.h"
#include "platform/audio/clip.h"
#include "platform/audio/measure.h"
#include "platform/audio/ogg_stream.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace mv {
namespace {

namespace fs = std::filesystem;
namespace measure = audio_measure;
using json = nlohmann::json;

// The library is loaded once and shared by the tests of this suite through a static pointer, so a
// test must leave it unchanged.
class ShippedSoundsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        clips_ = new ClipLibrary(DefaultContentDir());
        ASSERT_TRUE(clips_->LoadAll());
    }
    static void TearDownTestSuite() {
        delete clips_;
        clips_ = nullptr;
    }
    static ClipLibrary* clips_;
};
ClipLibrary* ShippedSoundsTest::clips_ = nullptr;

// Every text the content gives a field that holds clip names.
void CollectClipNames(const json& j, const std::string& key, std::set<std::string>* out) {
    static const std::set<std::string> kClipFields = {"clip",         "SoundClip", "HorrorClip",
                                                      "m_LevelMusic", "MusicClip", "a_AngryClip"};
    // key is the field the value belongs to. An object passes down its own keys while an array
    // passes on the key it got, so {"HorrorClip": ["", "a"]} yields "a": the empty entry is
    // dropped and the other counts under HorrorClip.
    if (j.is_object()) {
        for (const auto& [k, v] : j.items()) {
            CollectClipNames(v, k, out);
        }
    } else if (j.is_array()) {
        for (const json& v : j) {
            CollectClipNames(v, key, out);
        }
    } else if (j.is_string() && kClipFields.contains(key) && !j.get<std::string>().empty()) {
        out->insert(j.get<std::string>());
    }
}

TEST_F(ShippedSoundsTest, EveryClipTheContentNamesIsThereAndEveryIdentifierHasOne) {
    std::set<std::string> named;
    for (const auto& e : fs::recursive_directory_iterator(DefaultContentDir())) {
        // inside the content folder, so the checkout's own folder names do not count
        const std::string path = "/" + fs::relative(e.path(), DefaultContentDir()).generic_string();
        // animation states name their animation clips "clip" too
        if (e.path().extension() == ".json" && path.find("/strings/") == std::string::npos &&
            path.find("/anim/") == std::string::npos) {
            std::ifstream in(e.path());
            CollectClipNames(json::parse(in), "", &named);
        }
    }
    for (const std::string& name : named) {
        EXPECT_NE(clips_->Find(name), nullptr) << name;
    }
    std::ifstream in(std::string(DefaultContentDir()) + "/scenes/preload.json");
    const json scene = json::parse(in);
    for (const json& o : scene["objects"]) {
        // An object without components gives an empty array here instead of an exception.
        for (const json& c : o.value("components", json::array())) {
            if (c["type"] == "SoundManager") {
                EXPECT_EQ(c["fields"]["SoundClip"].size(), 29u) << "a clip for every effect";
                EXPECT_EQ(c["fields"]["HorrorClip"].size(), 13u) << "a clip for every sting";
                // Entry 0 may be empty; the other twelve must name a clip.
                for (size_t i = 1; i < 13; ++i) {
                    EXPECT_NE(c["fields"]["HorrorClip"][i], "") << i;
                }
            }
        }
    }
    EXPECT_NE(clips_->Find("ui_click"), nullptr) << "the toolkit's click";
    // Shows that the walk found names: with an empty set the loop over named would pass without
    // checking a thing.
    EXPECT_TRUE(named.contains("stake_whoosh"));
}

TEST_F(ShippedSoundsTest, EffectsAreSmallMonoMatchedInLoudnessAndNeverClip) {
    // The start values lie at the far ends of the scale, so the first effect replaces both. With
    // clips at -20 and -18 dB the spread is 2, inside the limit of 3.
    double loudest = -200.0;
    double quietest = 0.0;
    size_t total = 0;
    for (const auto& e : fs::directory_iterator(std::string(DefaultContentDir()) + "/sounds")) {
        // Added before streamed clips are skipped, so the size limit covers music files as well.
        total += static_cast<size_t>(fs::file_size(e.path()));
        const std::string name = e.path().stem().string();
        const AudioClip* clip = clips_->Find(name);
        ASSERT_NE(clip, nullptr) << name;
        // Streamed music keeps no decoded samples, so there is nothing here to measure.
        if (clip->streamed) {
            continue;
        }
        EXPECT_EQ(clip->channels, 1) << name;
        EXPECT_EQ(clip->rate, 22050) << name;
        EXPECT_LE(clip->seconds, 7.0) << name;
        // -0.5 dB is about 0.94 of full scale, which leaves a little room below clipping.
        EXPECT_LT(measure::PeakDb(clip->samples), -0.5) << name;
        const double loudness = measure::GatedRmsDb(clip->samples, 1, clip->rate);
        loudest = std::max(loudest, loudness);
        quietest = std::min(quietest, loudness);
    }
    EXPECT_LE(loudest - quietest, 3.0) << "from " << quietest << " to " << loudest << " dBFS";
    EXPECT_LT(total, 10u << 20) << "content/sounds stays well under 10 MB";
    EXPECT_LT(clips_->Bytes(), 20u << 20) << "clip memory with everything loaded";
}

TEST_F(ShippedSoundsTest, AFootstepIsShortAndPercussive) {
    for (const char* name : {"step_01", "step_02", "step_03"}) {
        const AudioClip* step = clips_->Find(name);
        ASSERT_NE(step, nullptr) << name;
        EXPECT_LE(step->seconds, 0.3) << name;
        // The level must rise within 10 ms, and the 0.9 share of the energy must fit in 80 ms,
        // although the clip may last 300 ms.
        EXPECT_LE(measure::AttackSeconds(step->samples, 1, step->rate), 0.01) << name;
        EXPECT_LE(measure::EnergySeconds(step->samples, 1, step->rate, 0.9), 0.08) << name;
    }
}

TEST_F(ShippedSoundsTest, MusicThemesAreStreamedMinutesThatLoopWithoutAClick) {
    int themes = 0;
    for (const char* name : {"menu_theme", "level_theme_01", "level_theme_02"}) {
        const AudioClip* theme = clips_->Find(name);
        ASSERT_NE(theme, nullptr) << name;
        EXPECT_TRUE(theme->streamed) << name;
        EXPECT_EQ(theme->Bytes(), 0u) << "nothing decoded at load";
        EXPECT_GE(theme->seconds, 60.0) << name;
        EXPECT_LE(theme->seconds, 120.0) << name;
        OggStream stream;
        ASSERT_TRUE(stream.Open(theme->path));
        std::vector<int16_t> pcm(static_cast<size_t>(theme->seconds * theme->rate + 64) * 2);
        size_t frames = 0;
        // Read returns the number of frames it gave, and zero ends the loop. A stereo frame is two
        // samples, hence the doubled offset.
        while (const size_t n = stream.Read(pcm.data() + frames * 2, 4096)) {
            frames += n;
            ASSERT_LE((frames + 4096) * 2, pcm.size() + 4096 * 2);
        }
        // Drops the unused tail. Left in, its zeros would stand as the end of the theme, and the
        // loop check would compare the wrong samples.
        pcm.resize(frames * 2);
        EXPECT_LT(measure::PeakDb(pcm), -0.1) << name;
        EXPECT_LT(measure::SeamJump(pcm, 2), 1.0) << name << ": a click at the loop";
        ++themes;
    }
    EXPECT_EQ(themes, 3);
}

} // namespace
} // namespace mv

#include "run_fixture.h"

namespace mv {
namespace {

// Bad sound content stops start-up with one error naming the file.
struct BadSound {
    // Becomes part of the test's name, so it must keep to letters, digits and underscores.
    const char* name;
    std::function<void(const fs::path& content)> spoil;
    const char* says;
};

// RunFixture already brings the gtest base class, so just the parameter interface is added;
// TestWithParam would bring in a second one.
class BadSoundTest : public RunFixture, public ::testing::WithParamInterface<BadSound> {};

TEST_P(BadSoundTest, StopsStartUpWithOneErrorNamingTheFile) {
    const fs::path content = dir / "content";
    // Works on a full copy, because spoil changes files and the shipped content must stay as it
    // is. The old folder goes first so nothing is left over from it.
    fs::remove_all(content);
    fs::copy(DefaultContentDir(), content, fs::copy_options::recursive);
    GetParam().spoil(content);
    options.frames = 1;
    EXPECT_EQ(RunGame(options, out, err), 1);
    EXPECT_NE(err.str().find(GetParam().says), std::string::npos) << err.str();
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Changes the first match. If from is absent, find gives npos and replace throws
    // std::out_of_range, so a renamed clip shows up as a failed test rather than as content left
    // unspoiled.
    s.replace(s.find(from), from.size(), to);
    std::ofstream(file) << s;
}

// A WAV cut to 600 bytes still declares its full data length in the header, which is how the loss
// can be found.
void Truncate(const fs::path& file, uintmax_t size) { fs::resize_file(file, size); }

INSTANTIATE_TEST_SUITE_P(
    Content, BadSoundTest,
    ::testing::Values(
        BadSound{"missingClip",
                 [](const fs::path& c) {
                     // monster_growl_03 is the third entry of a_AngryClip, hence index 2 in the
                     // expected path.
                     Replace(c / "templates/characters/monster_rig.json", "\"monster_growl_03\"",
                             "\"monster_growl_09\"");
                 },
                 "templates/characters/monster_rig.json: /components/3/fields/a_AngryClip/2: no "
                 "sound clip \"monster_growl_09\" under sounds/"},
        BadSound{"truncatedWav", [](const fs::path& c) { Truncate(c / "sounds/step_02.wav", 600); },
                 "sounds/step_02.wav: truncated data chunk"},
        BadSound{
            "notAudio",
            [](const fs::path& c) { std::ofstream(c / "sounds/body_hit_01.wav") << "not a sound"; },
            "sounds/body_hit_01.wav: not a WAV file"},
        BadSound{"truncatedOgg",
                 [](const fs::path& c) { Truncate(c / "sounds/menu_theme.ogg", 40); },
                 "sounds/menu_theme.ogg: "},
        BadSound{"strayFile",
                 [](const fs::path& c) { std::ofstream(c / "sounds/notes.txt") << "x"; },
                 "sounds/notes.txt: not a sound clip"},
        BadSound{"badMix",
                 [](const fs::path& c) { std::ofstream(c / "audio.json") << R"({"music": 2})"; },
                 "audio.json: /music:"}),
    [](const ::testing::TestParamInfo<BadSound>& p) { return std::string(p.param.name); });

} // namespace
} // namespace mv
