/*
 * Checks that a path can take a PNG, then writes packed RGB rows to it; the writer repeats the
 * path check itself, and failures come back as text, empty meaning none.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace render {

std::string screenshotPathProblem(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "no file name given";
    const fs::path p(path);
    // A file named just ".png" has an empty extension here, so it is refused, while "shot.PNG"
    // passes once lowered.
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (ext != ".png") return "'" + path + "' is not a .png file name";
    // With an error code the queries return false instead of throwing.
    std::error_code ec;
    if (fs::is_directory(p, ec)) return "'" + path + "' is a directory";
    // A bare "shot.png" has no parent, so the current directory is tested.
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "directory '" + dir.string() + "' does not exist";
    return {};
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    if (std::string problem = screenshotPathProblem(path); !problem.empty()) {
        error = "screenshot: " + problem;
        return false;
    }
    // Widened before multiplying so the product cannot overflow int; 640 by 480 needs exactly
    // 921600 bytes, as rows carry no padding.
    if (image.width <= 0 || image.height <= 0 ||
        image.rows.size() != std::size_t(image.width) * std::size_t(image.height) * 3) {
        error = "screenshot: no frame to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rows.data(), image.width * 3)) {
        error = "screenshot: cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace render
