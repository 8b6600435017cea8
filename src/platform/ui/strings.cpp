/*
 * Loads JSON string tables, keeps them by upper-case two-letter code and looks up texts in the
 * current language's table or a named one. Codes handed in by callers or taken from file names go
 * through NormalizeLanguageCode before they meet the table map, which is what makes them
 * case-insensitive. Both ways of loading parse into a local table first and touch the stored ones
 * only when nothing can fail any more. Text is the one lookup that remembers and logs a miss; the
 * others stay silent.
 */
#include "platform/ui/strings.h"

#include "platform/core/log.h"

#include "platform/core/file.h"
#include "platform/json/json_reader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace mv {

std::string NormalizeLanguageCode(std::string_view code) {
    if (code.size() != 2) {
        return {};
    }
    std::string out;
    for (const char ch : code) {
        // isalpha and toupper need a value that fits unsigned char; a negative char, such as a
        // byte of a UTF-8 sequence, would be undefined behaviour.
        const auto u = static_cast<unsigned char>(ch);
        if (std::isalpha(u) == 0) {
            return {};
        }
        out.push_back(static_cast<char>(std::toupper(u)));
    }
    return out;
}

Status StringTables::Parse(const std::string& name, const std::string& json, Table* out) {
    Json doc;
    if (Status s = ParseJson(name, json, JsonLimits{}, &doc); !s) {
        return s;
    }
    if (!doc.is_object()) {
        return Status::Error(name + ": expected an object of key to text");
    }
    Table table;
    for (const auto& [key, value] : doc.items()) {
        if (key.empty()) {
            return Status::Error(name + ": an empty key");
        }
        if (!value.is_string()) {
            return JsonError(name, "/" + JsonPointerKey(key),
                             "expected text, got " + DescribeJson(value));
        }
        table.emplace(key, value.get<std::string>());
    }
    *out = std::move(table);
    return Status::Ok();
}

Status StringTables::AddTable(const std::string& code, const std::string& name,
                              const std::string& json) {
    const std::string c = NormalizeLanguageCode(code);
    if (c.empty()) {
        return Status::Error(name + ": \"" + code + "\" is not a two-letter language code");
    }
    Table table;
    if (Status s = Parse(name, json, &table); !s) {
        return s;
    }
    // Replaces a whole table rather than merging keys. The current language and the record of
    // reported keys stay as they are.
    tables_[c] = std::move(table);
    return Status::Ok();
}

Status StringTables::LoadDirectory(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) {
        return Status::Error(directory + ": no string tables directory");
    }
    std::vector<fs::path> files;
    // If the directory cannot be opened, ec takes the error and the loop runs zero times, so the
    // EN check below reports the failure.
    for (const fs::directory_entry& e : fs::directory_iterator(directory, ec)) {
        if (e.path().extension() == ".json") {
            files.push_back(e.path());
        }
    }
    // Directory order is unspecified; sorting makes it repeatable which bad file is reported
    // first. It also settles duplicates on a case-sensitive file system: DE.json sorts before
    // de.json, both map to DE, and the later one, de.json, is kept.
    std::sort(files.begin(), files.end());
    std::map<std::string, Table, std::less<>> loaded;
    for (const fs::path& file : files) {
        const std::string name = "strings/" + file.filename().string();
        const std::string code = NormalizeLanguageCode(file.stem().string());
        if (code.empty()) {
            return Status::Error(name + ": a string table is named by its two-letter code");
        }
        std::string text;
        if (Status s = ReadRegularFile(file.string(), kMaxInputFileBytes, &text); !s) {
            return Status::Error(name + ": cannot be read: " + s.message());
        }
        Table table;
        if (Status s = Parse(name, text, &table); !s) {
            return s;
        }
        loaded[code] = std::move(table);
    }
    // Checked before anything is stored, because language_ is set to EN below and needs a table
    // behind it.
    if (loaded.find("EN") == loaded.end()) {
        return Status::Error(directory + ": no en.json string table");
    }
    tables_ = std::move(loaded);
    language_ = "EN";
    // The old misses say nothing about the new tables, so a key still missing is logged again.
    reported_.clear();
    return Status::Ok();
}

bool StringTables::SetLanguage(std::string_view code) {
    const std::string c = NormalizeLanguageCode(code);
    if (c.empty() || tables_.find(c) == tables_.end()) {
        return false;
    }
    language_ = c;
    return true;
}

bool StringTables::HasLanguage(std::string_view code) const {
    const std::string c = NormalizeLanguageCode(code);
    return !c.empty() && tables_.find(c) != tables_.end();
}

// The codes come out upper-case and in alphabetical order, the order of the map.
std::vector<std::string> StringTables::Languages() const {
    std::vector<std::string> out;
    for (const auto& [code, table] : tables_) {
        out.push_back(code);
    }
    return out;
}

std::string StringTables::Text(const std::string& key) {
    if (const auto t = tables_.find(language_); t != tables_.end()) {
        if (const auto it = t->second.find(key); it != t->second.end()) {
            return it->second;
        }
    }
    // insert reports true only for a new entry, so a label that asks for "DE/start" every frame
    // logs it once.
    if (reported_.insert(language_ + "/" + key).second) {
        LogError("strings: no " + language_ + " text for key \"" + key + "\"");
    }
    return key;
}

bool StringTables::Has(const std::string& key) const {
    const auto t = tables_.find(language_);
    return t != tables_.end() && t->second.find(key) != t->second.end();
}

std::vector<std::string> StringTables::Keys(std::string_view code) const {
    std::vector<std::string> out;
    if (const auto t = tables_.find(NormalizeLanguageCode(code)); t != tables_.end()) {
        for (const auto& [key, text] : t->second) {
            out.push_back(key);
        }
    }
    return out;
}

// An empty result can mean an unknown code, a missing key or a text that is itself empty, since
// Parse accepts empty texts; Keys tells these apart.
std::string StringTables::TextIn(std::string_view code, const std::string& key) const {
    if (const auto t = tables_.find(NormalizeLanguageCode(code)); t != tables_.end()) {
        if (const auto it = t->second.find(key); it != t->second.end()) {
            return it->second;
        }
    }
    return {};
}

} // namespace mv
