// The player's language as the system gives it: the locales the desktop or
// the phone prefers, narrowed to the two-letter codes the string tables use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// The system's preferred locales, most wanted first ("de_DE", "en"): LC_ALL
// (or, when it is unset, LC_MESSAGES), which outrank LANG as they do for the
// C library; then SDL's preferred locales (the phone's list; LANG and
// LANGUAGE on a desktop); then LANG. "C" and "POSIX" name no language and
// are left out. Reads the environment anew on each call; never fails (an
// empty list when nothing is known).
std::vector<std::string> SystemLocales();

// The language of a locale as an upper-case two-letter code: "de_DE.UTF-8",
// "de-AT" and "de" give "DE". "" for "C", "POSIX", "" and anything that does
// not start with two letters followed by the end, '_', '-', '.' or '@'.
std::string LanguageOfLocale(std::string_view locale);

// The first locale's language that `available` holds (codes as the string
// tables name them, compared case-insensitively), else `fallback`.
std::string PickLanguage(const std::vector<std::string>& locales,
                         const std::vector<std::string>& available, const std::string& fallback);

} // namespace mv
