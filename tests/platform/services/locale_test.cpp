// The player's language from the system's locales.
#include "platform/services/locale.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <string>

namespace mv {
namespace {

// The language is exactly two letters standing before '_', '-', '.' or the end, given in upper
// case. "d" has one letter and "deu_DE" three, so both give an empty string, as do "C" and
// "POSIX".
TEST(LocaleTest, ALocaleNamesItsLanguageByTwoLetters) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"de_DE.UTF-8", "DE"}, {"de-AT", "DE"},    {"fr", "FR"}, {"pt_BR", "PT"},
        {"nl_NL@euro", "NL"},  {"en.UTF-8", "EN"}, {"C", ""},    {"C.UTF-8", ""},
        {"POSIX", ""},         {"", ""},           {"d", ""},    {"deu_DE", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

// The order of the player's list decides, not that of the tables: IT wins over DE in the second
// check although DE comes earlier in tables. Entries without a table, or without a language such
// as "C", are passed over, and the last argument is the answer when none is left.
TEST(LocaleTest, TheFirstPreferredLanguageThatHasATableWins) {
    const std::vector<std::string> tables = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    EXPECT_EQ(PickLanguage({"ja_JP", "de_DE"}, tables, "EN"), "DE");
    EXPECT_EQ(PickLanguage({"it_IT", "de_DE"}, tables, "EN"), "IT");
    EXPECT_EQ(PickLanguage({"ja_JP", "C"}, tables, "EN"), "EN");
    EXPECT_EQ(PickLanguage({}, tables, "EN"), "EN");
    EXPECT_EQ(PickLanguage({"es_ES"}, {"EN"}, "EN"), "EN") << "no table for it";
}

// The first three rows pin the precedence: LC_ALL beats LC_MESSAGES, which beats LANG.
TEST(LocaleTest, TheEnvironmentGivesTheSystemsLocale) {
    const std::vector<std::string> tables = {"EN", "DE", "ES", "FR", "IT", "NL", "PT"};
    const struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* language;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "DE"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "FR"},
        {"it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "IT"},
        {nullptr, nullptr, "ja_JP.UTF-8", "EN"},
        {nullptr, nullptr, "C", "EN"},
        {nullptr, nullptr, nullptr, "EN"},
    };
    // GNU gettext lets LANGUAGE outrank the other variables, so a value from the machine running
    // the test could otherwise decide the result.
    const ScopedEnv language("LANGUAGE", nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang != nullptr ? c.lang : "(none)");
        const ScopedEnv all("LC_ALL", c.lc_all);
        const ScopedEnv messages("LC_MESSAGES", c.lc_messages);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(PickLanguage(SystemLocales(), tables, "EN"), c.language);
    }
}

} // namespace
} // namespace mv
