#pragma once
// Runs one of the repository's scenario scripts through the real executable's entry
// point, headless, on a fresh save of its own.
#include <sstream>
#include <string>

#include "app/Game.h"
#include "support/TempFolder.h"

namespace test {

struct ScenarioResult {
    int status = -1;
    std::string out, err;
};

inline ScenarioResult runRepositoryScenario(const std::string& name) {
    const TempFolder save("scenario");
    const std::string source = DEATHMODE_SOURCE_DIR;
    const std::string assets = source + "/assets";
    const std::string script = source + "/scenarios/" + name + ".txt";
    const std::string prefs = (save.path() / "prefs.sqlite").string();
    const char* args[] = {"--headless",  "--assets", assets.c_str(), "--prefs",
                          prefs.c_str(), "--script", script.c_str()};
    std::ostringstream out, err;
    ScenarioResult result;
    result.status = app::runMain(args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace test
