#pragma once
// Text glyphs of the UI's two faces (regular and bold) as signed distance fields
// in one 8-bit atlas, so that one bake draws crisp text at every size the UI
// scales to. Covers printable ASCII and Latin-1; other characters draw as '?'.
// CPU side only: the renderer uploads `pixels()` once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/FontLookup.h"

namespace render {

enum class FontFace { Regular = 0, Bold = 1 };

struct Glyph {
    // Atlas rectangle, texels.
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    // Offset of the atlas rectangle's top-left corner from the pen position on the
    // baseline, and the pen advance; all in pixels at the bake size (y down).
    float offsetX = 0, offsetY = 0, advance = 0;
};

class FontAtlas {
  public:
    // Pixel height the glyphs are baked at; text of size s scales by s / kBakeSize.
    static constexpr float kBakeSize = 40;
    // Distance-field spread in texels on each side of an outline.
    static constexpr int kSpread = 6;

    // Loads both faces and bakes the atlas. Throws std::runtime_error naming the
    // file when a font cannot be read.
    static std::unique_ptr<FontAtlas> load(const FontFiles& files);
    // The same with the UI's family as the system has it (findFontFiles); throws
    // std::runtime_error saying what is missing when it has none.
    static std::unique_ptr<FontAtlas> load();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    const Glyph& glyph(FontFace face, char32_t codepoint) const;
    // Extra advance between two characters, pixels at the bake size.
    float kerning(FontFace face, char32_t left, char32_t right) const;
    // Baseline placement of a line, pixels at the bake size.
    float ascent(FontFace face) const { return faces_[int(face)].ascent; }
    float descent(FontFace face) const { return faces_[int(face)].descent; }
    float lineHeight(FontFace face) const { return faces_[int(face)].lineHeight; }

    // Width of one line of UTF-8 text at `size` pixels.
    float measure(FontFace face, std::string_view text, float size) const;

    ~FontAtlas();

  private:
    // Defined where Face is complete: the member initialisers destroy a unique_ptr<Face>.
    FontAtlas();
    struct Face;
    static constexpr int kGlyphCount = 256 - 32;
    static int slot(char32_t codepoint);

    struct FaceMetrics {
        float ascent = 0, descent = 0, lineHeight = 0;
        std::array<Glyph, kGlyphCount> glyphs{};
    };
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::array<FaceMetrics, 2> faces_{};
    std::array<std::unique_ptr<Face>, 2> fontData_;  // no initialiser: Face is incomplete here
};

// Decodes the next UTF-8 character at `i` and advances it; malformed bytes read as '?'.
char32_t nextCodepoint(std::string_view text, std::size_t& i);

}  // namespace render
