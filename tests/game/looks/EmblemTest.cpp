// The emblem as an icon: drawn at the size asked for, clear at its rounded corners, the reticle's
// orange at its centre and on its lines at every size, the panel between them, and as symmetric
// as the reticle is.
#include "game/looks/Emblem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace game {
namespace {

using Pixel = std::array<int, 4>;

Pixel at(const EmblemImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * std::size_t(image.size) + std::size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool orange(const Pixel& p) {
    return p[3] > 240 && p[0] > 220 && p[1] > 130 && p[1] < 180 && p[2] < 60;
}
// At an even size the centre dot falls on the corner of four pixels, each only partly covered:
// it has to read as orange there, nearer the accent than the panel.
bool readsOrange(const Pixel& p) {
    auto distance = [&](int r, int g, int b) {
        return (p[0] - r) * (p[0] - r) + (p[1] - g) * (p[1] - g) + (p[2] - b) * (p[2] - b);
    };
    return p[3] == 255 && distance(242, 158, 31) < distance(28, 31, 38);
}
bool darkPanel(const Pixel& p) {
    return p[3] == 255 && p[0] < 50 && p[1] < 50 && p[2] < 60;
}

TEST(EmblemTest, IsDrawnAtTheSizeAskedForWithinItsLimits) {
    const std::array<std::array<int, 2>, 5> cases = {{{16, 16}, {48, 48}, {512, 512}, {2, 8}, {5000, 1024}}};
    for (const auto& [asked, drawn] : cases) {
        const EmblemImage image = drawEmblem(asked);
        EXPECT_EQ(image.size, drawn) << asked;
        EXPECT_EQ(image.rgba.size(), std::size_t(drawn) * std::size_t(drawn) * 4) << asked;
    }
}

TEST(EmblemTest, ReticleOnThePanelWithClearCornersAtEverySize) {
    for (const int size : {16, 24, 32, 64, 256}) {
        SCOPED_TRACE(size);
        const EmblemImage image = drawEmblem(size);
        const int last = size - 1, mid = size / 2;
        for (const auto& [x, y] :
             std::array<std::array<int, 2>, 4>{{{0, 0}, {last, 0}, {0, last}, {last, last}}})
            EXPECT_EQ(at(image, x, y)[3], 0) << "corner " << x << "," << y;
        // The panel shows on the diagonal between the centre dot and the ring.
        const int between = mid + std::max(1, size / 10);
        EXPECT_TRUE(darkPanel(at(image, between, between))) << "panel";
        // The lines stay wide enough at the smallest size that somewhere across the ring's line,
        // straight right of the centre, a pixel is wholly orange.
        bool ringShows = false;
        for (int x = mid; x < size; ++x) ringShows = ringShows || orange(at(image, x, mid));
        EXPECT_TRUE(ringShows);
        EXPECT_TRUE(readsOrange(at(image, mid, mid))) << "centre dot";
    }
}

TEST(EmblemTest, IsSymmetricLeftToRightAndTopToBottom) {
    const EmblemImage image = drawEmblem(64);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(at(image, x, y)[c] - at(image, 63 - x, y)[c]));
                worst = std::max(worst, std::abs(at(image, x, y)[c] - at(image, x, 63 - y)[c]));
            }
    EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace game
