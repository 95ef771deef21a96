// Settings read from a file over their declared defaults; bad files and values keep the defaults
// and say what was wrong.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Settings.h"

namespace {
using engine::Setting;
using engine::Settings;

// Loads JSON text into Settings against a small table of declared settings, then reads the values
// back through the typed constants. Loading returns a list of problems, and a value that is
// missing or rejected leaves its declared default in place. A parameterized test runs the bad
// inputs, each expected to give a single message. The remaining tests cover a partly good file, a
// missing file and settings held by an engine.
constexpr Setting<std::string_view> kPage{"page", "https://default.example/", "a page"};
constexpr Setting<bool> kTest{"ads.isTest", false, "test switch"};
constexpr Setting<int> kCount{"ads.count", 3, "a count"};
constexpr Setting<float> kRate{"rate", 0.5f, "a rate"};
// Each typed setting converts to a SettingInfo, so settings of different types fit in one list. A
// key missing from this list is reported as not being a setting, so a new constant has to be added
// here too.
constexpr std::array<engine::SettingInfo, 4> kDeclared{kPage, kTest, kCount, kRate};

TEST(SettingsTest, FileValuesOverrideDefaultsAndNestedObjectsNameDottedKeys) {
    Settings s;
    // The nested "ads" object supplies "ads.isTest" and "ads.count": the names on the way down are
    // joined with dots.
    auto problems = s.loadText(R"({"page": "https://file.example/", "ads": {"isTest": true, "count": 7},
                                   "rate": 2})",
                               "settings.json", kDeclared, nullptr);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.get(kPage), "https://file.example/");
    EXPECT_TRUE(s.get(kTest));
    EXPECT_EQ(s.get(kCount), 7);
    EXPECT_FLOAT_EQ(s.get(kRate), 2.f) << "a whole number is a fine value for a number setting";
}

// Holds bare pointers, so the texts must outlive the test run; string literals and the
// namespace-scope kDeepNesting do.
struct BadCase {
    const char* text;
    const char* problem;  // a part of the one message expected
};

// 10,000 objects inside each other: {"a":{"a":...}}
const std::string kDeepNesting = [] {
    std::string text;
    // Each level opens with five characters, so 100 levels fill columns 1 to 500 and the first one
    // too many starts at column 501, the place named in the expected message.
    for (int i = 0; i < 10000; ++i) text += "{\"a\":";
    return text + "1" + std::string(10000, '}');
}();

class SettingsBadInputTest : public testing::TestWithParam<BadCase> {};

TEST_P(SettingsBadInputTest, IsReportedWithFileAndPlaceAndDefaultsStay) {
    engine::Log log;
    log.setQuiet(true);
    Settings s;
    auto problems = s.loadText(GetParam().text, "settings.json", kDeclared, &log);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("settings.json: "), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(GetParam().problem), std::string::npos) << problems[0];
    // The returned problem and the logged line carry the same text, and a quiet log still records
    // it.
    EXPECT_TRUE(log.contains(problems[0]));
    EXPECT_EQ(s.get(kPage), "https://default.example/");
    EXPECT_FALSE(s.get(kTest));
    EXPECT_EQ(s.get(kCount), 3);
}

// The numbers sit just past different limits. 1e400 overflows a double and fails while reading,
// whereas 1e300 fits a double but not a float, so only the setting rejects it. 9999999999 exceeds
// a 32-bit int, and 18446744073709551615 is the largest unsigned 64-bit value, beyond any signed
// one. The first case breaks off after nine characters, hence column 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBadInputTest,
    testing::Values(
        BadCase{R"({"page": )", "line 1, column 10: syntax error"},
        BadCase{R"([1, 2])", "must be a JSON object"},
        // Caught by every JSON reader of the game, before the parser or the walk could abort.
        BadCase{"{\"rate\":\n 1e400}", "line 2, column 2: number 1e400 is beyond the range of a double"},
        BadCase{kDeepNesting.c_str(), "line 1, column 501: nested more than 100 levels deep"},
        BadCase{R"({"rate": 1e300})", "'rate' should be a number"},
        BadCase{R"({"paeg": "https://x.example/"})", "'paeg' is not a setting"},
        BadCase{R"({"ads": {"isTest": "yes"}})", "'ads.isTest' should be true or false, found \"yes\""},
        BadCase{R"({"ads": {"count": 2.5}})", "'ads.count' should be a whole number"},
        BadCase{R"({"ads": {"count": 9999999999}})", "'ads.count' should be a whole number"},
        BadCase{R"({"ads": {"count": 18446744073709551615}})", "'ads.count' should be a whole number"},
        BadCase{R"({"page": 12})", "'page' should be a text"}));

TEST(SettingsTest, OneBadValueKeepsTheGoodOnes) {
    Settings s;
    // The number 1 is not accepted as true. Only that key falls back to its default, and the
    // problem is returned even with no log given.
    auto problems = s.loadText(R"({"page": "https://file.example/", "ads": {"isTest": 1}})", "s.json",
                               kDeclared, nullptr);
    EXPECT_EQ(problems.size(), 1u);
    EXPECT_EQ(s.get(kPage), "https://file.example/");
    EXPECT_FALSE(s.get(kTest));
}

TEST(SettingsTest, MissingFileKeepsDefaultsQuietly) {
    Settings s;
    // A missing file, here even a missing folder, is a normal state and not a problem to report.
    auto problems = s.loadFile(std::filesystem::temp_directory_path() / "no-such-dir-xyz" / "settings.json",
                               kDeclared, nullptr);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.get(kCount), 3);
}

TEST(SettingsTest, EngineWithoutSettingsGivesDefaultsAndWithThemTheLoadedValues) {
    engine::Engine e({.quietLog = true});
    EXPECT_EQ(Settings::of(e).get(kPage), "https://default.example/");
    auto& loaded = e.addSystem(std::make_unique<Settings>());
    // Loaded after the engine has taken ownership, so the next lookup must find this very object
    // and no longer the plain defaults.
    loaded.loadText(R"({"page": "https://file.example/"})", "s.json", kDeclared, nullptr);
    EXPECT_EQ(Settings::of(e).get(kPage), "https://file.example/");
}

}  // namespace
