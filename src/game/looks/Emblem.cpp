// Each pixel is 4 × 4 samples of the shapes' distance functions, so edges are smooth at every
// size without a rasteriser. Shapes are in units of the icon's side, centred on the origin.
#include "game/looks/Emblem.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

struct Colour {
    float r, g, b;
};

// The menu's colours: its panels, their lighter rim, and the title's orange.
constexpr Colour kPanel = {0.11f, 0.12f, 0.15f};
constexpr Colour kRim = {0.22f, 0.26f, 0.30f};
constexpr Colour kAccent = {0.95f, 0.62f, 0.12f};

constexpr float kHalfSide = 0.47f;    // the panel, almost to the icon's edge
constexpr float kCorner = 0.16f;      // the panel's corner radius
constexpr float kRingRadius = 0.28f;  // the reticle's circle, to the middle of its line
constexpr float kTickInner = 0.11f;   // the cross's lines leave the centre clear up to here
constexpr float kTickOuter = 0.40f;   // and reach past the circle to here
constexpr float kLineWidth = 0.07f;   // of the circle and the cross at large sizes
constexpr float kLeastLinePixels = 1.5f;
constexpr float kDotRadius = 0.045f;

float roundedSquare(float x, float y) {
    const float qx = std::abs(x) - (kHalfSide - kCorner), qy = std::abs(y) - (kHalfSide - kCorner);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - kCorner;
}

// The cross's four arms: along each axis from kTickInner to kTickOuter, `halfWidth` to each side.
float crossArms(float x, float y, float halfWidth) {
    const float ax = std::abs(x), ay = std::abs(y);
    const float along = std::max(ax, ay), across = std::min(ax, ay);
    const float mid = (kTickInner + kTickOuter) / 2, halfLength = (kTickOuter - kTickInner) / 2;
    return std::max(std::abs(along - mid) - halfLength, across - halfWidth);
}

struct Sample {
    Colour colour{};
    float alpha = 0;
};

// Paints `colour` over `s` where the shape's distance is below zero.
void over(Sample& s, float distance, Colour colour) {
    if (distance >= 0) return;
    s.colour = colour;
    s.alpha = 1;
}

Sample sampleAt(float x, float y, float halfLine, float dotRadius) {
    Sample s;
    const float panel = roundedSquare(x, y);
    over(s, panel, kRim);
    over(s, panel + halfLine * 0.8f, kPanel);
    over(s, std::abs(std::hypot(x, y) - kRingRadius) - halfLine, kAccent);
    over(s, crossArms(x, y, halfLine), kAccent);
    over(s, std::hypot(x, y) - dotRadius, kAccent);
    return s;
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

}  // namespace

EmblemImage drawEmblem(int size) {
    size = std::clamp(size, 8, 1024);
    EmblemImage image{size, std::vector<std::uint8_t>(std::size_t(size) * std::size_t(size) * 4)};
    const float pixel = 1.f / float(size);
    const float halfLine = std::max(kLineWidth, kLeastLinePixels * pixel) / 2;
    const float dotRadius = std::max(kDotRadius, pixel);  // a pixel each way: the centre shows at 16
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Alpha-weighted sums, so a half-covered edge keeps its colour rather than darkening.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (float(px) + (float(sx) + 0.5f) / kSamples) * pixel - 0.5f;
                    const float y = (float(py) + (float(sy) + 0.5f) / kSamples) * pixel - 0.5f;
                    const Sample s = sampleAt(x, y, halfLine, dotRadius);
                    r += s.colour.r * s.alpha;
                    g += s.colour.g * s.alpha;
                    b += s.colour.b * s.alpha;
                    a += s.alpha;
                }
            }
            std::uint8_t* out = &image.rgba[(std::size_t(py) * std::size_t(size) + std::size_t(px)) * 4];
            const float coverage = a / (kSamples * kSamples);
            out[0] = toByte(a > 0 ? r / a : 0);
            out[1] = toByte(a > 0 ? g / a : 0);
            out[2] = toByte(a > 0 ? b / a : 0);
            out[3] = toByte(coverage);
        }
    }
    return image;
}

}  // namespace game
