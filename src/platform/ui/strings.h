// Localised texts: one string table per language, chosen by its two-letter
// code ("EN", "DE", ...). Tables are JSON files in content/strings named by
// the code (de.json), each one object of key to text.
#pragma once

#include "platform/core/status.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

class StringTables {
public:
    // Reads every <code>.json in the directory. On any error (a file that is
    // not valid JSON, a value that is not text, a file not named by two
    // letters, no EN table) nothing is kept and the message names the file
    // and the key. The language becomes EN.
    Status LoadDirectory(const std::string& directory);
    // Adds or replaces one table from JSON text; name is used in errors.
    // Nothing changes on failure.
    Status AddTable(const std::string& code, const std::string& name, const std::string& json);

    // Switches by two-letter code, case-insensitive. An unknown code leaves
    // the language unchanged and returns false.
    bool SetLanguage(std::string_view code);
    const std::string& Language() const { return language_; }
    bool HasLanguage(std::string_view code) const;
    std::vector<std::string> Languages() const;

    // The current language's text for key; a missing key gives the key
    // itself and logs one error line the first time, per language and key.
    std::string Text(const std::string& key);
    bool Has(const std::string& key) const;
    // Every key of one table (tests and tools), or empty for an unknown code.
    std::vector<std::string> Keys(std::string_view code) const;
    std::string TextIn(std::string_view code, const std::string& key) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    static Status Parse(const std::string& name, const std::string& json, Table* out);

    std::map<std::string, Table, std::less<>> tables_;
    std::string language_ = "EN";
    std::set<std::string> reported_; // "<code>/<key>" already logged as missing
};

// "de" -> "DE"; empty when the text is not two letters.
std::string NormalizeLanguageCode(std::string_view code);

} // namespace mv
