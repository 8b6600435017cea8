// The trace writer records on the main thread and formats on its own; the
// file must be what the JSON library wrote for the same calls before, byte
// for byte, buffered or direct, whatever the providers do.
#include "app/trace_writer.h"

#include "platform/core/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace mv {
namespace {

using json = nlohmann::ordered_json;

// The trace's blocks as the writer used to build them: values in a JSON
// object, nested blocks and lists merged in when the line is written.
class ReferenceBlock final : public TraceBlock {
public:
    // Each call converts the key to a string and assigns through operator[], so setting a key
    // again replaces its value in place and leaves the key order as it was.
    void Set(std::string_view key, bool value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, int64_t value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, double value) override { value_[std::string(key)] = value; }
    void Set(std::string_view key, std::string_view value) override {
        value_[std::string(key)] = std::string(value);
    }
    using TraceBlock::Set;
    // Asking twice for one key gives the same block: Child("pos") setting x and a later
    // Child("pos") setting y end in a single object. The block sits behind a unique_ptr, so a
    // reference a provider holds stays good when the vector grows.
    TraceBlock& Child(std::string_view key) override {
        for (auto& [k, child] : children_) {
            if (k == key) {
                return *child;
            }
        }
        children_.emplace_back(std::string(key), std::make_unique<ReferenceBlock>());
        return *children_.back().second;
    }
    // Unlike Child, this makes a new block on every call, and the blocks sharing a key become the
    // items of one array in ToJson, in call order.
    TraceBlock& Append(std::string_view list_key) override {
        lists_.emplace_back(std::string(list_key), std::make_unique<ReferenceBlock>());
        return *lists_.back().second;
    }
    // Output order is by kind, not by call: plain values first, then children, then lists, each in
    // order of first use. A value set after an Append still comes out ahead of the list, as
    // "alive" does before "pos" and "monsters" in the ValuesAfterListsAndChildren case.
    json ToJson() const {
        // A block nobody set a value on still holds a JSON null; it has to come out as {} and not
        // as null.
        json out = value_.is_null() ? json::object() : value_;
        for (const auto& [k, child] : children_) {
            // A child under a key already used by a value takes over that key's place: x set to 1
            // and then used as a child gives "x":{"inside":true}.
            out[k] = child->ToJson();
        }
        for (const auto& [k, item] : lists_) {
            // out[k] is null for a new key, or the value or child written above under the same
            // name. Anything but an array is dropped for an empty one, so y = 2 followed by
            // Append("y") leaves only [{"item":1}]; later items find the array and join it.
            json& list = out[k];
            if (!list.is_array()) {
                list = json::array();
            }
            list.push_back(item->ToJson());
        }
        return out;
    }

private:
    // Null until the first Set, which turns it into an object that keeps insertion order.
    json value_;
    // A vector of pairs rather than a map, so the order of first use survives into the output.
    std::vector<std::pair<std::string, std::unique_ptr<ReferenceBlock>>> children_;
    std::vector<std::pair<std::string, std::unique_ptr<ReferenceBlock>>> lists_;
};

// Compact output on one line, UTF-8 left unescaped. With the replace handler a broken byte becomes
// U+FFFD; the library's default would throw on it.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Builds the expected frame line straight from the world. The order of the assignments is the
// order of the fields in the file, so moving one changes the bytes compared. It runs the providers
// itself, which is why a provider's answer may depend only on the frame and not on how often it
// was asked.
std::string ReferenceFrame(World& world) {
    json j;
    j["frame"] = world.FrameCount();
    j["time"] = world.GameTimeExact();
    j["real_time"] = world.RealTimeExact();
    j["scale"] = world.TimeScale();
    j["physics_steps"] = world.PhysicsStepCount();
    j["objects"] = world.ObjectCount();
    const Input& input = world.GetInput();
    j["pointer"] = {{"held", input.PointerHeld()},
                    {"x", input.PointerPosition().x},
                    {"y", input.PointerPosition().y}};
    // Each source gets a fresh block. One whose provider returns false leaves no key at all, even
    // if it had already written into the block. Two sources of one name share a key: the second
    // block replaces the first whole, in the first one's place.
    for (const TraceSource& source : world.Registry().TraceSources()) {
        ReferenceBlock block;
        if (source.provider(world, block)) {
            j[source.name] = block.ToJson();
        }
    }
    return Dump(j) + "\n";
}

// The expected log line. The frame is passed in because a log record carries the number its caller
// gives; a level other than Error and Verbose is written as "info".
std::string ReferenceLog(int64_t frame, const LogLine& line) {
    json j;
    j["frame"] = frame;
    j["log"] = line.level == LogLevel::Error     ? "error"
               : line.level == LogLevel::Verbose ? "verbose"
                                                 : "info";
    j["text"] = line.text;
    return Dump(j) + "\n";
}

// One way of filling a block, run through both writers and the reference. The result of write
// tells whether the source appears in that frame's line.
struct ProviderCase {
    const char* name;
    // the frame's provider; it sees the frame number so lines differ
    std::function<bool(int64_t frame, TraceBlock&)> write;
};

// Every case aims at a spot where a hand-written formatter could part from the JSON library:
// number forms, escapes, key order, clashing keys, empty blocks.
const ProviderCase kCases[] = {
    {"PlainValues",
     [](int64_t f, TraceBlock& b) {
         b.Set("flag", f % 2 == 0);
         b.Set("count", static_cast<int>(f));
         b.Set("ratio", static_cast<float>(f) / 7.0f);
         b.Set("exact", static_cast<double>(f) / 3.0);
         b.Set("name", "Monster_1");
         return true;
     }},
    {"Numbers",
     [](int64_t, TraceBlock& b) {
         b.Set("zero", 0.0);
         // The sign has to survive: the library writes -0.0, not 0.0.
         b.Set("minus_zero", -0.0);
         b.Set("whole", 100.0);
         b.Set("big", 1e300);
         b.Set("small", 1.5e-7);
         // The smallest positive double, at the far end of the exponent range.
         b.Set("tiny", std::numeric_limits<double>::denorm_min());
         // JSON has no form for NaN or infinity; the library writes null for both.
         b.Set("nan", std::nan(""));
         b.Set("inf", -std::numeric_limits<double>::infinity());
         b.Set("float_third", 1.0f / 3.0f);
         b.Set("int_min", std::numeric_limits<int64_t>::min());
         b.Set("int_max", std::numeric_limits<int64_t>::max());
         b.Set("e21", 1e21);
         // Seventeen significant digits, as many as a double may need to read back as the same
         // number.
         b.Set("e16", 1.2345678901234567e16);
         return true;
     }},
    {"Texts",
     [](int64_t, TraceBlock& b) {
         b.Set("quote", "say \"boo\"");
         b.Set("backslash", "C:\\dark");
         b.Set("lines", "one\ntwo\tthree\r\b\f");
         b.Set("control", std::string_view("a\x01z\x1f", 4));
         // DEL lies above the control range that JSON escapes, so it is written as it is.
         b.Set("del", "\x7f");
         b.Set("utf8", "Geb\xc3\xa4ude \xe2\x80\x94 ok");
         // 0xff cannot occur in UTF-8. It alone is replaced by U+FFFD; the x, the space and the y
         // around it stay.
         b.Set("bad_byte", "x\xff y");
         // The first byte of a two-byte character with the text ending there, so the fault shows
         // only at the end of the string.
         b.Set("cut_utf8", "\xc3");
         b.Set("empty", "");
         // Keys need the same escaping as values.
         b.Set(std::string_view("key \"odd\"\n"), 1);
         return true;
     }},
    {"SetAgainKeepsItsPlace",
     [](int64_t f, TraceBlock& b) {
         // Ends as {"a":"now text","b":f}: the second Set may change the type of a value but not
         // its position.
         b.Set("a", 1);
         b.Set("b", 2);
         b.Set("a", "now text");
         b.Set("b", f);
         return true;
     }},
    {"ValuesAfterListsAndChildren",
     [](int64_t f, TraceBlock& b) {
         b.Append("monsters").Set("name", "m1");
         b.Child("pos").Set("x", 1.0);
         b.Append("monsters").Set("name", "m2");
         b.Set("alive", static_cast<int>(f));
         b.Child("pos").Set("y", 2.0);
         return true;
     }},
    {"InterleavedLists",
     [](int64_t, TraceBlock& b) {
         b.Append("panels").Set("path", "A");
         b.Append("labels").Set("path", "A/x");
         b.Append("panels").Set("path", "B");
         TraceBlock& deep = b.Append("labels");
         deep.Append("inner").Set("k", 1);
         deep.Append("inner").Child("c").Set("k", 2);
         return true;
     }},
    {"KeyUsedForTwoKinds",
     [](int64_t, TraceBlock& b) {
         b.Set("x", 1);
         b.Child("x").Set("inside", true);
         b.Set("y", 2);
         b.Append("y").Set("item", 1);
         b.Child("z").Set("c", 1);
         b.Append("z").Set("item", 2);
         b.Append("z").Set("item", 3);
         return true;
     }},
    {"EmptyBlocks",
     [](int64_t, TraceBlock& b) {
         // Touching a block is enough to make it appear: the result is
         // {"nothing":{},"blank":[{}]}.
         b.Child("nothing");
         b.Append("blank");
         return true;
     }},
    {"AbsentAfterWriting",
     [](int64_t f, TraceBlock& b) {
         // On odd frames the provider writes and then says no, so what it wrote must be thrown
         // away and the key "case" must be missing from the line.
         b.Set("half", 1);
         return f % 2 == 0;
     }},
};

class TraceWriterTest : public ::testing::TestWithParam<ProviderCase> {
protected:
    // The process id keeps test processes running side by side out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mv_trace_writer_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Feeds the same calls to a buffered writer, a direct writer and the reference functions, then
// compares the whole files. Both writers see the same world at the same moment, so a difference
// can come only from the recording or the formatting.
TEST_P(TraceWriterTest, BufferedAndDirectWriteWhatTheJsonLibraryWrote) {
    World world;
    const ProviderCase& c = GetParam();
    world.Registry().AddTraceSource(
        "case", [&c](World& w, TraceBlock& b) { return c.write(w.FrameCount(), b); });
    // a second family under the same name: the later block wins
    world.Registry().AddTraceSource("again", [](World& w, TraceBlock& b) {
        b.Set("first", w.FrameCount());
        return true;
    });
    world.Registry().AddTraceSource("again", [](World&, TraceBlock& b) {
        b.Set("second", true);
        return true;
    });
    world.CreateObject("Thing");
    TraceWriter buffered;
    TraceWriter direct;
    ASSERT_TRUE(buffered.Open((dir / "buffered.jsonl").string(), TraceWriter::Mode::kBuffered));
    ASSERT_TRUE(direct.Open((dir / "direct.jsonl").string(), TraceWriter::Mode::kDirect));
    std::string expected;
    for (int f = 0; f < 700; ++f) {
        // Quotes and a newline inside the text check the escaping of log lines as well; every
        // third line is an error, the others verbose.
        const LogLine line{f % 3 == 0 ? LogLevel::Error : LogLevel::Verbose,
                           "line \"" + std::to_string(f) + "\"\n"};
        // Logged before the frame runs, so log and frame records alternate and their order in the
        // file is tested too.
        buffered.WriteLog(world.FrameCount(), line);
        direct.WriteLog(world.FrameCount(), line);
        expected += ReferenceLog(world.FrameCount(), line);
        const auto at = static_cast<float>(f);
        // Gives the pointer a new position each frame, often with a long fraction: frame 3 has x =
        // 3.75 and y = 180, frame 6 has y = 720 / 7.
        world.GetInput().Push({PointerAction::Move, {at * 1.25f, 720.0f / (at + 1.0f)}});
        world.Frame(1.0f / 60.0f);
        buffered.WriteFrame(world);
        direct.WriteFrame(world);
        expected += ReferenceFrame(world);
    }
    // Both files must be closed before they are read, or records still waiting would be missing.
    ASSERT_TRUE(buffered.Close());
    ASSERT_TRUE(direct.Close());
    EXPECT_TRUE(buffered.Close()) << "closing again changes nothing";
    const std::string got = Read(dir / "buffered.jsonl");
    EXPECT_EQ(got, expected);
    EXPECT_EQ(Read(dir / "direct.jsonl"), expected);
}

INSTANTIATE_TEST_SUITE_P(Providers, TraceWriterTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// What is still waiting when the writer goes (a return without Close, an
// error path) is written by its destructor.
TEST(TraceWriterCloseTest, TheDestructorWritesWhatWasRecorded) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("mv_trace_writer_dtor_" + std::to_string(::getpid()) + ".jsonl");
    // Declared outside the inner block, so the world outlives the writer that records it.
    World world;
    {
        TraceWriter trace;
        ASSERT_TRUE(trace.Open(file.string()));
        for (int f = 0; f < 50; ++f) {
            world.Frame(0.02f);
            trace.WriteFrame(world);
        }
        trace.WriteLog(50, {LogLevel::Info, "the last word"});
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(file);
    // Fifty frame lines and the log line. The assertion also stops the test before lines.back()
    // could be called on an empty vector.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines.back(), R"({"frame":50,"log":"info","text":"the last word"})");
}

} // namespace
} // namespace mv
