#pragma once
// The autoplay bot's decisions, from a BotView alone: whom to shoot, when the trigger is
// pulled, when to reload, where to go. It knows nothing of the engine, so a test can hand it a
// view and read the intent.
//
// It notices as a person does, a reaction time after each event (BotSkill, drawn per event):
//   sight   a soldier who shows on screen is noticed, and aimed at, only that long after he
//           first showed; one out of sight for more than a second is new again when he shows
//   sound   a shot heard after a quiet second turns the view toward its direction that long
//           after; the ears place it with an error, its distance a guess from the loudness
//   hit     the hit marker's quarter turns the view toward it that long after the hit
// It names where the view should point (the aim point of the soldier it fights, exactly, or a
// glance); the hand (BotHand) gets it there with a person's speed and errors. It pulls the
// trigger only while the crosshair rests on that soldier and no squad mate stands in the line
// before him.
//
// Tactics from the skill: cover when hurt below its share under fire (or outnumbered, for the
// ones who strafe), and to reload when a soldier is in sight (for the ones who top up their
// clip); a novice seeks cover late, nearby only, comes out soon, and at times stands with an
// empty clip a second or two before he reloads.
#include <array>
#include <cstdint>

#include "app/autoplay/BotSenses.h"
#include "game/common/GameMode.h"
#include "app/autoplay/BotSkill.h"
#include "platform/engine/Math.h"

namespace engine {
class Random;
}

namespace app {

// How the bot plays a mode, as a player who chose it knows: hunt the soldiers down (the
// kill-target missions, team deathmatch) or hold a post while they come (survival's waves).
using BotPlan = game::BotPlan;

enum class BotMove : std::uint8_t {
    Stay,       // hold the ground
    Explore,    // go where no one has looked yet
    Guard,      // to the post (a sheltered spot near the start) and wait there
    Approach,   // walk to `place`
    TakeCover,  // out of the sight of `place`
    Retreat,    // away from `place`
    Strafe,     // step sideways, `strafeSide` -1 left or 1 right
};

// "stay", "explore", "guard", "approach", "take-cover", "retreat", "strafe": for the trace.
const char* botMoveName(BotMove move);

struct BotIntent {
    bool turn = false;            // turn the view to lookYaw / lookPitch; else along the path
    float lookYaw = 0, lookPitch = 0;
    float aimWidth = 0;           // how wide the soldier aimed at looks, degrees; 0: a glance
    bool fire = false;
    bool missClick = false;       // this press of fire jolts the aim
    bool aim = false;             // down the sights
    bool reload = false;
    BotMove move = BotMove::Explore;
    engine::Vec3 place{0};
    float strafeSide = 0;
    bool sprint = false;
};

class BotBrain {
  public:
    explicit BotBrain(BotSkill skill, BotPlan plan = BotPlan::Hunt) : skill_(skill), plan_(plan) {}

    const BotSkill& skill() const { return skill_; }
    // Reaction times, ear errors, miss-clicks and strafes draw from `random`, the bot's own
    // seeded stream.
    BotIntent decide(const BotView& view, engine::Random& random);

    // How far from the centre of the view the aim point may sit for a shot, degrees.
    static float fireTolerance(float distance);

  private:
    struct Noticed {
        const void* id = nullptr;
        double lastSeen = -100;
        double noticeAt = 0;  // he counts from then on
    };
    static constexpr std::size_t kNoticedMost = 24;

    void notice(const BotView& view, engine::Random& random);
    void hear(const BotView& view, engine::Random& random);
    void feelHits(const BotView& view, engine::Random& random);
    const SeenSoldier* chooseTarget(const BotView& view);
    void aimAt(const BotView& view, const SeenSoldier& target, BotIntent& intent);
    void chooseReload(const BotView& view, const SeenSoldier* target, BotIntent& intent, engine::Random& random);
    void chooseMove(const BotView& view, const SeenSoldier* target, BotIntent& intent, engine::Random& random);
    void face(const BotView& view, const engine::Vec3& place, BotIntent& intent) const;
    void setThreat(const BotView& view, float bearing, float distance);

    BotSkill skill_;
    BotPlan plan_;
    std::array<Noticed, kNoticedMost> noticed_{};
    const void* target_ = nullptr;
    double lastSight_ = -100;  // of any soldier noticed
    engine::Vec3 threat_{0};   // where it believes a soldier is: seen, heard or hit from
    double threatTime_ = -100;
    // A shot heard, waiting for its reaction.
    double lastShotHeard_ = -100;
    double shotNoticeAt_ = -1;
    HeardShot pendingShot_;
    // A hit felt, waiting for its reaction.
    double hitFelt_ = -100;
    double hitNoticeAt_ = -1;
    float hitBearing_ = 0;
    engine::Vec3 hitFrom_{0};  // where it guesses the noticed hit came from
    double turnToHitUntil_ = -100;
    double coverUntil_ = -100;  // stays behind cover until then (reloading, hurt)
    double nextStrafeTurn_ = 0;
    float strafeSide_ = 1;
    bool fireWasHeld_ = false;
    bool onTarget_ = false;  // this frame's aim rests on the target with a round to fire
    double emptySince_ = -1;  // the clip ran dry then
    double reloadAt_ = -1;    // and it reloads from then on
};

}  // namespace app
