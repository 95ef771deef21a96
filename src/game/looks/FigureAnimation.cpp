#include "game/looks/FigureAnimation.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kTau = 6.2831853f;

// Seconds per gait cycle of each clip; the standing ones breathe slowly.
constexpr std::array<float, kFigureClipCount> kCycleSeconds = {3.0f, 1.05f, 0.66f, 3.0f, 3.0f};

FigurePose scaled(const FigurePose& p, float w) {
    return {p.pelvisDrop * w,     p.spinePitch * w,    p.spineYaw * w,   p.neckPitch * w,
            p.shoulderPitchL * w, p.shoulderRollL * w, p.elbowL * w,     p.shoulderPitchR * w,
            p.shoulderRollR * w,  p.elbowR * w,        p.hipL * w,       p.kneeL * w,
            p.hipR * w,           p.kneeR * w,         p.riflePitch * w, p.fall * w};
}

void add(FigurePose& to, const FigurePose& p) {
    to.pelvisDrop += p.pelvisDrop;
    to.spinePitch += p.spinePitch;
    to.spineYaw += p.spineYaw;
    to.neckPitch += p.neckPitch;
    to.shoulderPitchL += p.shoulderPitchL;
    to.shoulderRollL += p.shoulderRollL;
    to.elbowL += p.elbowL;
    to.shoulderPitchR += p.shoulderPitchR;
    to.shoulderRollR += p.shoulderRollR;
    to.elbowR += p.elbowR;
    to.hipL += p.hipL;
    to.kneeL += p.kneeL;
    to.hipR += p.hipR;
    to.kneeR += p.kneeR;
    to.riflePitch += p.riflePitch;
    to.fall += p.fall;
}

// The rifle held low across the body.
void lowReady(FigurePose& p) {
    p.shoulderPitchR = -30, p.shoulderRollR = -8, p.elbowR = -65;
    p.shoulderPitchL = -48, p.shoulderRollL = 22, p.elbowL = -70;
    p.riflePitch = 38;
}

// The rifle at the shoulder, looking down its sights.
void shouldered(FigurePose& p) {
    p.shoulderPitchR = -62, p.shoulderRollR = -20, p.elbowR = -55;
    p.shoulderPitchL = -80, p.shoulderRollL = 30, p.elbowL = -15;
    p.riflePitch = 0;
    p.neckPitch = 4;
    p.spineYaw = -8;
}

// One leg's swing through a stride at phase `t`: forward and back at the hip,
// the knee bent most while the foot comes through.
void stride(float t, float hipSwing, float kneeLift, float& hip, float& knee) {
    const float s = std::sin(kTau * t);
    hip = -hipSwing * s;
    knee = 8 + kneeLift * std::max(0.f, std::sin(kTau * t + kTau * 0.25f));
}

}  // namespace

FigurePose clipPose(FigureClip clip, float phase) {
    FigurePose p;
    const float breath = std::sin(kTau * phase);
    switch (clip) {
        case FigureClip::Idle:
            lowReady(p);
            p.spinePitch = 2 + 1.5f * breath;
            p.kneeL = p.kneeR = 4;
            break;
        case FigureClip::Walk:
            lowReady(p);
            p.spinePitch = 5;
            stride(phase, 24, 38, p.hipL, p.kneeL);
            stride(phase + 0.5f, 24, 38, p.hipR, p.kneeR);
            p.pelvisDrop = 0.03f * std::abs(std::cos(kTau * phase));
            break;
        case FigureClip::Run:
            lowReady(p);
            p.shoulderPitchR -= 10, p.shoulderPitchL -= 10;
            p.riflePitch = 48;
            p.spinePitch = 16;
            stride(phase, 38, 75, p.hipL, p.kneeL);
            stride(phase + 0.5f, 38, 75, p.hipR, p.kneeR);
            p.pelvisDrop = 0.06f + 0.05f * std::abs(std::cos(kTau * phase));
            break;
        case FigureClip::Aim:
            shouldered(p);
            p.spinePitch = 6 + 0.6f * breath;
            p.hipL = -14, p.kneeL = 12;  // left foot forward, weight on the back leg
            p.hipR = 10, p.kneeR = 8;
            p.pelvisDrop = 0.04f;
            break;
        case FigureClip::Fire:
            shouldered(p);
            p.spinePitch = 1;  // the kick pushes the shoulders back
            p.shoulderPitchR -= 6, p.shoulderPitchL -= 6;
            p.riflePitch = -4;  // the muzzle climbs
            p.neckPitch = 0;
            p.hipL = -14, p.kneeL = 12;
            p.hipR = 10, p.kneeR = 8;
            p.pelvisDrop = 0.04f;
            break;
    }
    return p;
}

void FigureAnimation::hit(float fromYaw) {
    flinch_ = 1;
    const float radians = fromYaw * kTau / 360;
    flinchAhead_ = std::cos(radians);
    flinchSide_ = std::sin(radians);
}

void FigureAnimation::step(float seconds) {
    if (seconds <= 0) return;
    if (dead_) {
        fallTime_ = std::min(fallTime_ + seconds, kFallSeconds);
    } else {
        // Ease every weight towards its target, then keep the sum at exactly 1.
        const float rate = seconds / kBlendSeconds;
        float sum = 0;
        for (std::size_t i = 0; i < kFigureClipCount; ++i) {
            const float goal = i == static_cast<std::size_t>(target_) ? 1.f : 0.f;
            weights_[i] += std::clamp(goal - weights_[i], -rate, rate);
            sum += weights_[i];
        }
        for (float& w : weights_) w /= sum;
    }
    float cycle = 0;
    for (std::size_t i = 0; i < kFigureClipCount; ++i) cycle += weights_[i] / kCycleSeconds[i];
    phase_ = std::fmod(phase_ + seconds * cycle, 1.f);
    flinch_ = std::max(0.f, flinch_ - seconds / kFlinchSeconds);
}

float FigureAnimation::fall() const {
    const float t = fallTime_ / kFallSeconds;
    return t * t;
}

FigurePose FigureAnimation::pose() const {
    FigurePose p;
    for (std::size_t i = 0; i < kFigureClipCount; ++i)
        if (weights_[i] > 0) add(p, scaled(clipPose(static_cast<FigureClip>(i), phase_), weights_[i]));
    // The flinch throws the head and shoulders away from the hit and twists the body from it.
    p.spinePitch -= 16 * flinch_ * flinchAhead_;
    p.neckPitch -= 22 * flinch_ * flinchAhead_;
    p.spineYaw -= 24 * flinch_ * flinchSide_;
    if (dead_) {
        // Falling on the back: the knees give, the arms fly out, the rifle is let go.
        const float f = fall();
        p = scaled(p, 1 - f);
        p.fall = f;
        p.kneeL = p.kneeL + 50 * std::sin(3.14159265f * f) * (1 - f) + 10 * f;
        p.kneeR = p.kneeR + 35 * std::sin(3.14159265f * f) * (1 - f) + 6 * f;
        p.shoulderRollL += 70 * f, p.shoulderRollR -= 75 * f;
        p.shoulderPitchL -= 20 * f, p.shoulderPitchR -= 10 * f;
        p.neckPitch -= 15 * f;
        p.riflePitch += 60 * f;
    }
    return p;
}

}  // namespace game
