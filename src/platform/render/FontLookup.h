#pragma once
// Where the UI's font files are. On the desktop fontconfig finds them by family: the UI asks for
// DejaVu Sans (Debian's fonts-dejavu-core), and where that is missing fontconfig's own choice of
// another scalable family stands in. A build without fontconfig (a browser's) packs its font
// with the assets and names the files itself (Drawing::setFontFiles).
#include <optional>
#include <string>
#include <string_view>

namespace render {

inline constexpr std::string_view kUiFontFamily = "DejaVu Sans";

struct FontFiles {
    std::string regular, bold;  // TrueType or OpenType files; the same file when there is no bold
};

// The regular and bold files of `family` or of the family that stands in for it; nullopt with
// `error` saying what is missing when the system has no scalable font that the atlas can read.
std::optional<FontFiles> findFontFiles(std::string_view family, std::string& error);

}  // namespace render
