// The mode table: the saved "Mode" numbers keep their meanings, a broken file is refused naming
// its place, and modes are found by name or number.
#include "game/common/GameMode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Scene.h"
#include "support/GameModes.h"

namespace {
namespace keys = game::keys;

// Holds the mode table to its contract from two sides. The lookups and per-mode rules are checked
// on the table that the test support hands out, against expected rows written here as literals.
// Refusals are checked on small JSON texts, which the two string helpers build and
// ModeTable::fromText parses. In an expected row, a null key pointer means the mode has no such
// saved key, and an empty optional means the rule is absent.
struct SavedModeCase {
    int mode;
    const char* name;
    int map;
    const game::IntKey* level;
    const game::IntKey* unlock;
    std::optional<int> wrapAfter;
    bool deathFails, headShotsPay;
    std::optional<float> wait;
};

// Saves hold these numbers: each keeps its map, its keys and its rules.
TEST(GameModeTest, TheSavedModeNumbersKeepTheirMeanings) {
    // The map alone does not identify a mode: 0 and 4 both use map 2. Mode 4 has level keys but no
    // wrap, unlike 1 and 3, which wrap after 9.
    const SavedModeCase cases[] = {
        {0, "tdm", 2, nullptr, nullptr, std::nullopt, false, false, 9.f},
        {1, "sand-city", 0, &keys::kLevel, &keys::kLockSandCityLevel, 9, true, true, std::nullopt},
        {2, "survival", 3, nullptr, nullptr, std::nullopt, false, true, std::nullopt},
        {3, "tunnel", 1, &keys::kTunnelLevel, &keys::kLockTunnelLevel, 9, true, true, std::nullopt},
        {4, "shipment", 2, &keys::kShipmentLevel, &keys::kLockShipmentLevel, std::nullopt, true, true,
         std::nullopt},
    };
    for (const SavedModeCase& c : cases) {
        const game::ModeInfo& m = test::gameMode(c.mode);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.mapIndex, c.map) << c.name;
        // Compares addresses, so the mode must hand back the very key object from game::keys, or
        // null where it has no levels; an equal copy would fail.
        EXPECT_EQ(m.levelKey(), c.level) << c.name;
        EXPECT_EQ(m.unlockKey(), c.unlock) << c.name;
        // A mode without levels and one with levels that never wrap both give an empty optional
        // here; the key checks above tell them apart.
        EXPECT_EQ(m.levels ? m.levels->wrapAfter : std::nullopt, c.wrapAfter) << c.name;
        EXPECT_EQ(m.deathFailsMission, c.deathFails) << c.name;
        EXPECT_EQ(m.headShotsPay, c.headShotsPay) << c.name;
        // An empty optional equals only another empty one, so a wait of 0 would not pass for no
        // wait.
        EXPECT_EQ(m.waitBeforePlay, c.wait) << c.name;
    }
    EXPECT_TRUE(test::gameMode(2).zeroCounters) << "survival starts from zeroed counters";
}

TEST(GameModeTest, AModeIsFoundByItsNameOrItsNumber) {
    const game::ModeTable& modes = test::gameModes();
    // Equal pointers mean that both lookups reach the same entry, not just entries that look
    // alike.
    EXPECT_EQ(modes.find("tunnel"), modes.find(3));
    EXPECT_EQ(modes.find("3"), modes.find(3));
    // Names match exactly, including case, spaces and the hyphen, and a number must take up the
    // whole text: "3x" does not find mode 3.
    for (const char* unknown : {"", "Tunnel", "tunnel ", "3x", "-1", "sand city"})
        EXPECT_EQ(modes.find(unknown), nullptr) << "'" << unknown << "'";
    // A number that no mode has gives null; it does not throw.
    EXPECT_EQ(modes.find(-1), nullptr);
    EXPECT_EQ(modes.find(999), nullptr);
}

// One good row, so that each case breaks one thing.
std::string table(const std::string& row) {
    // The row text goes in as it is, so two rows joined with a comma make a table of two modes.
    return R"({"modes": [)" + row + "]}";
}
// The extra text lands after the last member, so it must be empty or start with a comma. It can
// only add members; the cases that need one missing or changed spell out their whole row.
std::string mode(const std::string& extra, const std::string& name = "arena", int number = 7) {
    return R"({"mode": )" + std::to_string(number) + R"(, "name": ")" + name +
           R"(", "title": "arena", "map": 1,)" +
           R"( "ending": {"over": ["MissionCompletedPanel"]}, "autoplay": {"timeLimit": 60, "plan": "hunt"},)" +
           R"( "balance": {"finished": "won"})" + extra + "}";
}

TEST(GameModeTest, ABrokenTableIsRefusedNamingTheFileAndThePlace) {
    // The unbroken row has to load first, otherwise a case below could be refused for a fault in
    // the shared row instead of its own.
    EXPECT_NO_THROW(game::ModeTable::fromText("modes.json", table(mode(""))));
    // Each pair is a text and a part of the message it must cause. Places count from zero: in the
    // two-row tables the clash is reported at modes[1], the later row, and in "show" the number 3
    // is element 1. A lone "{" ends after one character, hence column 2. A name made of digits is
    // refused, as lookup by text also accepts numbers.
    const std::pair<std::string, std::string> cases[] = {
        {"{", "modes.json: line 1, column 2"},
        {R"({"modes": []})", "modes.json: no modes"},
        {table(mode("") + "," + mode("", "arena", 8)),
         "modes.json: modes[1].name: a second mode named \"arena\""},
        {table(mode("") + "," + mode("", "yard", 7)), "modes.json: modes[1].mode: a second mode 7"},
        {table(mode("", "Sand City")), "modes[0].name: \"Sand City\" is no mode word"},
        {table(mode("", "12")), "modes[0].name: \"12\" is no mode word"},
        {table(
             mode(R"(, "levels": {"objects": "Levels", "key": "Levle", "unlockKey": "LockSandCityLevel"})")),
         "modes[0].levels.key: \"Levle\" is not a saved key of a mode's levels"},
        {table(mode(R"(, "levels": {"objects": "Levels", "key": "Level", "unlockKey": "Level"})")),
         "modes[0].levels.unlockKey: the unlock key must differ"},
        {table(mode(R"(, "show": ["TDM", 3])")),
         "modes[0].show[1]: expected the name of a mission controller's object"},
        {table(mode(R"(, "waitBeforePlay": -1)")), "modes[0].waitBeforePlay: expected 0"},
        {table(mode(R"(, "headShotPay": false)")), "modes[0].headShotPay: not a key of this object"},
        {table(R"({"mode": 7, "name": "arena", "title": "arena", "map": 1,
                   "ending": {"won": ["TdmWinTag"]}, "autoplay": {"timeLimit": 60, "plan": "hunt"},
                   "balance": {"finished": "won"}})"),
         "modes[0].ending: \"over\" needs the objects that show the result"},
        {table(R"({"mode": 7, "name": "arena", "title": "arena", "map": 1,
                   "ending": {"over": ["TdmResultPanel"]}, "autoplay": {"timeLimit": 60, "plan": "camp"},
                   "balance": {"finished": "won"}})"),
         "modes[0].autoplay.plan: expected \"hunt\", \"defend\", found \"camp\""},
        {table(R"({"mode": 7, "name": "arena", "title": "arena", "map": 1,
                   "ending": {"over": ["TdmResultPanel"]}, "autoplay": {"plan": "hunt"},
                   "balance": {"finished": "won"}})"),
         "modes[0].autoplay: missing \"timeLimit\""},
        {table(R"({"mode": 7, "name": "arena", "title": "arena",
                   "ending": {"over": ["TdmResultPanel"]}, "autoplay": {"timeLimit": 60, "plan": "hunt"},
                   "balance": {"finished": "won"}})"),
         "modes[0]: missing \"map\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            game::ModeTable::fromText("modes.json", text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const engine::SceneError& e) {
            // Looks for the expected part anywhere in the message, so a case may leave out the
            // file name or the end of the sentence.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
