// Where the program finds its assets: a folder named on purpose wins, then the program's own
// places, the build folder's "assets" beside it and the install tree's share/deathmode.
#include "app/AssetsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// DEATHMODE_ASSETS as a case sets it (the tests run with it set), put back afterwards.
class AssetsVariable {
  public:
    // The old value is copied into a string, because the pointer from getenv may not survive the
    // setenv below. Without a value the variable is removed, not set to an empty text.
    explicit AssetsVariable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv("DEATHMODE_ASSETS")) old_ = old;
        if (value)
            ::setenv("DEATHMODE_ASSETS", value->c_str(), 1);
        else
            ::unsetenv("DEATHMODE_ASSETS");
    }
    ~AssetsVariable() {
        if (old_)
            ::setenv("DEATHMODE_ASSETS", old_->c_str(), 1);
        else
            ::unsetenv("DEATHMODE_ASSETS");
    }

  private:
    // Empty when the variable was not set before, so the destructor knows to unset it rather than
    // restore an empty text.
    std::optional<std::string> old_;
};

TEST(AssetsFolderTest, NamedFoldersWinThenBesideTheProgramThenTheInstallTree) {
    // prefix/bin holds the program; each case makes some of these assets folders.
    enum Place { Beside, Installed, Named, Variable };
    // `made` lists the folders that exist on disk, while `commandLine` and `variable` say which
    // ones are named to the lookup. Keeping them apart lets a case name a folder that was never
    // made.
    struct Case {
        std::string name;
        std::vector<Place> made;
        bool commandLine = false;
        bool variable = false;
        std::optional<Place> found;  // none: an error
        std::string error;
    };
    const std::vector<Case> cases = {
        {"only the install tree", {Installed}, false, false, Installed, ""},
        {"only beside the program", {Beside}, false, false, Beside, ""},
        {"both: the build folder's own first", {Beside, Installed}, false, false, Beside, ""},
        {"none", {}, false, false, std::nullopt, "no assets folder found in "},
        {"--assets over everything", {Beside, Installed, Named, Variable}, true, true, Named, ""},
        {"the variable over the program's places", {Beside, Installed, Variable}, false, true, Variable, ""},
        {"--assets that is not one",
         {Beside, Installed},
         true,
         false,
         std::nullopt,
         "not an assets folder (it has no scenes folder)"},
        {"a variable that is not one", {Beside, Installed}, false, true, std::nullopt, "DEATHMODE_ASSETS="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempFolder root("assets-lookup");
        const fs::path bin = root.path() / "prefix" / "bin";
        fs::create_directories(bin);
        // Indexed by Place, so the order here must stay that of the enum: Beside is 0, Installed
        // 1, Named 2, Variable 3.
        const std::vector<fs::path> places = {bin / "assets", root.path() / "prefix" / "share" / "deathmode",
                                              root.path() / "named", root.path() / "variable"};
        // The scenes folder inside is what makes a folder count as an assets folder; it can be
        // empty.
        for (Place p : c.made) fs::create_directories(places[p] / "scenes");
        // Declared after `root`, so the variable is put back before the case's folders go.
        const AssetsVariable variable(c.variable ? std::optional(places[Variable].string()) : std::nullopt);
        const AssetsFolder found =
            findAssetsFolder(c.commandLine ? std::optional(places[Named]) : std::nullopt, bin);
        if (c.found) {
            EXPECT_EQ(found.error, "");
            // Both sides are made canonical, so a path that reaches the same folder through a link
            // or a ".." still matches.
            EXPECT_EQ(fs::weakly_canonical(found.path), fs::weakly_canonical(places[*c.found]));
        } else {
            EXPECT_TRUE(found.path.empty());
            // Only a part of the message is looked for, since the whole one may hold this run's
            // temporary paths.
            EXPECT_NE(found.error.find(c.error), std::string::npos) << found.error;
        }
    }
}

// Nothing is made under the root, so both places fail. The install place is worked out from the
// program folder's parent: for root/bin it is root/share/deathmode. Here the message is compared
// whole, so its order and wording are fixed too.
TEST(AssetsFolderTest, NoneFoundNamesBothPlacesAndTheWaysToGiveOne) {
    const test::TempFolder root("assets-lookup");
    const AssetsVariable variable(std::nullopt);
    const AssetsFolder found = findAssetsFolder(std::nullopt, root.path() / "bin");
    const std::string expected = "no assets folder found in " + (root.path() / "bin" / "assets").string() +
                                 " or " + (root.path() / "share" / "deathmode").string() +
                                 ": give --assets DIR or set DEATHMODE_ASSETS";
    EXPECT_EQ(found.error, expected);
}

}  // namespace
}  // namespace app
