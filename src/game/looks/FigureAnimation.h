#pragma once
// How a soldier's figure moves: clips for idle, walk, run, aim and shoot that
// blend into each other, a flinch when hit, and the fall at death. Pure state
// and arithmetic (no scene), stepped with game time, so it is measured and
// checked without drawing anything.
//
// Blending: the clip asked for eases in over kBlendSeconds while the others ease
// out; the weights always sum to 1. The gait phase runs at the speed of the clip
// that leads (a walk and a run cycle at their own rates). A hit adds a flinch
// away from where it came (thrown back by a hit from the front, doubled up by one
// from behind, twisted by one from the side) that fades in kFlinchSeconds. Death
// starts the fall, which takes kFallSeconds and then holds, the limbs going slack
// as the body lands; nothing brings a dead figure back but revive().
#include <array>
#include <cstddef>

#include "platform/engine/Math.h"

namespace game {

enum class FigureClip { Idle, Walk, Run, Aim, Fire };
inline constexpr std::size_t kFigureClipCount = 5;

// Joint angles in degrees (the engine's Euler convention: a positive pitch
// swings a hanging limb backwards), the pelvis's height change in metres, and
// the fall from 0 (standing) to 1 (lying on the back).
struct FigurePose {
    float pelvisDrop = 0;
    float spinePitch = 0, spineYaw = 0, neckPitch = 0;
    float shoulderPitchL = 0, shoulderRollL = 0, elbowL = 0;
    float shoulderPitchR = 0, shoulderRollR = 0, elbowR = 0;
    float hipL = 0, kneeL = 0, hipR = 0, kneeR = 0;
    float riflePitch = 0;  // 0 along the line of sight, positive muzzle down
    float fall = 0;
};

class FigureAnimation {
  public:
    static constexpr float kBlendSeconds = 0.2f;
    static constexpr float kFlinchSeconds = 0.35f;
    static constexpr float kFallSeconds = 0.8f;

    FigureAnimation() { weights_[0] = 1; }

    // The clip to play from now on (blended in).
    void play(FigureClip clip) { target_ = clip; }
    FigureClip playing() const { return target_; }
    // A hit from `fromYaw` degrees off the figure's facing (0 ahead, 90 on its right, 180
    // behind).
    void hit(float fromYaw = 0);
    void die() { dead_ = true; }
    bool dead() const { return dead_; }
    // Standing again as new, at idle (a soldier brought back into play).
    void revive() { *this = FigureAnimation(); }

    // Advances by `seconds` of game time (0 at a frozen game: nothing moves).
    void step(float seconds);

    float weight(FigureClip clip) const { return weights_[static_cast<std::size_t>(clip)]; }
    float flinch() const { return flinch_; }
    // 0 standing .. 1 lying, eased: slow at first, then down.
    float fall() const;
    // The gait cycle, 0..1.
    float phase() const { return phase_; }

    FigurePose pose() const;

  private:
    std::array<float, kFigureClipCount> weights_{};
    FigureClip target_ = FigureClip::Idle;
    float phase_ = 0;
    float flinch_ = 0;
    float flinchAhead_ = 1, flinchSide_ = 0;  // where the flinch's hit came from, as a direction
    bool dead_ = false;
    float fallTime_ = 0;
};

// One clip's pose at gait phase `phase` (0..1).
FigurePose clipPose(FigureClip clip, float phase);

}  // namespace game
