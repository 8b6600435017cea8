// `marrowvale prefs dump|set`, driven the way main() drives it.
#include "app/prefs_command.h"

#include "platform/prefs/data_lock.h"
#include "prefs_test_support.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <functional>
#include <limits>
#include <sstream>

namespace mv::prefs_test {
namespace {

// What one run gave back. The code starts at -1, which no test expects, so a Result left unfilled
// cannot pass for a real exit code.
struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

class PrefsCommandTest : public ::testing::Test {
protected:
    // Runs the command inside the test process, with string streams for its two outputs, so each
    // can be compared exactly. It passes no layout, so any key may be set without --force; the
    // layout test makes its own call.
    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        Result result;
        result.code = RunPrefsCommand(args, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // set or dump against the scratch store.
    Result RunIn(const std::string& command, std::vector<std::string> words) {
        // The option goes between the command and the words, so {"b", "float", "2.5"} runs as set
        // --data-dir DIR b float 2.5, and a case may still begin with an option or with "--".
        words.insert(words.begin(), {command, "--data-dir", dir_.Path()});
        return Run(words);
    }

    // Opens the file the command works on, past the command itself, to prepare or inspect it.
    // Opening creates the store if there is none, so a test about a missing store must not call
    // this first. It can return null after a failed expectation, hence the check in each caller.
    std::unique_ptr<IEnginePrefs> OpenStore() {
        std::string error;
        auto prefs = OpenSqlitePrefs(PrefsFilePath(dir_.Path()), nullptr, &error);
        EXPECT_NE(prefs, nullptr) << error;
        return prefs;
    }

    TempDir dir_;
    // Must stay above xdg_env_: members are built in the order they are declared, and that one's
    // initialiser reads this path.
    TempDir xdg_;
    // Nothing here may reach the real data directory.
    ScopedEnv xdg_env_{"XDG_DATA_HOME", xdg_.Path().c_str()};
};

TEST_F(PrefsCommandTest, DumpPrintsSortedEscapedLines) {
    {
        // The block closes this store before dump opens the same file. The keys go in unsorted, so
        // sorted output cannot come from insertion order.
        auto prefs = OpenStore();
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("b.int", -7);
        // Nine significant digits are enough to give back the same float, so 0.3f is dumped as
        // 0.300000012, while 1.0f needs no more than 1.
        prefs->SetFloat("a.float", 0.3f);
        prefs->SetFloat("a.one", 1.0f);
        prefs->SetFloat("a.tiny", std::numeric_limits<float>::denorm_min());
        prefs->SetFloat("a.max", FLT_MAX);
        prefs->SetFloat("a.neg0", -0.0f);
        // A real tab, a real newline and one backslash. Each must come out as two characters, or
        // the value would break the rule of one entry per line with tabs between the fields.
        prefs->SetString("c.text", "tab\there\nnew\\slash");
        prefs->SetString("c.empty", "");
        prefs->SetInt("d\tkey\nwith\\escapes", 1);
        ASSERT_TRUE(prefs->Save());
    }
    const Result result = RunIn("dump", {});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    // Each line is key, type and value. An empty text still has the tab before its value, and the
    // key with a tab, newline and backslash is escaped just as values are.
    EXPECT_EQ(result.out, "a.float\tfloat\t0.300000012\n"
                          "a.max\tfloat\t3.40282347e+38\n"
                          "a.neg0\tfloat\t-0\n"
                          "a.one\tfloat\t1\n"
                          "a.tiny\tfloat\t1.40129846e-45\n"
                          "b.int\tint\t-7\n"
                          "c.empty\ttext\t\n"
                          "c.text\ttext\ttab\\there\\nnew\\\\slash\n"
                          "d\\tkey\\nwith\\\\escapes\tint\t1\n");
}

TEST_F(PrefsCommandTest, DumpOfAnEmptyStorePrintsNothing) {
    // Opening makes the empty store and the temporary closes it again. Without this line dump
    // would find no store and return 1.
    ASSERT_NE(OpenStore(), nullptr);
    const Result result = RunIn("dump", {});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

// Looking at a folder without a store says so, fails, and leaves no trace:
// neither the folder nor an empty store is made.
TEST_F(PrefsCommandTest, DumpWithoutAStoreSaysSoAndCreatesNothing) {
    const std::string missing = dir_.File("nowhere/deeper");
    // One folder that does not exist, two levels deep, and one that exists but holds no store.
    // Both must give the same answer.
    for (const std::string& where : {missing, dir_.Path()}) {
        SCOPED_TRACE(where);
        const Result result = Run({"dump", "--data-dir", where});
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err,
                  "marrowvale prefs dump: there is no store at " + PrefsFilePath(where) + "\n");
    }
    // Looks for the upper of the two missing folders, so a path made only halfway is noticed too.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("nowhere")));
    EXPECT_FALSE(std::filesystem::exists(PrefsFilePath(dir_.Path())));
    // With no --data-dir the command falls back to the scratch XDG folder, which must stay wholly
    // empty, without even a subfolder for the store.
    EXPECT_EQ(Run({"dump"}).code, 1) << "nor under XDG_DATA_HOME";
    EXPECT_TRUE(std::filesystem::is_empty(xdg_.Path()));
}

// With the profile's layout, set refuses a key it lacks and a type it does
// not read the key as (the game would read 0, and the next save would lose
// the wallet); --force stores either.
TEST_F(PrefsCommandTest, SetWithALayoutRefusesUnknownKeysAndOtherTypesUnlessForced) {
    const std::vector<PrefKeySpec> layout = {{"Ad_iCoins", PrefType::Int},
                                             {"Ad_dSoundVol", PrefType::Float},
                                             {"Ad_sPlayerName", PrefType::Text}};
    // Like RunIn("set", ...), but hands over the layout, which Run has no way to pass.
    const auto set = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"set", "--data-dir", dir_.Path()});
        std::ostringstream out;
        std::ostringstream err;
        Result result;
        result.code = RunPrefsCommand(words, out, err, &layout);
        result.out = out.str();
        result.err = err.str();
        return result;
    };
    struct Case {
        std::vector<std::string> words;
        const char* refusal; // "" when stored
    };
    // The order matters, as all cases share one store. Ad_iCoins and Ad_iCoinz are refused before
    // they are stored, and Ad_dSoundVol holds 0.5 until the forced text replaces it; the reads
    // after the loop expect the last value stored for each.
    const Case cases[] = {
        {{"Ad_iCoins", "float", "5"},
         "\"Ad_iCoins\" is an int in the profile, not a float (--force stores it anyway)"},
        {{"Ad_sPlayerName", "int", "5"},
         "\"Ad_sPlayerName\" is a text in the profile, not an int (--force stores it anyway)"},
        {{"Ad_iCoinz", "int", "5"},
         "\"Ad_iCoinz\" (int) is not a key of the profile (--force stores it anyway)"},
        {{"Ad_iCoins", "int", "5"}, ""},
        {{"Ad_dSoundVol", "float", "0.5"}, ""},
        {{"--force", "Ad_iCoinz", "int", "7"}, ""},
        {{"--force", "Ad_dSoundVol", "text", "loud"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        const Result result = set(c.words);
        // A refusal returns 2, the same code as a bad command line, where 1 is for a store that
        // cannot be used.
        if (*c.refusal != '\0') {
            EXPECT_EQ(result.code, 2);
            EXPECT_EQ(result.err, std::string("marrowvale prefs set: ") + c.refusal + "\n");
        } else {
            EXPECT_EQ(result.code, 0) << result.err;
            EXPECT_EQ(result.err, "");
        }
    }
    auto prefs = OpenStore();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("Ad_iCoins"), 5) << "a refused set changes nothing";
    EXPECT_EQ(prefs->GetInt("Ad_iCoinz"), 7);
    EXPECT_EQ(prefs->GetString("Ad_dSoundVol"), "loud");
    // The store exists by now, so dump would succeed without --force; the 2 comes from the option
    // alone.
    EXPECT_EQ(Run({"dump", "--force", "--data-dir", dir_.Path()}).code, 2) << "set's option only";
}

struct SetCase {
    std::vector<std::string> words; // after `set --data-dir DIR`
    // Given apart from the words because the key is not always the first of them: in the "--" case
    // it is the second.
    std::string key;
    std::function<void(const IPrefs&, const std::string&)> check;
};

// A getter of another type gives its default, here "", so the second check shows the value was
// stored as an int and not as text such as "42".
void IsInt(const IPrefs& prefs, const std::string& key, int32_t expected) {
    EXPECT_EQ(prefs.GetInt(key), expected);
    EXPECT_EQ(prefs.GetString(key), "");
}

void IsFloat(const IPrefs& prefs, const std::string& key, float expected) {
    // Compares bits, since == would take -0 for 0 and so miss a lost sign. The value must survive
    // parsing and storing exactly.
    EXPECT_EQ(std::bit_cast<uint32_t>(prefs.GetFloat(key)), std::bit_cast<uint32_t>(expected));
    EXPECT_EQ(prefs.GetInt(key), 0);
}

void IsText(const IPrefs& prefs, const std::string& key, const std::string& expected) {
    // Needed for the empty text: GetString gives "" for that and would not tell it from a value
    // that is not there as text.
    EXPECT_TRUE(prefs.HasKey(key));
    EXPECT_EQ(prefs.GetString(key), expected);
    EXPECT_EQ(prefs.GetInt(key), 0);
}

TEST_F(PrefsCommandTest, SetStoresEachType) {
    using P = const IPrefs&;
    using K = const std::string&;
    // The ints include both ends of the 32-bit range. 0.3 and 0.300000012 must give the same
    // float, and -1e-40 is below the smallest normal float yet must not become 0. After KEY and
    // the type, "--data-dir" is plain text. A backslash followed by t is stored as those two
    // characters, so set does not undo the escapes dump writes. "--" ends the options, which lets
    // "--odd" be a key; "-x" needs no such help.
    const SetCase cases[] = {
        {{"i", "int", "42"}, "i", [](P p, K k) { IsInt(p, k, 42); }},
        {{"i", "int", "-5"}, "i", [](P p, K k) { IsInt(p, k, -5); }},
        {{"i", "int", "-2147483648"}, "i", [](P p, K k) { IsInt(p, k, INT32_MIN); }},
        {{"i", "int", "2147483647"}, "i", [](P p, K k) { IsInt(p, k, INT32_MAX); }},
        {{"f", "float", "0.3"}, "f", [](P p, K k) { IsFloat(p, k, 0.3f); }},
        {{"f", "float", "0.300000012"}, "f", [](P p, K k) { IsFloat(p, k, 0.3f); }},
        {{"f", "float", "-1e-40"}, "f", [](P p, K k) { IsFloat(p, k, -1e-40f); }},
        {{"f", "float", "3.40282347e+38"}, "f", [](P p, K k) { IsFloat(p, k, FLT_MAX); }},
        {{"f", "float", "7"}, "f", [](P p, K k) { IsFloat(p, k, 7.0f); }},
        {{"t", "text", "hello world"}, "t", [](P p, K k) { IsText(p, k, "hello world"); }},
        {{"t", "text", ""}, "t", [](P p, K k) { IsText(p, k, ""); }},
        {{"t", "text", "--data-dir"}, "t", [](P p, K k) { IsText(p, k, "--data-dir"); }},
        {{"t", "text", "a\\tb"}, "t", [](P p, K k) { IsText(p, k, "a\\tb"); }},
        {{"--", "--odd", "int", "1"}, "--odd", [](P p, K k) { IsInt(p, k, 1); }},
        {{"-x", "int", "2"}, "-x", [](P p, K k) { IsInt(p, k, 2); }},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.words.back());
        const Result result = RunIn("set", c.words);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        // Opened afresh after the command has finished, so the check reads what was really saved.
        // It closes at the end of each round, before the next set.
        auto prefs = OpenStore();
        ASSERT_NE(prefs, nullptr);
        c.check(*prefs, c.key);
    }
}

TEST_F(PrefsCommandTest, SetLeavesOtherKeysAlone) {
    {
        auto prefs = OpenStore();
        ASSERT_NE(prefs, nullptr);
        prefs->SetInt("a", 1);
        prefs->SetString("b", "x");
        ASSERT_TRUE(prefs->Save());
    }
    ASSERT_EQ(RunIn("set", {"b", "float", "2.5"}).code, 0);
    const Result dump = RunIn("dump", {});
    // b was a text and is now a float, on a single line: a set with a new type replaces the old
    // entry and does not add a second one beside it.
    EXPECT_EQ(dump.out, "a\tint\t1\nb\tfloat\t2.5\n");
}

struct BadValueCase {
    const char* type;
    const char* value;
    const char* message; // after "marrowvale prefs set: "
};

TEST_F(PrefsCommandTest, SetRejectsValuesThatAreNotWhollyTheirType) {
    // The whole word must be a number, so trailing letters and spaces on either side are refused.
    // A well-formed number that does not fit gets its own message: 2147483648 is one above the
    // largest int, and 1e39 is above FLT_MAX, about 3.4e38. Type names are matched by case, so
    // "Int" is unknown.
    const BadValueCase cases[] = {
        {"int", "12x", "\"12x\" is not an int"},
        {"int", "", "\"\" is not an int"},
        {"int", " 5", "\" 5\" is not an int"},
        {"int", "5 ", "\"5 \" is not an int"},
        {"int", "1.5", "\"1.5\" is not an int"},
        {"int", "0x10", "\"0x10\" is not an int"},
        {"int", "2147483648", "\"2147483648\" is out of range for int"},
        {"int", "-2147483649", "\"-2147483649\" is out of range for int"},
        {"float", "abc", "\"abc\" is not a float"},
        {"float", "1.5x", "\"1.5x\" is not a float"},
        {"float", "", "\"\" is not a float"},
        {"float", "1e39", "\"1e39\" is out of range for float"},
        {"float", "nan", "\"nan\" is not a finite float"},
        {"float", "NaN", "\"NaN\" is not a finite float"},
        {"float", "inf", "\"inf\" is not a finite float"},
        {"float", "-inf", "\"-inf\" is not a finite float"},
        {"float", "infinity", "\"infinity\" is not a finite float"},
        {"bool", "1", "\"bool\" is not a type (int, float or text)"},
        {"Int", "1", "\"Int\" is not a type (int, float or text)"},
    };
    for (const BadValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        const Result result = RunIn("set", {"k", c.type, c.value});
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string("marrowvale prefs set: ") + c.message + "\n");
    }
    // OpenStore makes a store if the refused sets made none, so this asks only that no entry was
    // written, not that no file exists.
    auto prefs = OpenStore();
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->Entries().empty());
}

struct UsageCase {
    // The full command line after `marrowvale prefs`, with nothing put in by the fixture, as some
    // cases are about --data-dir itself.
    std::vector<std::string> args;
    const char* message;
};

TEST_F(PrefsCommandTest, BadCommandLinesGiveOneLine) {
    // Too few words after set give the same message whether one or all are missing, and --data-dir
    // followed by "" is treated like --data-dir with nothing after it.
    const UsageCase cases[] = {
        {{}, "marrowvale prefs: expected a command: dump, set or help"},
        {{"frob"}, "marrowvale prefs: unknown command \"frob\" (dump, set or help)"},
        {{"set"}, "marrowvale prefs set: expected KEY int|float|text VALUE"},
        {{"set", "k", "int"}, "marrowvale prefs set: expected KEY int|float|text VALUE"},
        {{"set", "k", "int", "1", "2"}, "marrowvale prefs set: too many arguments after VALUE"},
        {{"set", "", "int", "1"}, "marrowvale prefs set: the key is empty"},
        {{"set", "--data-dir"}, "marrowvale prefs set: --data-dir needs a directory"},
        {{"set", "--data-dir", "", "k", "int", "1"},
         "marrowvale prefs set: --data-dir needs a directory"},
        {{"dump", "--data-dir"}, "marrowvale prefs dump: --data-dir needs a directory"},
        {{"dump", "--verbose"}, "marrowvale prefs dump: unknown option \"--verbose\""},
        {{"dump", "extra"}, "marrowvale prefs dump: unexpected argument \"extra\""},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.message);
        const Result result = Run(c.args);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(c.message) + "\n");
    }
    // Cases without --data-dir would land in this folder. It is still empty, so a bad command line
    // is caught before any folder or store is made.
    EXPECT_TRUE(std::filesystem::is_empty(xdg_.Path()));
}

TEST_F(PrefsCommandTest, HelpPrintsUsage) {
    const Result result = Run({"help"});
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.err, "");
    // Help asked for goes to out with code 0, unlike usage errors. Only the key phrases are
    // searched for, so the wording around them may change.
    EXPECT_NE(result.out.find("marrowvale prefs dump [--data-dir DIR]"), std::string::npos);
    EXPECT_NE(
        result.out.find("marrowvale prefs set [--data-dir DIR] [--force] KEY int|float|text VALUE"),
        std::string::npos);
    EXPECT_NE(result.out.find("\\t, \\n and \\\\"), std::string::npos) << result.out;
}

TEST_F(PrefsCommandTest, WithoutDataDirTheStoreIsUnderXdgDataHome) {
    ASSERT_EQ(Run({"set", "k", "int", "5"}).code, 0);
    // The path is spelled out instead of built by PrefsFilePath, which pins the folder and file
    // name under XDG_DATA_HOME. The set above had to make the marrowvale folder itself.
    auto prefs = OpenSqlitePrefs(xdg_.Path() + "/marrowvale/prefs.sqlite", nullptr, nullptr);
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->GetInt("k"), 5);
    EXPECT_EQ(Run({"dump"}).out, "k\tint\t5\n");
}

TEST_F(PrefsCommandTest, StoreThatCannotBeOpenedFailsWithOneLine) {
    // A plain file where the data directory should be, so no store can be opened or created
    // beneath it.
    WriteBytes(dir_.File("file"), "x");
    for (const char* command : {"dump", "set"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "--data-dir", dir_.File("file")};
        if (std::string(command) == "set") {
            // Without a key, type and value, set would stop at a usage error with code 2 and never
            // get as far as the store.
            args.insert(args.end(), {"k", "int", "1"});
        }
        const Result result = Run(args);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.out, "");
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with the command's name.
        EXPECT_EQ(result.err.rfind("marrowvale prefs " + std::string(command) + ": ", 0), 0u)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

// dump only reads: a bad store is reported and left where it is (the game
// moves it aside when it next starts).
TEST_F(PrefsCommandTest, BadStoreIsReportedAndLeftAsItIs) {
    WriteBytes(PrefsFilePath(dir_.Path()), "garbage");
    const Result result = RunIn("dump", {});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("are not a valid store (not an SQLite database)"), std::string::npos)
        << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(ReadBytes(PrefsFilePath(dir_.Path())), "garbage");
    // The name a store moved aside would have; dump must not make it.
    EXPECT_FALSE(std::filesystem::exists(PrefsFilePath(dir_.Path()) + ".bad-1"));
}

} // namespace
} // namespace mv::prefs_test

namespace mv::prefs_test {
namespace {

// The game keeps the profile in memory and would write over a change at its
// next save, so set refuses while a game holds the data directory.
TEST_F(PrefsCommandTest, SetWhileAGameRunsIsRefusedAndChangesNothing) {
    // The test itself plays the game: the lock turns away a second holder even within one process,
    // so no other program is needed.
    std::unique_ptr<DataDirLock> game;
    ASSERT_TRUE(DataDirLock::Acquire(dir_.Path(), &game));
    // --force is given to show that it overrides only the layout checks and not the lock.
    const Result result = RunIn("set", {"--force", "coins", "int", "5"});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("marrowvale prefs set: another marrowvale is already running on "),
              std::string::npos)
        << result.err;
    // The lock is checked before the store is opened, since opening would have created this file.
    EXPECT_FALSE(std::filesystem::exists(PrefsFilePath(dir_.Path())));
    // The same command now succeeds, so the held lock was the only reason for the refusal.
    game.reset();
    EXPECT_EQ(RunIn("set", {"--force", "coins", "int", "5"}).code, 0);
}

} // namespace
} // namespace mv::prefs_test
