/*
 * Checks reading sound files, from the bytes of a single WAV up to a folder of clips, and two
 * neighbours of it: the measure for loop seams and the parser for the mix settings. Broken input
 * is made on the spot, by patching or cutting a file that WriteWav produced or by writing plain
 * text. Each failure has to come back as a status whose message contains the expected words, and a
 * folder that fails to load must leave the library empty.
 */
#include "platform/audio/clip.h"
#include "platform/audio/measure.h"
#include "platform/audio/wav.h"

#include <cmath>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Returns the bytes of a WAV file whose header claims the given format and sample size. WriteWav
// makes a well-formed file first and the header is patched afterwards, so the sample data does not
// change with the claim.
std::vector<uint8_t> WavBytes(uint16_t format, uint16_t channels, uint16_t bits, uint32_t frames) {
    mv::Pcm pcm;
    pcm.channels = channels;
    pcm.samples.assign(static_cast<size_t>(frames) * channels, 1000);
    const fs::path tmp = fs::temp_directory_path() / ("mv_wav_bytes_" + std::to_string(format) +
                                                      "_" + std::to_string(bits) + ".wav");
    EXPECT_TRUE(mv::WriteWav(tmp.string(), pcm));
    std::ifstream in(tmp, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(tmp);
    // In the plain WAV layout the format tag is at bytes 20 and 21, low byte first, and the bits
    // per sample start at byte 34.
    b[20] = static_cast<uint8_t>(format);
    b[21] = static_cast<uint8_t>(format >> 8);
    b[34] = static_cast<uint8_t>(bits);
    return b;
}

TEST(WavTest, ARoundTripKeepsEverySample) {
    mv::Pcm pcm;
    pcm.channels = 2;
    pcm.rate = 44100;
    for (int i = 0; i < 200; ++i) {
        // Runs from -30000 to 29700, so both signs occur and nothing leaves the 16-bit range.
        pcm.samples.push_back(static_cast<int16_t>(i * 300 - 30000));
    }
    const std::string path = (fs::temp_directory_path() / "mv_wav_roundtrip.wav").string();
    ASSERT_TRUE(mv::WriteWav(path, pcm));
    mv::Pcm back;
    ASSERT_TRUE(mv::ReadWav(path, &back));
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.rate, 44100);
    EXPECT_EQ(back.samples, pcm.samples);
    // 200 samples in two channels are 100 frames.
    EXPECT_DOUBLE_EQ(back.Seconds(), 100.0 / 44100.0);
    fs::remove(path);
}

struct BadWav {
    const char* name;
    std::vector<uint8_t> bytes;
    // A part of the message, looked for anywhere in it.
    const char* says;
};

TEST(WavTest, ABadFileSaysWhatIsWrong) {
    std::vector<uint8_t> truncated = WavBytes(1, 1, 16, 100);
    // The 100 samples take 200 bytes, so the data chunk now promises 50 bytes more than are left.
    truncated.resize(truncated.size() - 50);
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
    const BadWav cases[] = {
        {"truncated", truncated, "truncated data chunk"},
        {"text", text, "not a WAV file"},
        {"float", WavBytes(3, 1, 32, 10), "sample format 3"},
        {"24-bit", WavBytes(1, 1, 24, 10), "24-bit samples"},
        {"empty", {}, "not a WAV file"},
    };
    for (const BadWav& c : cases) {
        mv::Pcm pcm;
        const mv::Status s = mv::ParseWav(c.bytes, &pcm);
        ASSERT_FALSE(s) << c.name;
        EXPECT_NE(s.message().find(c.says), std::string::npos) << c.name << ": " << s.message();
    }
}

class ClipDirTest : public ::testing::Test {
protected:
    // one folder per test: ctest runs them side by side
    fs::path dir =
        fs::temp_directory_path() /
        (std::string("mv_clip_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Also called by hand from a test, so it has to start from an empty folder each time.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "sounds");
        mv::Pcm pcm;
        // 2205 samples are a tenth of a second at 22050 Hz; the rate is left at its default.
        pcm.samples.assign(2205, 500);
        ASSERT_TRUE(mv::WriteWav((dir / "sounds/step_01.wav").string(), pcm));
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
};

TEST_F(ClipDirTest, EveryClipLoadsByItsStem) {
    mv::ClipLibrary clips(dir.string());
    ASSERT_TRUE(clips.LoadAll());
    // The key is the file name without folder and extension, so sounds/step_01.wav is found as
    // step_01.
    const mv::AudioClip* step = clips.Find("step_01");
    ASSERT_NE(step, nullptr);
    EXPECT_NEAR(step->seconds, 0.1, 1e-9);
    // Counts bytes and not samples: 2205 samples of two bytes are 4410.
    EXPECT_EQ(clips.Bytes(), 2205u * 2u);
    EXPECT_EQ(clips.Find("step_02"), nullptr);
}

TEST_F(ClipDirTest, ABadFileStopsTheLoadNamingIt) {
    const struct {
        const char* file;
        const char* text;
        const char* says;
    } cases[] = {
        {"sounds/theme.ogg", "this is no vorbis stream at all",
         "sounds/theme.ogg: not an Ogg Vorbis"},
        {"sounds/hit.wav", "RIFF....WAVEjunk", "sounds/hit.wav: "},
        {"sounds/notes.txt", "hello", "sounds/notes.txt: not a sound clip"},
    };
    for (const auto& c : cases) {
        // Wipes the folder, so the broken file of the previous round cannot be the one that is
        // reported.
        SetUp();
        Write(c.file, c.text);
        mv::ClipLibrary clips(dir.string());
        const mv::Status s = clips.LoadAll();
        ASSERT_FALSE(s) << c.file;
        EXPECT_NE(s.message().find(c.says), std::string::npos) << s.message();
        // The valid step_01.wav lies in the same folder and must be dropped as well.
        EXPECT_EQ(clips.Count(), 0u) << "nothing is kept";
    }
}

} // namespace

namespace {

TEST(MeasureTest, ASeamJumpTellsAWholeLoopFromACutOne) {
    // Dividing by n and not by n - 1 leaves out the sample that would repeat the first one, so
    // whole periods join without a step.
    auto sine = [](double periods, size_t n) {
        std::vector<int16_t> s(n);
        for (size_t i = 0; i < n; ++i) {
            s[i] = static_cast<int16_t>(12000.0 *
                                        std::sin(2.0 * 3.14159265358979 * periods *
                                                 static_cast<double>(i) / static_cast<double>(n)));
        }
        return s;
    };
    // Fifty whole periods meet their own start. With 50.25 the last sample is near the peak of
    // 12000 and the next one is 0, while neighbouring samples elsewhere differ by about 171 at
    // most.
    EXPECT_LE(mv::audio_measure::SeamJump(sine(50.0, 22050), 1), 1.05);
    EXPECT_GT(mv::audio_measure::SeamJump(sine(50.25, 22050), 1), 10.0);
}

} // namespace

#include "platform/audio/mix.h"

namespace {

TEST(MixSettingsTest, ABalanceFileReadsAndABadOneNamesFileAndPath) {
    mv::MixSettings mix;
    ASSERT_TRUE(mv::ParseMixSettings("audio.json", R"({"music": 0.4, "ui_click": "tick"})", &mix));
    EXPECT_FLOAT_EQ(mix.music, 0.4f);
    // The file does not mention effects, so the default stays.
    EXPECT_FLOAT_EQ(mix.effects, 1.0f);
    EXPECT_EQ(mix.ui_click, "tick");
    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {R"({"musik": 0.4})", "audio.json: /: unknown key \"musik\""},
        {R"({"music": 1.5})", "audio.json: /music:"},
        {R"({"ui_click": ""})", "audio.json: /ui_click:"},
        {R"([1])", "audio.json: /: expected an object"},
    };
    // Each text has one fault: an unknown key, a volume above the range, an empty clip name and a
    // list in place of the object.
    for (const auto& b : bad) {
        const mv::Status s = mv::ParseMixSettings("audio.json", b.text, &mix);
        ASSERT_FALSE(s) << b.text;
        EXPECT_NE(s.message().find(b.says), std::string::npos) << s.message();
    }
}

} // namespace
