// Makes the game's stock sound clips, so that a fresh checkout is not silent:
//   make_sounds assets/sounds
// writes click, gunshot, a shot per weapon class (shot_*), reload, empty_click, impacts on
// stone, metal and flesh, footstep1-3, voice1-2, music_loop and wind as small 22.05 kHz mono
// WAV files (the spoken lines come from make_voices). The output is the same on every run (fixed seeds),
// so regenerating changes no committed file unless a recipe changed.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/audio/Wav.h"

namespace {
constexpr int kRate = 22050;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

using Samples = std::vector<float>;

Samples silence(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * kRate), 0.f);
}
float timeOf(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// One-pole low-pass: cheap and smooth enough for thuds and wind.
class LowPass {
  public:
    float operator()(float x, float cutoffHz) {
        const float a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
        y_ += a * (x - y_);
        return y_;
    }

  private:
    float y_ = 0;
};

void normalize(Samples& s, float peak) {
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : s) v *= peak / top;
}

// Short fades so that no clip starts or stops with a click of its own.
void fadeEdges(Samples& s, float seconds = 0.002f) {
    const auto n = std::min(s.size() / 2, static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / n;
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

Samples click() {
    engine::Random rnd(11);
    Samples s = silence(0.03f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        s[i] = std::sin(kTwoPi * 2200 * t) * std::exp(-t / 0.004f) +
               0.3f * rnd.range(-1.f, 1.f) * std::exp(-t / 0.002f);
    }
    normalize(s, 0.7f);
    fadeEdges(s, 0.0005f);
    return s;
}

// A shot: a bright crack of filtered noise that dulls as it decays, a low rumble and a falling
// thump. The weapon classes differ only in these numbers.
struct ShotRecipe {
    std::uint64_t seed;
    float seconds;
    float crackTopHz, crackFall, crackDecay;  // crack: cutoff falls from top to 500 Hz
    float rumbleHz, rumbleDecay, rumbleLevel;
    float thumpHz, thumpSweepHz, thumpFall, thumpDecay, thumpLevel;
};

Samples shot(const ShotRecipe& r) {
    engine::Random rnd(r.seed);
    Samples s = silence(r.seconds);
    LowPass body, tail;
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float cutoff = 500 + (r.crackTopHz - 500) * std::exp(-t / r.crackFall);  // bright crack, dull tail
        const float noise = rnd.range(-1.f, 1.f);
        const float crack = body(noise, cutoff) * std::exp(-t / r.crackDecay);
        const float rumble = tail(noise, r.rumbleHz) * std::exp(-t / r.rumbleDecay) * r.rumbleLevel;
        phase += kTwoPi * (r.thumpHz + r.thumpSweepHz * std::exp(-t / r.thumpFall)) / kRate;
        const float thump = std::sin(phase) * std::exp(-t / r.thumpDecay);
        s[i] = (crack + rumble + r.thumpLevel * thump) * std::min(1.f, t / 0.001f);
    }
    normalize(s, 0.9f);
    fadeEdges(s);
    return s;
}

// One per weapon class of assets/weapons.json; "gunshot" is the NPCs' rifle.
constexpr ShotRecipe kRifleShot{23, 0.5f, 8000, 0.03f, 0.08f, 300, 0.2f, 2, 45, 75, 0.04f, 0.12f, 0.9f};
constexpr ShotRecipe kPistolShot{61, 0.35f, 9000, 0.02f, 0.05f, 400, 0.1f, 1.2f, 80, 90, 0.03f, 0.07f, 0.7f};
constexpr ShotRecipe kRevolverShot{62, 0.6f, 7000, 0.03f, 0.09f, 260, 0.25f, 2.2f, 55, 80, 0.04f, 0.14f, 1};
constexpr ShotRecipe kSilencedShot{63, 0.16f, 2600, 0.01f, 0.02f, 700, 0.03f, 0.6f, 140, 60, 0.01f, 0.02f, 0.3f};
constexpr ShotRecipe kShotgunShot{64, 0.7f, 5000, 0.05f, 0.12f, 200, 0.3f, 3, 42, 70, 0.05f, 0.18f, 1.2f};
constexpr ShotRecipe kSniperShot{65, 0.9f, 10000, 0.02f, 0.06f, 180, 0.4f, 2.5f, 38, 90, 0.05f, 0.2f, 1.1f};
constexpr ShotRecipe kMachineGunShot{66, 0.3f, 7500, 0.02f, 0.05f, 320, 0.1f, 1.6f, 60, 70, 0.03f, 0.07f, 0.8f};
constexpr ShotRecipe kMinigunShot{67, 0.14f, 6000, 0.01f, 0.03f, 400, 0.05f, 1, 90, 60, 0.02f, 0.04f, 0.6f};

Samples gunshot() { return shot(kRifleShot); }

// A decaying tick of a few metal partials and a little noise: the parts of a gun meeting.
void addTick(Samples& s, float at, float hz, float decay, float level, engine::Random& rnd) {
    const auto first = static_cast<std::size_t>(at * kRate);
    for (std::size_t j = 0; first + j < s.size(); ++j) {
        const float t = timeOf(j);
        const float env = std::exp(-t / decay);
        if (env < 0.001f) break;
        const float ring = std::sin(kTwoPi * hz * t) + 0.5f * std::sin(kTwoPi * hz * 2.76f * t);
        s[first + j] += (ring + 0.6f * rnd.range(-1.f, 1.f)) * env * level;
    }
}

// The trigger falling on an empty chamber.
Samples emptyClick() {
    engine::Random rnd(71);
    Samples s = silence(0.08f);
    addTick(s, 0, 3200, 0.006f, 1, rnd);
    addTick(s, 0.012f, 1800, 0.01f, 0.5f, rnd);
    normalize(s, 0.6f);
    fadeEdges(s, 0.0005f);
    return s;
}

// Magazine out, a slide of metal on metal, magazine in, the bolt let go.
Samples reload() {
    engine::Random rnd(72);
    Samples s = silence(0.9f);
    LowPass scrape;
    addTick(s, 0.02f, 1500, 0.02f, 0.8f, rnd);
    for (std::size_t i = static_cast<std::size_t>(0.2f * kRate); i < static_cast<std::size_t>(0.4f * kRate); ++i) {
        const float u = (timeOf(i) - 0.2f) / 0.2f;
        s[i] += scrape(rnd.range(-1.f, 1.f), 2500) * std::sin(std::numbers::pi_v<float> * u) * 0.8f;
    }
    addTick(s, 0.45f, 1200, 0.025f, 1, rnd);
    addTick(s, 0.72f, 2400, 0.015f, 0.9f, rnd);
    addTick(s, 0.75f, 900, 0.04f, 0.7f, rnd);
    normalize(s, 0.7f);
    fadeEdges(s);
    return s;
}

// A round striking stone: a dry burst of grit that dies quickly.
Samples impactStone() {
    engine::Random rnd(81);
    Samples s = silence(0.2f);
    LowPass low, grit;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float noise = rnd.range(-1.f, 1.f);
        const float band = low(noise, 3500) - grit(noise, 700);
        const float crumble = rnd.value() < 0.02f ? rnd.range(-1.f, 1.f) * std::exp(-t / 0.08f) : 0.f;
        s[i] = band * std::exp(-t / 0.025f) + 0.5f * crumble;
    }
    normalize(s, 0.7f);
    fadeEdges(s, 0.0005f);
    return s;
}

// A round striking metal: a clang of inharmonic partials that rings on.
Samples impactMetal() {
    engine::Random rnd(82);
    Samples s = silence(0.45f);
    const float partials[][3] = {{880, 1, 0.18f}, {2290, 0.6f, 0.12f}, {3710, 0.4f, 0.07f}, {5150, 0.25f, 0.04f}};
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        float v = 0.8f * rnd.range(-1.f, 1.f) * std::exp(-t / 0.004f);
        for (const auto& [hz, level, decay] : partials) v += level * std::sin(kTwoPi * hz * t) * std::exp(-t / decay);
        s[i] = v;
    }
    normalize(s, 0.6f);
    fadeEdges(s, 0.0005f);
    return s;
}

// A round striking a body: a dull, wet thud.
Samples impactFlesh() {
    engine::Random rnd(83);
    Samples s = silence(0.15f);
    LowPass thud;
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        phase += kTwoPi * (90 + 80 * std::exp(-t / 0.01f)) / kRate;
        s[i] = thud(rnd.range(-1.f, 1.f), 600) * 3 * std::exp(-t / 0.03f) + std::sin(phase) * std::exp(-t / 0.04f);
    }
    normalize(s, 0.7f);
    fadeEdges(s);
    return s;
}

Samples footstep(std::uint64_t seed, float cutoff) {
    engine::Random rnd(seed);
    Samples s = silence(0.14f);
    LowPass thud, scuff;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float noise = rnd.range(-1.f, 1.f);
        const float heel = thud(noise, cutoff) * std::exp(-t / 0.03f) * std::min(1.f, t / 0.003f);
        const float sole =
            t > 0.04f ? (noise - scuff(noise, 2000)) * 0.15f * std::exp(-(t - 0.04f) / 0.02f) : 0.f;
        s[i] = heel * 4 + sole;
    }
    normalize(s, 0.6f);
    fadeEdges(s);
    return s;
}

// A short voiced call: a buzz of a few harmonics gliding in pitch, with vibrato.
Samples voice(float seconds, float fromHz, float toHz) {
    Samples s = silence(seconds);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(i);
        const float u = t / seconds;
        const float f = (fromHz + (toHz - fromHz) * u) * (1 + 0.03f * std::sin(kTwoPi * 6 * t));
        phase += kTwoPi * f / kRate;
        float v = 0;
        for (int k = 1; k <= 5; ++k) v += std::sin(k * phase) / k;
        const float env = std::min(1.f, t / 0.02f) * std::min(1.f, (seconds - t) / 0.08f);
        s[i] = v * env;
    }
    normalize(s, 0.6f);
    return s;
}

float noteHz(int semitonesFromA4) {
    return 440.f * std::pow(2.f, semitonesFromA4 / 12.f);
}

// Four beats at 120 beats a minute: bass, an arpeggio and a soft kick. Every
// note ends inside its slot, so the loop seam is silent and clean.
Samples musicLoop() {
    Samples s = silence(2.f);
    const float beat = 0.5f;
    const int bass[4] = {-36, -36, -40, -38};  // A1 A1 F1 G1
    const int chord[4][4] = {{0, 3, 7, 12}, {0, 3, 7, 12}, {-4, 0, 3, 8}, {-2, 2, 5, 10}};
    auto addNote = [&](float start, float length, float hz, float level, int harmonics) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(length * kRate);
        for (std::size_t j = 0; j < count && first + j < s.size(); ++j) {
            const float t = timeOf(j);
            const float env = std::min(1.f, t / 0.005f) * std::exp(-t / (length * 0.35f)) *
                              std::min(1.f, (length - t) / 0.01f);
            float v = 0;
            for (int k = 1; k <= harmonics; ++k) v += std::sin(kTwoPi * hz * k * t) / k;
            s[first + j] += v * env * level;
        }
    };
    for (int b = 0; b < 4; ++b) {
        const float at = b * beat;
        addNote(at, beat * 0.95f, noteHz(bass[b]), 0.5f, 4);
        for (int n = 0; n < 2; ++n)
            addNote(at + n * beat / 2, beat / 2 * 0.9f, noteHz(chord[b][n * 2]), 0.18f, 2);
        addNote(at + beat / 4, beat / 4 * 0.9f, noteHz(chord[b][1]), 0.12f, 2);
        addNote(at + 3 * beat / 4, beat / 4 * 0.9f, noteHz(chord[b][3]), 0.12f, 2);
        // Kick: a falling sine.
        float phase = 0;
        for (std::size_t j = 0; j < static_cast<std::size_t>(0.15f * kRate); ++j) {
            const float t = timeOf(j);
            s[static_cast<std::size_t>(at * kRate) + j] += std::sin(phase) * std::exp(-t / 0.05f) * 0.6f;
            phase += kTwoPi * (50 + 90 * std::exp(-t / 0.02f)) / kRate;
        }
    }
    normalize(s, 0.7f);
    return s;
}

// Filtered noise swelling once over the clip; the end is cross-faded into the
// start so that it loops without a seam.
Samples wind() {
    engine::Random rnd(47);
    const float seconds = 2.f, overlap = 0.25f;
    Samples raw = silence(seconds + overlap);
    LowPass a, b;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float t = timeOf(i);
        const float gust = 0.6f + 0.4f * std::sin(kTwoPi * t / seconds);
        raw[i] = b(a(rnd.range(-1.f, 1.f), 500 + 300 * gust), 700) * gust;
    }
    Samples s(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(seconds * kRate));
    const auto n = static_cast<std::size_t>(overlap * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / n;
        s[i] = s[i] * std::sqrt(g) + raw[s.size() + i] * std::sqrt(1 - g);
    }
    normalize(s, 0.5f);
    return s;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::vector<std::pair<std::string, std::function<Samples()>>> recipes = {
        {"click", click},
        {"gunshot", gunshot},
        {"shot_pistol", [] { return shot(kPistolShot); }},
        {"shot_revolver", [] { return shot(kRevolverShot); }},
        {"shot_silenced", [] { return shot(kSilencedShot); }},
        {"shot_rifle", [] { return shot(kRifleShot); }},
        {"shot_shotgun", [] { return shot(kShotgunShot); }},
        {"shot_sniper", [] { return shot(kSniperShot); }},
        {"shot_machinegun", [] { return shot(kMachineGunShot); }},
        {"shot_minigun", [] { return shot(kMinigunShot); }},
        {"reload", reload},
        {"empty_click", emptyClick},
        {"impact_stone", impactStone},
        {"impact_metal", impactMetal},
        {"impact_flesh", impactFlesh},
        {"footstep1", [] { return footstep(31, 450); }},
        {"footstep2", [] { return footstep(32, 600); }},
        {"footstep3", [] { return footstep(33, 380); }},
        {"voice1", [] { return voice(0.35f, 220, 420); }},
        {"voice2", [] { return voice(0.3f, 380, 200); }},
        {"music_loop", musicLoop},
        {"wind", wind},
    };
    try {
        std::filesystem::create_directories(folder);
        for (const auto& [name, make] : recipes) {
            const auto path = folder / (name + ".wav");
            engine::writeWavFile(path, engine::AudioClip(name, 1, kRate, make()));
            std::printf("%s: %ju bytes\n", path.string().c_str(),
                        static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
