#pragma once
// Where the game's assets (scenes/, prefabs/, sounds/, settings.json) are found. A folder
// named on purpose wins: --assets DIR, else $DEATHMODE_ASSETS. Otherwise the program looks
// where it was put: "assets" beside it (a build folder links the source tree's there), else
// the install tree's assets folder from it (bin/deathmode, share/deathmode/ by default).
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AssetsFolder {
    std::filesystem::path path;
    std::string error;  // why none could be used; empty when `path` is good
};

AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine);

// The same search from a given program folder (the one /proc/self/exe is in, for the game).
AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine,
                              const std::filesystem::path& programFolder);

}  // namespace app
