/*
 * Turns the UI into one list of triangles, six vertices per rectangle, appended in painting order
 * so that later shapes lie over earlier ones. A frame begins with paint(), which empties the list;
 * the screen layers and the console append to it, so they must be called afterwards. Text goes
 * through two steps: layout breaks a string into lines and places its glyphs without colour, then
 * the glyphs become vertices with a colour and perhaps a shadow. Text components keep their placed
 * glyphs from frame to frame, while captions and console lines share one scratch buffer that the
 * next string overwrites.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace render {

namespace {

// Default roundness where a scene leaves it at 0, so sliced panels and buttons
// look like a game's menus rather than debug boxes (reference pixels).
constexpr float kSlicedRadius = 14;
// Used for enabled buttons whose image has no radius of its own; it is chosen before the sliced
// default, so a sliced button gets 12, not 14.
constexpr float kButtonRadius = 12;

// Multiplies channel by channel, so a white tint leaves the colour as it is. An image alpha of
// 0.8, a tint alpha of 0.5 and an element alpha of 0.5 give 0.2.
engine::Color tinted(engine::Color c, engine::Color tint, float alpha) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha};
}

// The weights add up to 1, so white gives 1 and black 0. Alpha is not considered. Callers treat
// results above 0.55 as light.
float luminance(engine::Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

}  // namespace

void UiPainter::paint(const engine::Engine& engine, engine::Vec2 window, const engine::Button* held) {
    vertices_.clear();
    drawnRects_.clear();
    ++paints_;
    // Runs before the walk because erasing a run would invalidate the glyph references that
    // painting texts works with.
    forgetGoneTexts();
    now_ = engine.clock().unscaledNow();
    walker_.walk(engine, window, [&](const engine::UiElement& e) {
        if (e.alpha <= 0.f) return;
        const engine::SceneObject& o = *e.object;
        // The order of these three checks is the stacking order on one object: its image lies at
        // the back, then the slider, then the text.
        if (const auto* image = o.getComponent<engine::Image>(); image && image->enabled())
            paintImage(*image, e, held);
        if (const auto* slider = o.getComponent<engine::Slider>(); slider && slider->enabled())
            paintSlider(*slider, e);
        if (const auto* text = o.getComponent<engine::Text>(); text && text->enabled()) paintText(*text, e);
    });
}

void UiPainter::paintImage(const engine::Image& image, const engine::UiElement& e, const engine::Button* held) {
    const engine::Button* button = e.object->getComponent<engine::Button>();
    engine::Color tint{1, 1, 1, 1};
    float radius = image.cornerRadius;
    if (button && button->enabled()) {
        // The pointer's hold and the button's own pressed look both count; the latter is judged at
        // now_, which paint() sets before the walk.
        const bool pressed = button == held || button->looksPressed(now_);
        // Disabled is tested first, so a held button that is not interactable, by itself or
        // through its element, still shows the disabled colour.
        tint = !(button->interactable && e.interactable) ? button->disabledColor
               : pressed                                 ? button->pressedColor
                                                         : button->normalColor;
        if (radius <= 0) radius = kButtonRadius;
    }
    if (radius <= 0 && image.type == engine::Image::Type::Sliced) radius = kSlicedRadius;
    const engine::Color color = tinted(image.color, tint, e.alpha);
    if (color.a <= 0.f) return;
    const engine::Rect r = e.windowRect();
    // Reached only after the alpha test above, so an image that is fully transparent keeps no
    // label away.
    if (e.rect != e.frame->rect) drawnRects_.push_back(r);
    if (image.type == engine::Image::Type::Rim) {
        // The clear radius rides in the corner radius, the softness in the fill method (no fill cut).
        addPanel(r, color, std::max(image.clearRadius, 0.f) * e.frame->scale, kRim,
                 std::max(image.rimSoftness, 0.f) * e.frame->scale, -1);
        return;
    }
    // -1 tells the shader there is no fill cut, which differs from 0, a filled image that is
    // completely empty.
    const float filled =
        image.type == engine::Image::Type::Filled ? std::clamp(image.fillAmount, 0.f, 1.f) : -1.f;
    // The radius is scaled to window pixels and capped at half the shorter side, so opposite
    // corners cannot overlap: at scale 1, a radius of 14 on a 200 by 20 image becomes 10.
    const float px = std::min(radius * e.frame->scale, std::min(r.width, r.height) * 0.5f);
    addPanel(r, color, px, px > 0 ? kPanel : kFlat, float(int(image.fillMethod)), filled);
}

void UiPainter::paintSlider(const engine::Slider& slider, const engine::UiElement& e) {
    const engine::Rect r = e.frame->toWindow(e.rect);
    // For a slider 30 pixels high the track is 12 and the handle below 27. The floor of 4 keeps
    // the track of a very low slider visible.
    const float trackHeight = std::max(4.f, r.height * 0.4f);
    const engine::Rect track{r.x, r.y + (r.height - trackHeight) * 0.5f, r.width, trackHeight};
    const float t = slider.normalizedValue();
    const float dim = slider.interactable && e.interactable ? 1.f : 0.5f;
    auto withAlpha = [&](engine::Color c) { return engine::Color{c.r, c.g, c.b, c.a * e.alpha * dim}; };
    addPanel(track, withAlpha(slider.backgroundColor), trackHeight * 0.5f, kPanel);
    // An empty slider gets no fill panel. The radius is also capped by half the fill's width: on a
    // 200 by 12 track at t = 0.02 the fill is 4 wide, so its radius is 2 instead of 6.
    if (t > 0)
        addPanel({track.x, track.y, track.width * t, track.height}, withAlpha(slider.fillColor),
                 std::min(trackHeight * 0.5f, track.width * t * 0.5f), kPanel);
    const float handle = std::max(trackHeight * 1.6f, r.height * 0.9f);
    // The handle is centred on the end of the fill, so at t = 0 or 1 half of it reaches past the
    // track.
    const float cx = track.x + track.width * t;
    addPanel({cx - handle * 0.5f, r.y + (r.height - handle) * 0.5f, handle, handle},
             withAlpha({0.96f, 0.96f, 0.96f, 1}), handle * 0.5f, kDisc);
}

void UiPainter::paintText(const engine::Text& text, const engine::UiElement& e) {
    if (text.text.empty()) return;
    const engine::Color color{text.color.r, text.color.g, text.color.b, text.color.a * e.alpha};
    if (color.a <= 0.f) return;
    const float size = text.fontSize * e.frame->scale;
    if (size <= 0) return;
    const FontFace face = text.bold ? FontFace::Bold : FontFace::Regular;
    // The reference points into the run cache. It stays good while other runs are added, since
    // unordered_map does not move its elements, and runs are erased only at the start of paint().
    const std::vector<GlyphQuad>& glyphs = runOf(text, face, size, e.frame->toWindow(e.rect));
    addGlyphs(glyphs, size, color);
    // The words themselves, not the box they are laid out in: a wide title box leaves room beside.
    if (glyphs.empty() || e.rect == e.frame->rect) return;
    float x0 = glyphs[0].x0, y0 = glyphs[0].y0, x1 = glyphs[0].x1, y1 = glyphs[0].y1;
    for (const GlyphQuad& g : glyphs) {
        x0 = std::min(x0, g.x0);
        y0 = std::min(y0, g.y0);
        x1 = std::max(x1, g.x1);
        y1 = std::max(y1, g.y1);
    }
    drawnRects_.push_back({x0, y0, x1 - x0, y1 - y0});
}

// Returns the cached glyphs when nothing that affects layout has changed. Colour is not among the
// compared values, so a text that fades or changes colour reuses its run. A new run holds an empty
// string, which paintText() filters out beforehand, so a first request does not match and is laid
// out.
const std::vector<UiPainter::GlyphQuad>& UiPainter::runOf(const engine::Text& text, FontFace face, float size,
                                                          const engine::Rect& rect) {
    TextRun& run = runs_[&text];
    const int alignment = int(text.alignment);
    // Set before the early return, so that a reused run also counts as recently painted and
    // survives the sweep.
    run.lastPainted = paints_;
    // Empty for a new run, and expired when a new text was created at a destroyed one's address;
    // either way the run is tied to the present text.
    if (run.owner.expired()) run.owner = text.weak_from_this();
    // The layout depends on these alone, so a run left at a reused address is right when they match.
    if (run.text == text.text && run.face == face && run.size == size && run.rect == rect &&
        run.alignment == alignment)
        return run.glyphs;
    run.text = text.text;
    run.face = face;
    run.size = size;
    run.rect = rect;
    run.alignment = alignment;
    layOut(text.text, face, size, rect, alignment, run.glyphs);
    return run.glyphs;
}

// Runs of texts that were destroyed (or not painted for a while) are dropped now and then, so
// the cache holds about what is on the screen.
void UiPainter::forgetGoneTexts() {
    // Sweeps at every 600th paint only. A text last painted at paint 10 is 590 paints old at the
    // first sweep and stays, then 1190 old at the second and goes.
    constexpr std::uint64_t kEvery = 600, kUnpaintedFor = 600;
    if (paints_ % kEvery != 0) return;
    std::erase_if(runs_, [&](const auto& entry) {
        return entry.second.owner.expired() || paints_ - entry.second.lastPainted > kUnpaintedFor;
    });
}

void UiPainter::paintLayers(const engine::EventSystem& events, engine::Vec2 window) {
    engine::Screen screen = events.screen();
    // Changes a local copy only, so the layers lay out their panels for the window being painted.
    screen.pixels = window;
    for (engine::ScreenLayer* layer : events.layers()) {
        layerPanels_.clear();
        layer->panels(screen, layerPanels_);
        for (const engine::LayerPanel& panel : layerPanels_) {
            if (panel.color.a > 0)
                addPanel(panel.rect, panel.color, panel.radius, panel.radius > 0 ? kPanel : kFlat);
            // Picks dark grey captions for light panels and white for others. The panel's alpha
            // plays no part, and a fully transparent panel still shows its caption.
            const bool light = luminance(panel.color) > 0.55f;
            if (!panel.caption.empty())
                addText(panel.caption, FontFace::Bold, std::min(panel.rect.height * 0.45f, window.y * 0.06f),
                        panel.rect, 1,
                        light ? engine::Color{0.2f, 0.2f, 0.2f, 1} : engine::Color{1, 1, 1, 1});
        }
    }
}

// Two triangles share the corners 0 and 2 of the rectangle. Position and u, v differ per corner,
// while size, radius, mode and fill are repeated in all six vertices, so the shader knows the
// whole shape at every pixel.
void UiPainter::addPanel(const engine::Rect& r, engine::Color c, float radius, Mode mode, float fillMethod,
                         float fillAmount) {
    const float xs[2] = {r.x, r.x + r.width}, ys[2] = {r.y, r.y + r.height};
    const float us[2] = {0, r.width}, vs[2] = {0, r.height};
    constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& k : kCorners)
        vertices_.push_back({xs[k[0]], ys[k[1]], us[k[0]], vs[k[1]], r.width, r.height, radius, float(mode),
                             c.r, c.g, c.b, c.a, fillMethod, fillAmount, 0, 0});
}

// Leaves the lines in lines_ as offsets into `text`, replacing those of the previous call. With
// room for "one two" but not more, "one two three" gives 0 to 7 and 8 to 13; the space at the
// break belongs to neither line.
void UiPainter::breakLines(std::string_view text, FontFace face, float size, float maxWidth) {
    lines_.clear();
    std::size_t paragraph = 0;
    // The comparison includes the end, so an empty text yields one empty line and a trailing
    // newline adds an empty last line, which counts in the block's height.
    while (paragraph <= text.size()) {
        std::size_t end = text.find('\n', paragraph);
        if (end == std::string_view::npos) end = text.size();
        // Greedy wrap at spaces; a word wider than the line stays whole.
        std::size_t lineBegin = paragraph, lastSpace = std::string_view::npos;
        // Runs up to and including `end`, so that the last word is measured too although no space
        // follows it.
        for (std::size_t i = paragraph; i <= end; ++i) {
            if (i != end && text[i] != ' ') continue;
            const float width = atlas_.measure(face, text.substr(lineBegin, i - lineBegin), size);
            if (width > maxWidth && lastSpace != std::string_view::npos) {
                lines_.push_back({lineBegin, lastSpace});
                lineBegin = lastSpace + 1;
            }
            lastSpace = i;
        }
        lines_.push_back({lineBegin, end});
        paragraph = end + 1;
    }
}

void UiPainter::addText(std::string_view text, FontFace face, float size, const engine::Rect& r,
                        int alignment, engine::Color color) {
    if (size <= 0) return;
    layOut(text, face, size, r, alignment, scratchGlyphs_);
    addGlyphs(scratchGlyphs_, size, color);
}

void UiPainter::layOut(std::string_view text, FontFace face, float size, const engine::Rect& r, int alignment,
                       std::vector<GlyphQuad>& out) {
    out.clear();
    breakLines(text, face, size, r.width);
    const float scale = size / FontAtlas::kBakeSize;
    const float lineHeight = atlas_.lineHeight(face) * scale;
    const float blockHeight = lineHeight * float(lines_.size());
    // A block taller than the rectangle makes this offset negative and sticks out equally above
    // and below.
    float top = r.y + (r.height - blockHeight) * 0.5f;
    for (const Line& line : lines_) {
        const std::string_view s = text.substr(line.begin, line.end - line.begin);
        const float width = atlas_.measure(face, s, size);
        const float penX = alignment == 0   ? r.x
                           : alignment == 2 ? r.x + r.width - width
                                            : r.x + (r.width - width) * 0.5f;
        // Only the baseline is rounded to a whole pixel; `top` keeps its fraction, so rounding
        // errors do not add up from line to line.
        const float baseline = std::round(top + atlas_.ascent(face) * scale);
        layOutLine(s, face, scale, penX, baseline, out);
        top += lineHeight;
    }
}

void UiPainter::layOutLine(std::string_view line, FontFace face, float scale, float penX, float baseline,
                           std::vector<GlyphQuad>& out) {
    const float invW = 1.f / float(atlas_.width()), invH = 1.f / float(atlas_.height());
    char32_t previous = 0;
    for (std::size_t i = 0; i < line.size();) {
        const char32_t cp = nextCodepoint(line, i);
        // Zero marks the start of a line, where there is no pair to kern.
        if (previous) penX += atlas_.kerning(face, previous, cp) * scale;
        previous = cp;
        const Glyph& g = atlas_.glyph(face, cp);
        // A glyph without width, such as a space, adds no quad but still moves the pen.
        if (g.width > 0) {
            const float x0 = penX + g.offsetX * scale, y0 = baseline + g.offsetY * scale;
            out.push_back({x0, y0, x0 + g.width * scale, y0 + g.height * scale, g.x * invW, g.y * invH,
                           (g.x + g.width) * invW, (g.y + g.height) * invH});
        }
        penX += g.advance * scale;
    }
}

void UiPainter::addGlyphs(const std::vector<GlyphQuad>& glyphs, float size, engine::Color color) {
    // The shadow is added first so the text covers it. Its alpha follows the text's, so both fade
    // together; at size 30 it is offset by 1.8 pixels.
    if (luminance(color) > 0.55f) {
        const float shadowOffset = std::max(1.f, size * 0.06f);
        addGlyphs(glyphs, shadowOffset, shadowOffset, {0, 0, 0, color.a * 0.45f});
    }
    addGlyphs(glyphs, 0, 0, color);
}

void UiPainter::addGlyphs(const std::vector<GlyphQuad>& glyphs, float dx, float dy, engine::Color c) {
    constexpr int kCorners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const GlyphQuad& q : glyphs) {
        const float xs[2] = {q.x0 + dx, q.x1 + dx}, ys[2] = {q.y0 + dy, q.y1 + dy};
        const float us[2] = {q.u0, q.u1}, vs[2] = {q.v0, q.v1};
        for (const auto& k : kCorners)
            vertices_.push_back({xs[k[0]], ys[k[1]], us[k[0]], vs[k[1]], 0, 0, 0, float(kGlyph), c.r, c.g,
                                 c.b, c.a, 0, -1, 0, 0});
    }
}

void UiPainter::paintConsole(const std::vector<std::string>& lines, std::string_view input,
                             engine::Vec2 window) {
    const float size = std::max(14.f, window.y * 0.026f);
    const float lineHeight = size * 1.35f;
    // Shows the last six lines at most; since `shown` cannot exceed the number of lines, the start
    // index below does not wrap around. The height adds one row for the input and 0.3 of the size
    // as padding above and below.
    const std::size_t shown = std::min<std::size_t>(lines.size(), 6);
    const float height = lineHeight * float(shown + 1) + size * 0.6f;
    addPanel({0, 0, window.x, height}, {0.02f, 0.03f, 0.05f, 0.86f}, 0, kFlat);
    float y = size * 0.3f;
    const float margin = size * 0.6f;
    for (std::size_t i = lines.size() - shown; i < lines.size(); ++i, y += lineHeight)
        addText(lines[i], FontFace::Regular, size, {margin, y, window.x - 2 * margin, lineHeight}, 0,
                {0.75f, 0.8f, 0.85f, 1});
    std::string prompt = "> ";
    prompt.append(input);
    prompt.push_back('_');
    addText(prompt, FontFace::Bold, size, {margin, y, window.x - 2 * margin, lineHeight}, 0,
            {1, 0.85f, 0.3f, 1});
}

}  // namespace render
