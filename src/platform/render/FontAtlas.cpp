// The atlas is baked once at start-up. Glyphs are shelf-packed in code-point
// order: the set is small and fixed, so a better packer would gain little.
#include "platform/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace render {

// The parsed `info` keeps pointing into the bytes of `file`, so both live and die together and
// `file` must not change once the font is initialised. kerning() still reads them long after the
// bake.
struct FontAtlas::Face {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float scale = 0;
};

namespace {

constexpr int kAtlasWidth = 1024;

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("font not found: " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

// Maps a character to its index in the glyph table, and everything outside 32 to 255 to the
// question mark: 'A' (65) gives 33, while the euro sign (8364) becomes '?' (63) and gives 31.
int FontAtlas::slot(char32_t codepoint) {
    if (codepoint < 32 || codepoint > 255) codepoint = '?';
    return int(codepoint) - 32;
}

std::unique_ptr<FontAtlas> FontAtlas::load() {
    std::string error;
    const std::optional<FontFiles> files = findFontFiles(kUiFontFamily, error);
    if (!files) throw std::runtime_error(error);
    return load(*files);
}

// Works in passes, because the atlas height is known only after all glyphs are placed: bake both
// faces' bitmaps, assign rectangles, size the texture, copy the bitmaps in, then point missing
// characters at '?'.
std::unique_ptr<FontAtlas> FontAtlas::load(const FontFiles& files) {
    std::unique_ptr<FontAtlas> atlas(new FontAtlas);
    const std::string paths[2] = {files.regular, files.bold};

    struct Bitmap {
        unsigned char* data = nullptr;
        int width = 0, height = 0;
    };
    // Holds the regular face's glyphs, then the bold one's, with an empty entry where nothing is
    // drawn. The later loops rely on that order: entry 257 is face 257 / 224 = 1, glyph 257 % 224
    // = 33.
    std::vector<Bitmap> bitmaps;
    bitmaps.reserve(2 * kGlyphCount);
    std::vector<bool> missing(2 * kGlyphCount, false);

    for (int f = 0; f < 2; ++f) {
        auto face = std::make_unique<Face>();
        face->file = readFile(paths[f]);
        if (!stbtt_InitFont(&face->info, face->file.data(),
                            stbtt_GetFontOffsetForIndex(face->file.data(), 0)))
            throw std::runtime_error("not a TrueType font: " + paths[f]);
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        FaceMetrics& m = atlas->faces_[f];
        m.ascent = ascent * face->scale;
        // The font gives descent as a negative number below the baseline; here it is stored
        // positive. With ascent 800, descent -200 and gap 50, the line height is 1050 font units
        // before scaling.
        m.descent = -descent * face->scale;
        m.lineHeight = (ascent - descent + gap) * face->scale;

        for (int i = 0; i < kGlyphCount; ++i) {
            const int codepoint = 32 + i;
            Glyph& g = m.glyphs[i];
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&face->info, codepoint, &advance, &bearing);
            g.advance = advance * face->scale;
            Bitmap b;
            int xoff = 0, yoff = 0;
            // 128 is the outline; 128 / spread levels per texel of distance.
            missing[f * kGlyphCount + i] = stbtt_FindGlyphIndex(&face->info, codepoint) == 0;
            // A character with no outline, such as the space, gets null data from stb_truetype: it
            // keeps its advance but takes no room in the atlas.
            if (!missing[f * kGlyphCount + i])
                b.data = stbtt_GetCodepointSDF(&face->info, face->scale, codepoint, kSpread, 128,
                                               128.f / kSpread, &b.width, &b.height, &xoff, &yoff);
            g.offsetX = float(xoff);
            g.offsetY = float(yoff);
            bitmaps.push_back(b);
        }
        atlas->fontData_[f] = std::move(face);
    }

    // Shelf packing, one texel of border between glyphs.
    int x = 1, y = 1, shelf = 0;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        Bitmap& b = bitmaps[i];
        Glyph& g = atlas->faces_[i / kGlyphCount].glyphs[i % kGlyphCount];
        if (!b.data) continue;
        // Starts a new shelf below the tallest glyph of this one when the glyph and its border do
        // not fit: at x = 1000 a width of 30 needs 1031 texels, over 1024.
        if (x + b.width + 1 > kAtlasWidth) x = 1, y += shelf + 1, shelf = 0;
        g.x = std::uint16_t(x);
        g.y = std::uint16_t(y);
        g.width = std::uint16_t(b.width);
        g.height = std::uint16_t(b.height);
        x += b.width + 1;
        shelf = std::max(shelf, b.height);
    }
    atlas->width_ = kAtlasWidth;
    // Takes the smallest power of two that holds the last shelf and its border, so 300 rows give a
    // height of 512.
    atlas->height_ = 1;
    while (atlas->height_ < y + shelf + 1) atlas->height_ *= 2;
    atlas->pixels_.assign(std::size_t(atlas->width_) * atlas->height_, 0);

    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        Bitmap& b = bitmaps[i];
        if (!b.data) continue;
        const Glyph& g = atlas->faces_[i / kGlyphCount].glyphs[i % kGlyphCount];
        for (int row = 0; row < b.height; ++row)
            std::copy_n(b.data + row * b.width, b.width,
                        atlas->pixels_.begin() + (g.y + row) * atlas->width_ + g.x);
        stbtt_FreeSDF(b.data, nullptr);
    }
    // Characters the faces lack draw as '?'.
    for (int f = 0; f < 2; ++f) {
        auto& glyphs = atlas->faces_[f].glyphs;
        // Copies the whole entry, advance included, so both share one atlas rectangle. This has to
        // follow the packing, which fills in the rectangle of '?'.
        for (int i = 0; i < kGlyphCount; ++i)
            if (missing[f * kGlyphCount + i]) glyphs[i] = glyphs[slot('?')];
    }
    return atlas;
}

const Glyph& FontAtlas::glyph(FontFace face, char32_t codepoint) const {
    return faces_[int(face)].glyphs[slot(codepoint)];
}

// Looks the pair up in the font data at each call, which is why the faces are kept after the bake.
float FontAtlas::kerning(FontFace face, char32_t left, char32_t right) const {
    const Face& f = *fontData_[int(face)];
    return stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right)) * f.scale;
}

// Adds up advances and kerning at the bake size and scales once at the end: a sum of 100 at size
// 20 gives 100 * 20 / 40 = 50 pixels. The first character has no predecessor, hence no kerning.
float FontAtlas::measure(FontFace face, std::string_view text, float size) const {
    float width = 0;
    char32_t previous = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = nextCodepoint(text, i);
        if (previous) width += kerning(face, previous, c);
        width += glyph(face, c).advance;
        previous = c;
    }
    return width * size / kBakeSize;
}

// Needs `i` inside the text. Each call moves it on by at least one byte, so loops over a text end
// even on malformed input; a bad sequence costs only its lead byte, and decoding resumes at the
// next one.
char32_t nextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return ++i, lead;
    const int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : 0;
    if (extra == 0 || i + extra >= text.size()) return ++i, U'?';
    // Keeps the lead byte's payload bits: the mask is 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9 that leaves 3, and (3 << 6) | 0x29 is 0xE9, an e with an acute
    // accent.
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return ++i, U'?';
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += extra + 1;
    return c;
}

}  // namespace render
