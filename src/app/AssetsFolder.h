#pragma once
// Where the game's assets (scenes/, prefabs/, sounds/, settings.json) are found:
// --assets DIR, else $DEATHMODE_ASSETS, else "assets" beside the program, else the
// source tree's assets folder this program was built from.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

struct AssetsFolder {
    std::filesystem::path path;
    std::string error;  // why none could be used; empty when `path` is good
};

AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine);

}  // namespace app
