// The guns as data: the shipped file, and how a broken file is told apart from a good one.
#include "platform/fps/WeaponData.h"

#include <gtest/gtest.h>

namespace {

using fps::WeaponTable;

// Turns the outcome of a parse into text the tests can compare: the message of the WeaponDataError
// thrown, or "(loaded)" if nothing was thrown. An exception of another type is not caught here, so
// it fails the test that called.
std::string errorOf(std::string_view text) {
    try {
        // The first argument names the source in messages; the expected texts below therefore
        // begin with "weapons.json" though no file is opened.
        WeaponTable::fromText("weapons.json", text);
    } catch (const fps::WeaponDataError& e) {
        return e.what();
    }
    // No expected error equals or begins with this, so a broken text that loads after all shows up
    // as a mismatch instead of passing.
    return "(loaded)";
}

TEST(WeaponDataTest, TheShippedFileHasTheMenusFourteenGunsInItsOrder) {
    // The source folder is compiled in, so the test finds the file whatever directory it is run
    // from.
    const WeaponTable table = WeaponTable::fromFile(std::string(DEATHMODE_SOURCE_DIR) + "/assets/weapons.json");
    // An ASSERT, since the lines below dereference gun(i), which is null for an index outside the
    // table.
    ASSERT_EQ(table.size(), 14u);
    EXPECT_EQ(table.gun(0)->name, "Pistol");
    EXPECT_EQ(table.gun(5)->name, "Shotgun");
    EXPECT_GT(table.gun(5)->pellets, 1);
    EXPECT_TRUE(table.gun(9)->scoped);
    EXPECT_TRUE(table.gun(9)->fpWhenZoomed);
    EXPECT_EQ(table.gun(12)->name, "Minigun");
    EXPECT_EQ(table.gun(0)->weaponClass, fps::WeaponClass::Pistol);
    EXPECT_EQ(table.gun(5)->weaponClass, fps::WeaponClass::Shotgun);
    EXPECT_EQ(table.gun(9)->weaponClass, fps::WeaponClass::Sniper);
    EXPECT_EQ(table.gun(12)->weaponClass, fps::WeaponClass::Minigun);
    EXPECT_EQ(table.gun(13)->name, "Scout Rifle");
    EXPECT_EQ(table.gun(13)->price, 22000);
    EXPECT_TRUE(table.gun(13)->finish.has_value()) << "the gun added by data alone wears its own finish";
    EXPECT_FALSE(table.gun(12)->finish.has_value());
    // With 14 guns the valid indices run from 0 to 13, so 14 is the first one past the end. Both
    // sides out of range give null and do not throw.
    EXPECT_EQ(table.gun(14), nullptr);
    EXPECT_EQ(table.gun(-1), nullptr);
}

TEST(WeaponDataTest, AMissingFieldKeepsItsDefault) {
    const WeaponTable table = WeaponTable::fromText("w.json", R"({"guns": [{"name": "Stub", "damage": 7}]})");
    EXPECT_EQ(table.gun(0)->name, "Stub");
    EXPECT_FLOAT_EQ(table.gun(0)->damage, 7);
    // Compared with a default-built WeaponStats and not a literal, so changing the default clip
    // size does not break this test.
    EXPECT_EQ(table.gun(0)->clipSize, fps::WeaponStats{}.clipSize);
}

TEST(WeaponDataTest, ABrokenFileNamesTheFileThePlaceAndTheFault) {
    // One broken text and the whole message it must give. An empty error marks a syntax error, of
    // which only the start of the message is checked.
    struct Case {
        std::string_view text, error;
    };
    // The first case puts its fault in the second gun, behind a good one, so guns[1] shows that
    // the place is counted from 0 and follows the gun at fault.
    const std::vector<Case> cases = {
        {R"({"guns": [{"damage": 1}, {"clipSize": 0}]})",
         "weapons.json: guns[1].clipSize: expected a whole number of at least 1, found number 0"},
        {R"({"guns": [{"fireRate": 0}]})", "weapons.json: guns[0].fireRate: expected a number above 0, found number 0"},
        {R"({"guns": [{"damage": -5}]})",
         "weapons.json: guns[0].damage: expected a number of at least 0, found number -5"},
        {R"({"guns": [{"pellets": 2.5}]})", "weapons.json: guns[0].pellets: expected a whole number, found number 2.5"},
        {R"({"guns": [{"scoped": "yes"}]})", R"(weapons.json: guns[0].scoped: expected true or false, found string "yes")"},
        {R"({"guns": [{"rnage": 10}]})", "weapons.json: guns[0].rnage: no such gun field"},
        {R"({"guns": [{"price": -1}]})", "weapons.json: guns[0].price: expected a whole number of at least 0, found number -1"},
        {R"({"guns": [{"finish": [1, 0.5, 2]}]})",
         "weapons.json: guns[0].finish: expected a colour [r, g, b] or [r, g, b, a] from 0 to 1, found list [1,0.5,2]"},
        {R"({"guns": [{"cardColor": "red"}]})",
         R"(weapons.json: guns[0].cardColor: expected a colour [r, g, b] or [r, g, b, a] from 0 to 1, found string "red")"},
        {R"({"guns": [{"fireSound": "../../secret"}]})",
         R"(weapons.json: guns[0].fireSound: expected a sound's clip name (letters, digits, '_' and '-'), found string "../../secret")"},
        {R"({"guns": [{"emptySound": 3}]})",
         R"(weapons.json: guns[0].emptySound: expected a sound's clip name (letters, digits, '_' and '-'), found number 3)"},
        {R"({"guns": [{"name": ""}]})", R"(weapons.json: guns[0].name: expected the gun's name, found string "")"},
        {R"({"guns": [{"class": "bazooka"}]})",
         R"(weapons.json: guns[0].class: expected a gun class (pistol, revolver, smg, rifle, shotgun, sniper, machinegun, minigun), found string "bazooka")"},
        {R"({"guns": [7]})", "weapons.json: guns[0]: expected a gun (an object), found number 7"},
        {R"({"guns": []})", "weapons.json: guns: the list has no gun"},
        {R"({"guns": {"name": "X"}})", R"(weapons.json: guns: expected a list of guns, found object {"name":"X"})"},
        {R"({"gun": []})", R"(weapons.json: gun: unknown key (a weapon file has only "guns"))"},
        {R"({})", R"(weapons.json: no "guns" list)"},
        {R"({"guns": [{"damage": 1},]})", ""},  // a syntax error: the place is the line and column
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.text);
        if (c.error.empty())
            EXPECT_TRUE(error.starts_with("weapons.json: line 1, column")) << error;
        else
            EXPECT_EQ(error, c.error) << c.text;
    }
    // 1e40 is valid JSON and fits a double, but lies beyond the largest float, about 3.4e38, so it
    // is refused and not stored as infinity.
    EXPECT_EQ(errorOf(R"({"guns": [{"damage": 1e40}]})"),
              "weapons.json: guns[0].damage: expected a number, found number 1e+40");
}

// Only the exception type is checked here, not its wording.
TEST(WeaponDataTest, AnUnreadableFileSaysSo) {
    EXPECT_THROW(WeaponTable::fromFile("/nonexistent/weapons.json"), fps::WeaponDataError);
}

}  // namespace
