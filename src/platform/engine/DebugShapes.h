#pragma once
// Debug shapes: coloured line segments, wire spheres and short text labels placed in the world
// by whoever is watching something (an NPC's sight, a path), drawn by the renderer over the
// scene in a window or a screenshot. They are for looking, not for the game: nothing reads them
// back and a headless run without a renderer only collects them.
//
// A frame's shapes live until the next frame samples its input: everything added by that
// frame's hooks, sequences and systems is what its draw (and a screenshot taken before the next
// frame) shows. Callers that are switched off add nothing, so the system costs one clear per
// frame; its buffers keep their size, so a steady frame allocates nothing.
//
// Add one to an engine to have them: `e.addSystem(std::make_unique<engine::DebugShapes>());`,
// and find it with `e.system<engine::DebugShapes>()` (nullptr: nobody draws them).
//
// Units: world units. Labels: at most kMaxLabelLength bytes each, lines split at '\n'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/System.h"

namespace engine {

class DebugShapes final : public System {
  public:
    struct Segment {
        Vec3 from{0};
        Vec3 to{0};
        Color color;
    };
    struct Label {
        Vec3 at{0};  // drawn centred above this point
        Color color;
        std::uint32_t begin = 0, length = 0;  // in text()
    };
    static constexpr std::size_t kMaxLabelLength = 512;
    // Segments per circle of a sphere (three circles, one per axis).
    static constexpr int kSphereSegments = 12;

    void line(const Vec3& from, const Vec3& to, Color color);
    void sphere(const Vec3& center, float radius, Color color);
    // The text is copied; longer than kMaxLabelLength is cut there.
    void label(const Vec3& at, std::string_view text, Color color);

    const std::vector<Segment>& segments() const { return segments_; }
    const std::vector<Label>& labels() const { return labels_; }
    std::string_view labelText(const Label& label) const { return {text_.data() + label.begin, label.length}; }
    bool empty() const { return segments_.empty() && labels_.empty(); }

    // Phase 4: the last frame's shapes go before this frame's hooks add new ones.
    void sampleInput(Engine&) override { clear(); }
    void clear();

  private:
    std::vector<Segment> segments_;
    std::vector<Label> labels_;
    std::string text_;
};

// Colours of the debug shapes, so that one hue means the same wherever it is drawn.
namespace debugcolor {
inline constexpr Color kRed{1.f, 0.15f, 0.1f, 1.f};
inline constexpr Color kGreen{0.15f, 0.95f, 0.2f, 1.f};
inline constexpr Color kBlue{0.2f, 0.45f, 1.f, 1.f};
inline constexpr Color kYellow{1.f, 0.9f, 0.1f, 1.f};
inline constexpr Color kWhite{1.f, 1.f, 1.f, 1.f};
}  // namespace debugcolor

}  // namespace engine
