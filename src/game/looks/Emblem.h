#pragma once
// The game's emblem, as the window's icon and the installed icon set show it: a scope's
// reticle in the title's orange on the menu's dark panel. Drawn from shapes at the size asked
// for (never scaled from another size), so that a 16-pixel icon keeps lines a pixel and a half
// wide and a 512-pixel one stays sharp.
#include <cstdint>
#include <vector>

namespace game {

struct EmblemImage {
    int size = 0;                    // pixels on a side; the image is square
    std::vector<std::uint8_t> rgba;  // size × size pixels, rows top down, straight (not premultiplied) alpha
};

// `size` from 8 to 1024 pixels; outside that it is clamped.
EmblemImage drawEmblem(int size);

}  // namespace game
