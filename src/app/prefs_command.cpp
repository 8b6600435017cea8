/*
 * Runs one shell command against the preferences store and turns the outcome into an exit code.
 * RunPrefsCommand picks the command, ParseArgs splits its words into options and positional words,
 * and Dump or Set does the work on a store opened by OpenStore. Dump looks for the store file
 * before opening it read-only. Set checks its whole command line first, then takes the data
 * directory's lock, opens the store, changes one key and saves. The steps report a failure on err
 * where it happens and return the exit code, which is passed up unchanged.
 */
#include "app/prefs_command.h"

#include "platform/prefs/data_lock.h"
#include "platform/prefs/prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace mv {
namespace {

// The process exit codes: 2 means the words were refused, 1 that the words were fine but the store
// was not usable.
constexpr int kOk = 0;
constexpr int kStoreFailed = 1;
constexpr int kUsage = 2;

constexpr char kUsageText[] =
    "usage: marrowvale prefs dump [--data-dir DIR]\n"
    "       marrowvale prefs set [--data-dir DIR] [--force] KEY int|float|text VALUE\n"
    "\n"
    "dump prints every key, sorted, one per line: KEY<TAB>TYPE<TAB>VALUE.\n"
    "  Floats have 9 significant digits, enough to read back the same 32-bit value.\n"
    "  In keys and text values a tab, a newline and a backslash are printed as\n"
    "  \\t, \\n and \\\\, so each key is one line.\n"
    "  A folder without a store is an error; dump creates nothing.\n"
    "set stores one key and saves. VALUE is a whole decimal int32, a finite float,\n"
    "  or text taken literally (no escapes). A key the profile does not have, or\n"
    "  another type than the profile reads it as, is refused; --force stores it anyway.\n"
    "\n"
    "The store is DIR/prefs.sqlite; without --data-dir DIR is $XDG_DATA_HOME/marrowvale,\n"
    "else $HOME/.local/share/marrowvale.\n";

// Splits options from positional words: options come first, up to "--" or the first word
// that does not start with "--", so a VALUE like "-5" or "--x" is taken as it is.
struct Parsed {
    // Stays "" when --data-dir is not given; ParseArgs refuses an empty directory, so "" has no
    // other meaning.
    std::string data_dir;
    bool force = false;
    // For set these are KEY, type and VALUE in that order; dump accepts none.
    std::vector<std::string> words;
    // When this is not empty parsing stopped early and words was never filled, so look at it
    // first.
    std::string error; // one line, without the command prefix
};

// set: --force is one of its options.
Parsed ParseArgs(const std::vector<std::string>& args, size_t first, bool set) {
    // Example: for "set --force score int -5" with first = 1, the loop takes --force, stops at
    // "score" with i = 2, and words becomes score, int, -5.
    Parsed parsed;
    size_t i = first;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Stepping past "--" keeps it out of words, which is how a key that itself starts with
        // "--" can be given.
        if (arg == "--") {
            ++i;
            break;
        }
        // rfind with position 0 can match only at the start, so this is a prefix test. A single
        // dash is not enough: "-5" ends the options.
        if (arg.rfind("--", 0) != 0) {
            break;
        }
        // For dump the test fails and --force falls through to the unknown option error.
        if (arg == "--force" && set) {
            parsed.force = true;
            continue;
        }
        if (arg != "--data-dir") {
            parsed.error = "unknown option \"" + arg + "\"";
            return parsed;
        }
        // The next word is taken as the directory whatever it looks like, even if it starts with
        // "--".
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            parsed.error = "--data-dir needs a directory";
            return parsed;
        }
        parsed.data_dir = args[++i];
    }
    // i is at most args.size() here, so with nothing after the options the range is empty and
    // words is too.
    parsed.words.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return parsed;
}

std::string Escape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t': escaped += "\\t"; break;
        case '\n': escaped += "\\n"; break;
        case '\\': escaped += "\\\\"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Nine digits show the float's rounding: 0.1f prints as 0.100000001. The longest results, such as
// -1.17549435e-38, fit well within 32 characters.
std::string FormatFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Parses all of text as T; an error names what was wrong.
template <typename T>
std::optional<T> ParseNumber(const std::string& text, const char* type_name, std::string* error) {
    // from_chars ignores the locale and skips no leading space or plus sign, so " 5" and "+5" are
    // refused, and so is empty text.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Tested before the general error so that a number that is too big gets its own message:
    // 2147483648 is a well-formed int but one past the int32 maximum.
    if (ec == std::errc::result_out_of_range) {
        *error = "\"" + text + "\" is out of range for " + type_name;
        return std::nullopt;
    }
    // ptr stops at the first character not used, so ptr != end catches trailing text: "12x", or
    // "1.5" read as an int. The first letter of type_name picks "an int" or "a float".
    if (ec != std::errc() || ptr != end) {
        *error = "\"" + text + "\" is not " + (type_name[0] == 'i' ? "an " : "a ") + type_name;
        return std::nullopt;
    }
    return value;
}

// dump only reads: it opens the store read-only, so it works on a store in a
// read-only folder and never converts or moves a file.
std::unique_ptr<IEnginePrefs> OpenStore(const std::string& data_dir, const char* command,
                                        std::ostream& err, bool read_only = false) {
    // With no directory neither open is tried, prefs stays null and error still holds the reason
    // from PrefsDirectory, so one message below serves every failure.
    std::string error;
    const std::string dir = PrefsDirectory(data_dir, &error);
    std::unique_ptr<IEnginePrefs> prefs;
    if (!dir.empty() && read_only) {
        prefs = OpenSqlitePrefsReadOnly(PrefsFilePath(dir), &error);
    } else if (!dir.empty()) {
        // The sink keeps a reference to err, so err must outlive the returned store.
        prefs = OpenSqlitePrefs(
            PrefsFilePath(dir), [&err](const std::string& line) { err << line << '\n'; }, &error);
    }
    if (!prefs) {
        err << "marrowvale prefs " << command << ": " << error << '\n';
    }
    return prefs;
}

int Dump(const Parsed& parsed, std::ostream& out, std::ostream& err) {
    if (!parsed.words.empty()) {
        err << "marrowvale prefs dump: unexpected argument \"" << parsed.words.front() << "\"\n";
        return kUsage;
    }
    // Looking must not create: a folder without a store says so.
    std::string error;
    // PrefsDirectoryPath is used here rather than the PrefsDirectory that OpenStore calls, and the
    // file is looked for before OpenStore is reached.
    const std::string dir = PrefsDirectoryPath(parsed.data_dir, &error);
    if (dir.empty()) {
        err << "marrowvale prefs dump: " << error << '\n';
        return kStoreFailed;
    }
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // having no store.
    if (!std::filesystem::exists(PrefsFilePath(dir), ec)) {
        err << "marrowvale prefs dump: there is no store at " << PrefsFilePath(dir) << '\n';
        return kStoreFailed;
    }
    const auto prefs = OpenStore(parsed.data_dir, "dump", err, /*read_only=*/true);
    if (!prefs) {
        return kStoreFailed;
    }
    // The lines keep the order in which Entries() returns them; nothing is sorted here.
    for (const PrefEntry& entry : prefs->Entries()) {
        out << Escape(entry.key) << '\t' << PrefTypeName(entry.type) << '\t';
        switch (entry.type) {
        case PrefType::Int: out << entry.i; break;
        case PrefType::Float: out << FormatFloat(entry.f); break;
        case PrefType::Text: out << Escape(entry.s); break;
        }
        out << '\n';
    }
    return kOk;
}

// The key's place in the layout: ok, or why it is refused.
std::string CheckAgainstLayout(const std::vector<PrefKeySpec>& layout, const std::string& key,
                               PrefType type) {
    // The first spec with this key decides, by its type alone. Running off the end of the list
    // means the key is unknown, which gets a different message.
    for (const PrefKeySpec& spec : layout) {
        if (spec.key == key) {
            if (spec.type == type) {
                return "";
            }
            return "\"" + key + "\" is " + (spec.type == PrefType::Int ? "an " : "a ") +
                   PrefTypeName(spec.type) + " in the profile, not " +
                   (type == PrefType::Int ? "an " : "a ") + PrefTypeName(type) +
                   " (--force stores it anyway)";
        }
    }
    return "\"" + key + "\" (" + PrefTypeName(type) +
           ") is not a key of the profile (--force stores it anyway)";
}

int Set(const Parsed& parsed, std::ostream& err, const std::vector<PrefKeySpec>* layout) {
    // Returns kUsage so that a check can report and leave in one statement. It is used only above
    // the lock, so a refused command line has touched neither the directory nor the store.
    const auto fail = [&err](const std::string& why) {
        err << "marrowvale prefs set: " << why << '\n';
        return kUsage;
    };
    // Exactly three words: a text value with spaces must reach the program as one quoted argument.
    if (parsed.words.size() != 3) {
        return fail(parsed.words.size() < 3 ? "expected KEY int|float|text VALUE"
                                            : "too many arguments after VALUE");
    }
    const std::string& key = parsed.words[0];
    const std::string& type_word = parsed.words[1];
    const std::string& text = parsed.words[2];
    if (key.empty()) {
        return fail("the key is empty");
    }
    const std::optional<PrefType> type = ParsePrefType(type_word);
    if (!type) {
        return fail("\"" + type_word + "\" is not a type (int, float or text)");
    }

    // --force skips only this check; the value must still parse as the type given.
    if (layout != nullptr && !parsed.force) {
        if (const std::string why = CheckAgainstLayout(*layout, key, *type); !why.empty()) {
            return fail(why);
        }
    }

    std::string error;
    std::optional<int32_t> int_value;
    std::optional<float> float_value;
    // At most one of the two optionals gets filled. Both empty means text, which is how the setter
    // is chosen further down.
    if (*type == PrefType::Int) {
        int_value = ParseNumber<int32_t>(text, "int", &error);
        if (!int_value) {
            return fail(error);
        }
    } else if (*type == PrefType::Float) {
        float_value = ParseNumber<float>(text, "float", &error);
        if (!float_value) {
            return fail(error);
        }
        // from_chars reads "inf" and "nan" as valid floats, so they have to be refused separately.
        if (!std::isfinite(*float_value)) {
            return fail("\"" + text + "\" is not a finite float");
        }
    }

    // A running game holds the profile in memory and would write over the
    // change at its next save: refuse while one holds the data directory.
    std::string dir_error;
    const std::string dir = PrefsDirectory(parsed.data_dir, &dir_error);
    std::unique_ptr<DataDirLock> lock;
    // An empty dir passes without a lock, because OpenStore resolves the directory again and
    // prints why it failed. The lock is declared before prefs, so the store is destroyed before
    // the lock is released.
    if (Status s = dir.empty() ? Status::Ok() : DataDirLock::Acquire(dir, &lock); !s) {
        err << "marrowvale prefs set: " << s.message() << '\n';
        return kStoreFailed;
    }
    const auto prefs = OpenStore(parsed.data_dir, "set", err);
    if (!prefs) {
        return kStoreFailed;
    }
    if (int_value) {
        prefs->SetInt(key, *int_value);
    } else if (float_value) {
        prefs->SetFloat(key, *float_value);
    } else {
        prefs->SetString(key, text);
    }
    // A failed save has already logged its line through the store's sink.
    return prefs->Save() ? kOk : kStoreFailed;
}

} // namespace

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const std::vector<PrefKeySpec>* layout) {
    if (args.empty()) {
        err << "marrowvale prefs: expected a command: dump, set or help\n";
        return kUsage;
    }
    const std::string& command = args.front();
    if (command == "help" || command == "--help" || command == "-h") {
        out << kUsageText;
        return kOk;
    }
    if (command != "dump" && command != "set") {
        err << "marrowvale prefs: unknown command \"" << command << "\" (dump, set or help)\n";
        return kUsage;
    }
    // Starts at 1 to skip the command word itself.
    const Parsed parsed = ParseArgs(args, 1, command == "set");
    if (!parsed.error.empty()) {
        err << "marrowvale prefs " << command << ": " << parsed.error << '\n';
        return kUsage;
    }
    return command == "dump" ? Dump(parsed, out, err) : Set(parsed, err, layout);
}

} // namespace mv
