#pragma once
// The autoplay bot's decisions, from a BotView alone: whom to shoot, when the trigger is
// pulled, when to reload, where to go. It knows nothing of the engine, so a test can hand it a
// view and read the intent.
//
// Skill (0..1) sets how good a player it is:
//   reaction time   from first sight of a soldier to the first shot: 0.7 s at 0, 0.15 s at 1
//   aim error       a drawn offset on each new target that settles while it tracks him:
//                   about 5 degrees at 0, 0.5 at 1
//   turn speed      how fast the view swings: 200 to 900 degrees a second
//   tactics         from 0.3 on it takes cover when hurt or outnumbered under fire, reloads
//                   behind it and holds its corner while hurt; from 0.5 on it aims at the head
//                   of a soldier within 30 units; from 0.6 on it strafes between shots
#include <cstdint>

#include "app/autoplay/BotSenses.h"
#include "game/common/GameMode.h"
#include "platform/engine/Math.h"

namespace engine {
class Random;
}

namespace app {

struct BotSkill {
    float level = 0.7f;
    float reactionTime = 0;
    float aimError = 0;   // degrees, spread of the drawn offset
    float turnSpeed = 0;  // degrees per second
    bool takesCover = false;
    bool strafes = false;
    bool aimsAtHead = false;

    static BotSkill at(float level);
};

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
    bool fire = false;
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
    // Aim errors and strafing draw from `random`, the run's seeded generator.
    BotIntent decide(const BotView& view, engine::Random& random);

    // How far from the centre of the view the aim point may sit for a shot, degrees.
    static float fireTolerance(float distance);

  private:
    const SeenSoldier* chooseTarget(const BotView& view, engine::Random& random);
    void aimAt(const BotView& view, const SeenSoldier& target, BotIntent& intent);
    void chooseMove(const BotView& view, const SeenSoldier* target, BotIntent& intent, engine::Random& random);
    void faceThreat(const BotView& view, BotIntent& intent) const;
    void drawAimError(engine::Random& random, float scale);

    BotSkill skill_;
    BotPlan plan_;
    const void* target_ = nullptr;
    double targetSeenSince_ = 0;  // continuous sight of the target since
    double lastSight_ = -100;     // of any soldier
    float errorYaw_ = 0, errorPitch_ = 0;
    double nextErrorDraw_ = 0;
    engine::Vec3 threat_{0};  // where a soldier was last seen, heard or hit us from
    double threatTime_ = -100;
    double coverUntil_ = -100;  // stays behind cover until then (reloading, hurt)
    double nextStrafeTurn_ = 0;
    float strafeSide_ = 1;
    bool fireWasHeld_ = false;
    bool onTarget_ = false;  // this frame's aim rests on the target with a round to fire
};

}  // namespace app
