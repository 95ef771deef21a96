#pragma once
// Turns the UI into triangles for one draw call: panels (flat or rounded with a
// soft top light and rim, the menus' look), filled images, slider parts and
// text glyphs, all in window pixels with the origin at the top-left corner.
// CPU only, so it can be measured and checked without a GL context; vectors are
// kept between frames, so a frame allocates nothing once they have grown.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/render/FontAtlas.h"

namespace engine {
class Button;
class EventSystem;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace render {

// One vertex; the shader's attribute layout follows this order.
struct UiVertex {
    float x, y;           // window pixels
    float u, v;           // panels: pixels from the rectangle's top-left; glyphs: atlas coordinates
    float width, height;  // panels: rectangle size in pixels
    float radius;         // panels: corner radius in pixels
    float mode;           // UiPainter::Mode
    float r, g, b, a;
    float fillMethod, fillAmount;  // filled images; fillAmount < 0: not filled
    float pad0, pad1;
};

class UiPainter {
  public:
    enum Mode { kFlat = 0, kGlyph = 1, kPanel = 2, kDisc = 3, kRim = 4 };

    explicit UiPainter(const FontAtlas& atlas) : atlas_(atlas) {}

    // Rebuilds the triangles for the engine's UI in a window of `window` pixels.
    // `held` is the button the pointer holds down (drawn pressed), if any.
    void paint(const engine::Engine& engine, engine::Vec2 window, const engine::Button* held = nullptr);
    // Adds what the engine's screen layers (ads) draw over the UI.
    void paintLayers(const engine::EventSystem& events, engine::Vec2 window);
    // Adds the debug console band over everything: `lines` above, then the input line.
    void paintConsole(const std::vector<std::string>& lines, std::string_view input, engine::Vec2 window);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    // Where the last paint() drew an image or a text, window pixels: what labels over the scene
    // keep clear of. Backdrops (an element spanning its whole canvas) are left out.
    const std::vector<engine::Rect>& drawnRects() const { return drawnRects_; }

    // Text laid out in a window rectangle: wrapped at spaces to its width, lines
    // centred vertically, aligned left, centred or right.
    void addText(std::string_view text, FontFace face, float sizePixels, const engine::Rect& windowRect,
                 int alignment, engine::Color color);
    void addPanel(const engine::Rect& windowRect, engine::Color color, float radius, Mode mode,
                  float fillMethod = 0, float fillAmount = -1);

  private:
    // One glyph placed in window pixels, with its atlas rectangle.
    struct GlyphQuad {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };
    // A Text component's glyphs as last laid out, with what they were laid out from: a steady
    // HUD asks the font nothing, and a text is laid out again only when one of these changes.
    struct TextRun {
        std::weak_ptr<const engine::Component> owner;  // expired: the text is gone, the run can go
        std::string text;
        FontFace face = FontFace::Regular;
        float size = 0;
        engine::Rect rect;
        int alignment = 0;
        std::vector<GlyphQuad> glyphs;
        std::uint64_t lastPainted = 0;
    };
    const std::vector<GlyphQuad>& runOf(const engine::Text& text, FontFace face, float size,
                                        const engine::Rect& rect);
    void forgetGoneTexts();

    double now_ = 0;  // unscaled clock time of the frame being painted
    void paintImage(const engine::Image& image, const engine::UiElement& e, const engine::Button* held);
    void paintSlider(const engine::Slider& slider, const engine::UiElement& e);
    void paintText(const engine::Text& text, const engine::UiElement& e);
    // Lays the text out in the rectangle (wrapped, aligned, centred vertically) as `out`.
    void layOut(std::string_view text, FontFace face, float size, const engine::Rect& r, int alignment,
                std::vector<GlyphQuad>& out);
    void layOutLine(std::string_view line, FontFace face, float scale, float penX, float baseline,
                    std::vector<GlyphQuad>& out);
    // Light text gets a soft drop shadow so it reads on any background.
    void addGlyphs(const std::vector<GlyphQuad>& glyphs, float size, engine::Color color);
    void addGlyphs(const std::vector<GlyphQuad>& glyphs, float dx, float dy, engine::Color color);
    void breakLines(std::string_view text, FontFace face, float sizePixels, float maxWidth);

    const FontAtlas& atlas_;
    engine::UiWalker walker_;
    std::vector<UiVertex> vertices_;
    std::vector<engine::Rect> drawnRects_;
    std::vector<engine::LayerPanel> layerPanels_;
    struct Line {
        std::size_t begin, end;
    };
    std::vector<Line> lines_;
    std::vector<GlyphQuad> scratchGlyphs_;  // text painted without a run (console, ad captions)
    std::unordered_map<const engine::Text*, TextRun> runs_;
    std::uint64_t paints_ = 0;
};

}  // namespace render
