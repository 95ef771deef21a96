#pragma once
// Writing a frame as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace render {

struct RgbImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;  // RGB, top row first
};

// Why `path` cannot take a screenshot ("" when it can): it must name a .png file
// in an existing directory, and not be a directory itself.
std::string screenshotPathProblem(const std::string& path);
// Writes the image; on failure returns false and says why in `error`.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace render
