#pragma once
// Where the debug labels go on the screen, so that each one can be read: none covers another, and
// none covers what the UI draws (the HUD, the touch controls). A label that lands on something is
// moved up past it, or down past it when there is no room above, and kept inside the window; a
// label that finds no free place is left out rather than drawn over the controls.
//
// Labels are placed in the order given, so the caller puts the one that matters most first: it
// keeps its place, and later ones make way. The cost grows with the labels times what they can
// meet (a few dozen soldiers at most); nothing is allocated.
//
// Units: window pixels, origin top-left, y down.
#include <cstddef>
#include <span>

#include "platform/engine/ui/RectLayout.h"

namespace render {

struct LabelPlace {
    engine::Rect box;     // in: where the label would sit; out: where it goes
    bool shown = false;   // out: a free place was found
};

// Places `labels` in order, clear of `keepClear` and of each other by `gap` pixels.
void placeLabels(std::span<LabelPlace> labels, std::span<const engine::Rect> keepClear, engine::Vec2 window,
                 float gap);

}  // namespace render
