// What every store does in memory, whichever kind it is.
#include "prefs_test_support.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

namespace mv::prefs_test {
namespace {

// Runs one set of expectations against both the in-memory store and the SQLite store, so the two
// behave alike through the shared interface. SetUp builds the kind named by the test parameter,
// and the tests then set, read and list keys through prefs_. They cover typing, replacement,
// ordering, NaN and repeated saves; nothing here reopens a store.
enum class StoreKind { Memory, Sqlite };

class PrefsStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Memory) {
            prefs_ = MakeMemoryPrefs();
        } else {
            std::string error;
            prefs_ = OpenSqlitePrefs(dir_.File("prefs.sqlite"), log_.Sink(), &error);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests use prefs_
        // without checking it.
        ASSERT_NE(prefs_, nullptr);
    }

    TempDir dir_;
    LogLines log_;
    // Declared last and so destroyed first: the store may hold the sink, which points into log_,
    // and its file lies in dir_.
    std::unique_ptr<IEnginePrefs> prefs_;
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_P(PrefsStoreTest, MissingKeyReadsAsZeroOfEveryType) {
    EXPECT_FALSE(prefs_->HasKey("volume"));
    EXPECT_EQ(prefs_->GetInt("volume"), 0);
    // The bits are compared so that -0 would not pass as the zero for a missing key.
    EXPECT_EQ(Bits(prefs_->GetFloat("volume")), Bits(0.0f));
    EXPECT_EQ(prefs_->GetString("volume"), "");
    EXPECT_TRUE(prefs_->Entries().empty());
}

struct TypedCase {
    const char* name;
    std::function<void(IPrefs&)> set;
    PrefType type;
    int32_t i;
    float f;
    const char* s;
};

// Reads never convert: the text "7" gives 0 as an int. A zero int or an empty text looks like a
// missing key to the getters, so HasKey and the entry's type tell them apart. All cases use the
// key k, and one entry must remain after every change of type.
TEST_P(PrefsStoreTest, KeyReadsOnlyAsTheTypeItWasSetWith) {
    const TypedCase cases[] = {
        {"int", [](IPrefs& p) { p.SetInt("k", -42); }, PrefType::Int, -42, 0.0f, ""},
        {"float", [](IPrefs& p) { p.SetFloat("k", 2.5f); }, PrefType::Float, 0, 2.5f, ""},
        {"text", [](IPrefs& p) { p.SetString("k", "7"); }, PrefType::Text, 0, 0.0f, "7"},
        {"empty text", [](IPrefs& p) { p.SetString("k", ""); }, PrefType::Text, 0, 0.0f, ""},
        {"zero int", [](IPrefs& p) { p.SetInt("k", 0); }, PrefType::Int, 0, 0.0f, ""},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*prefs_);
        EXPECT_TRUE(prefs_->HasKey("k"));
        EXPECT_EQ(prefs_->GetInt("k"), c.i);
        EXPECT_EQ(Bits(prefs_->GetFloat("k")), Bits(c.f));
        EXPECT_EQ(prefs_->GetString("k"), c.s);
        const auto entries = prefs_->Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.type);
    }
}

// The old value must be gone once the type changes, not merely hidden behind the new one, hence
// the check for a single entry.
TEST_P(PrefsStoreTest, SettingAnotherTypeReplacesTheKey) {
    prefs_->SetInt("k", 5);
    prefs_->SetFloat("k", 1.5f);
    EXPECT_EQ(prefs_->GetInt("k"), 0);
    EXPECT_EQ(prefs_->GetFloat("k"), 1.5f);
    prefs_->SetString("k", "x");
    EXPECT_EQ(Bits(prefs_->GetFloat("k")), Bits(0.0f));
    EXPECT_EQ(prefs_->GetString("k"), "x");
    prefs_->SetInt("k", 9);
    EXPECT_EQ(prefs_->GetString("k"), "");
    const auto entries = prefs_->Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, PrefType::Int);
    EXPECT_EQ(entries[0].i, 9);
}

TEST_P(PrefsStoreTest, KeysAreCaseSensitiveAndEntriesSortByBytes) {
    // The explicit length keeps the NUL inside the key; built from a plain literal, the string
    // would end at "n".
    const std::string keys[] = {"b", "a", "B", "a\t", "", "\xc3\xa9", std::string("n\0ul", 4)};
    for (const std::string& key : keys) {
        prefs_->SetString(key, "v:" + key);
    }
    // Bytes compare as unsigned, so 0xc3 sorts after every ASCII letter; as signed chars it would
    // come first. A prefix sorts before the longer key, as "a" does before "a\t".
    const std::string sorted[] = {"", "B", "a", "a\t", "b", std::string("n\0ul", 4), "\xc3\xa9"};
    const auto entries = prefs_->Entries();
    ASSERT_EQ(entries.size(), std::size(sorted));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].key, sorted[i]) << i;
        EXPECT_EQ(entries[i].s, "v:" + sorted[i]) << i;
    }
    EXPECT_FALSE(prefs_->HasKey("A"));
    // Finding "n" would mean that the key was cut at its NUL.
    EXPECT_FALSE(prefs_->HasKey("n"));
}

// Setting NaN is ignored: an existing key keeps its value, a new key is not created, and a later
// save still succeeds.
TEST_P(PrefsStoreTest, NanLeavesTheKeyAsItWas) {
    prefs_->SetFloat("gamma", 1.25f);
    prefs_->SetFloat("gamma", std::numeric_limits<float>::quiet_NaN());
    prefs_->SetFloat("fresh", -std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prefs_->GetFloat("gamma"), 1.25f);
    EXPECT_FALSE(prefs_->HasKey("fresh"));
    EXPECT_TRUE(prefs_->Save());
}

TEST_P(PrefsStoreTest, SaveKeepsValuesReadable) {
    prefs_->SetInt("a", 1);
    prefs_->SetString("b", "two");
    EXPECT_TRUE(prefs_->Save());
    // The second save has nothing new to write and must succeed as well.
    EXPECT_TRUE(prefs_->Save());
    EXPECT_EQ(prefs_->GetInt("a"), 1);
    EXPECT_EQ(prefs_->GetString("b"), "two");
    EXPECT_TRUE(log_.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite),
                         [](const ::testing::TestParamInfo<StoreKind>& param_info) {
                             // Names the variants in test output, where they would otherwise be
                             // numbered 0 and 1.
                             return param_info.param == StoreKind::Memory ? "Memory" : "Sqlite";
                         });

TEST(MemoryPrefsTest, HasNoPath) { EXPECT_EQ(MakeMemoryPrefs()->Path(), ""); }

TEST(PrefTypeTest, NamesParseBack) {
    for (PrefType type : {PrefType::Int, PrefType::Float, PrefType::Text}) {
        EXPECT_EQ(ParsePrefType(PrefTypeName(type)), type);
    }
    // Names match whole and with their case, so "Int" and "int " with a trailing space are both
    // refused.
    for (const char* name : {"", "Int", "integer", "string", "int "}) {
        EXPECT_EQ(ParsePrefType(name), std::nullopt) << name;
    }
}

} // namespace
} // namespace mv::prefs_test
