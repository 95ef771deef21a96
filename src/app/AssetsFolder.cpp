/*
 * Picks the folder the game loads its assets from by trying the command line, the environment, the
 * program's own folder and the built-in source path in turn, and returns either a path or an error
 * text.
 */
#include "app/AssetsFolder.h"

#include <cstdlib>

namespace app {
namespace {

// An assets folder has a scenes folder; anything else is a wrong path.
bool looksLikeAssets(const std::filesystem::path& dir) {
    // With an error code, an unreadable or missing path counts as "not assets" instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_directory(dir / "scenes", ec);
}

std::filesystem::path programFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

AssetsFolder findAssetsFolder(const std::optional<std::filesystem::path>& fromCommandLine) {
    // A folder named explicitly but unusable ends the search with an error, so a typo never
    // silently picks another folder.
    if (fromCommandLine) {
        if (looksLikeAssets(*fromCommandLine)) return {*fromCommandLine, {}};
        return {{},
                "--assets " + fromCommandLine->string() + ": not an assets folder (it has no scenes folder)"};
    }
    if (const char* env = std::getenv("DEATHMODE_ASSETS"); env && *env) {
        if (looksLikeAssets(env)) return {env, {}};
        return {{},
                std::string("DEATHMODE_ASSETS=") + env + ": not an assets folder (it has no scenes folder)"};
    }
    // An empty program folder would make this the relative path "assets", looked up in the working
    // directory, hence the emptiness test.
    if (const auto beside = programFolder() / "assets"; !programFolder().empty() && looksLikeAssets(beside))
        return {beside, {}};
#ifdef DEATHMODE_SOURCE_ASSETS
    if (looksLikeAssets(DEATHMODE_SOURCE_ASSETS)) return {DEATHMODE_SOURCE_ASSETS, {}};
#endif
    return {{}, "no assets folder found: give --assets DIR or set DEATHMODE_ASSETS"};
}

}  // namespace app
