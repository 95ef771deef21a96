/*
 * Settles on one assets folder by testing candidates in a fixed order for a scenes folder inside;
 * a folder named by option or environment that fails the test ends the search with an error
 * instead of falling through to the next place.
 */
#include "app/AssetsFolder.h"

#include <array>
#include <cstdlib>

#ifndef DEATHMODE_INSTALLED_ASSETS
#define DEATHMODE_INSTALLED_ASSETS "../share/deathmode"
#endif

namespace app {
namespace {

// An assets folder has a scenes folder; anything else is a wrong path.
bool looksLikeAssets(const std::filesystem::path& dir) {
    // The error_code overload makes a missing or unreadable path count as false rather than throw.
    std::error_code ec;
    return std::filesystem::is_directory(dir / "scenes", ec);
}

std::filesystem::path thisProgramFolder() {
    std::error_code ec;
    // The link names the running executable, so the answer does not depend on the working
    // directory; a failed read gives an empty path.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine) {
    return findAssetsFolder(fromCommandLine, thisProgramFolder());
}

AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine,
                              const std::filesystem::path& programFolder) {
    constexpr const char* kNotAssets = ": not an assets folder (it has no scenes folder)";
    if (fromCommandLine) {
        if (looksLikeAssets(*fromCommandLine)) return {*fromCommandLine, {}};
        return {{}, "--assets " + fromCommandLine->string() + kNotAssets};
    }
    // A variable set to an empty text counts as not set.
    if (const char* env = std::getenv("DEATHMODE_ASSETS"); env && *env) {
        if (looksLikeAssets(env)) return {env, {}};
        return {{}, std::string("DEATHMODE_ASSETS=") + env + kNotAssets};
    }
    if (programFolder.empty())
        return {{},
                "no assets folder found (this program cannot tell where it is): give --assets DIR or "
                "set DEATHMODE_ASSETS"};
    // The ".." is folded as text: a program in /opt/bin looks in /opt/bin/assets, then in
    // /opt/share/deathmode by default.
    const std::array<std::filesystem::path, 2> places = {
        programFolder / "assets", (programFolder / DEATHMODE_INSTALLED_ASSETS).lexically_normal()};
    for (const auto& place : places)
        if (looksLikeAssets(place)) return {place, {}};
    return {{},
            "no assets folder found in " + places[0].string() + " or " + places[1].string() +
                ": give --assets DIR or set DEATHMODE_ASSETS"};
}

}  // namespace app
