/*
 * Turns the system's locale settings into a choice among the languages on offer. SystemLocales
 * collects candidates in order of preference from the environment and SDL, keeping those from
 * which LanguageOfLocale can read a code. PickLanguage then walks such a list and takes the first
 * candidate whose code is available. No state is kept between calls.
 */
#include "platform/services/locale.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace mv {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool NamesALanguage(const std::string& locale) { return !LanguageOfLocale(locale).empty(); }

// The variable's locale when it is set and names a language.
void AddFromEnvironment(const char* variable, std::vector<std::string>* out) {
    const char* value = std::getenv(variable);
    if (value != nullptr && NamesALanguage(value)) {
        out->emplace_back(value);
    }
}

} // namespace

std::vector<std::string> SystemLocales() {
    std::vector<std::string> out;
    // LC_ALL and LC_MESSAGES outrank LANG for the C library's messages; SDL
    // on a desktop reads only LANG and LANGUAGE, so they go first.
    AddFromEnvironment(std::getenv("LC_ALL") != nullptr && *std::getenv("LC_ALL") != '\0'
                           ? "LC_ALL"
                           : "LC_MESSAGES",
                       &out);
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // SDL ends the array with an entry whose language is null.
        for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
            std::string name = l->language;
            if (l->country != nullptr) {
                name += std::string("_") + l->country;
            }
            if (NamesALanguage(name)) {
                out.push_back(std::move(name));
            }
        }
        SDL_free(locales);
    }
    // May repeat a locale that SDL already gave; the duplicate is harmless, as PickLanguage stops
    // at the first match.
    AddFromEnvironment("LANG", &out);
    return out;
}

std::string LanguageOfLocale(std::string_view locale) {
    if (locale.size() < 2 || std::isalpha(static_cast<unsigned char>(locale[0])) == 0 ||
        std::isalpha(static_cast<unsigned char>(locale[1])) == 0) {
        return "";
    }
    // The third character separates a code from a longer word: "de_DE" passes, while "POSIX" fails
    // at its 'S'.
    if (locale.size() > 2) {
        const char next = locale[2];
        if (next != '_' && next != '-' && next != '.' && next != '@') {
            return "";
        }
    }
    return Upper(locale.substr(0, 2));
}

std::string PickLanguage(const std::vector<std::string>& locales,
                         const std::vector<std::string>& available, const std::string& fallback) {
    for (const std::string& locale : locales) {
        const std::string code = LanguageOfLocale(locale);
        for (const std::string& a : available) {
            // The empty check keeps a locale without a language from matching an empty entry in
            // the list. The entry is returned in its own spelling, not upper-cased.
            if (!code.empty() && Upper(a) == code) {
                return a;
            }
        }
    }
    return fallback;
}

} // namespace mv
