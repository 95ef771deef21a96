#pragma once
// The autoplay bot: a player made of code. Before each frame it looks at the game as a player
// would (BotSenses), decides (BotBrain), finds its way (BotNavigator) and then works the
// player's controls through the input hub's script source, exactly where scenario scripts
// press them: the stick, the look axes, fire, aim, reload, sprint and jump. It never moves,
// turns or hurts anything itself. It hands over what a device would: the look in whole counts
// (the rest carried to the next frame) and the stick in steps of 1/64, so a recording of its
// input stays small.
//
//   AutoplayBot bot(0.7f, seed);
//   for (;;) { bot.beforeFrame(engine); engine.step(); }
#include "app/autoplay/BotBrain.h"
#include "app/autoplay/BotHand.h"
#include "app/autoplay/BotNavigator.h"
#include "app/autoplay/BotSenses.h"
#include "platform/engine/Random.h"

namespace engine {
class Engine;
}

namespace app {

// The movement stick (x right, y forward) that walks along the flat world `direction` while
// the view faces `viewYaw` degrees (the body turns with the view).
engine::Vec2 stickFor(const engine::Vec3& direction, float viewYaw);

class AutoplayBot {
  public:
    // The bot's own draws (reactions, the hand's errors, strafes, where to explore) come from a
    // generator of its own seeded from `seed`, the run's seed: a replay plays the recorded
    // controls without the bot, and the game's stream must be drawn the same either way.
    AutoplayBot(const BotSkill& skill, std::uint64_t seed, BotPlan plan = BotPlan::Hunt);

    void beforeFrame(engine::Engine& engine);
    // Writes a line to the engine's log whenever the bot changes what it does (its move, the
    // soldiers in sight, in or out of play) or gets stuck, for whoever wonders why it lost.
    void setTrace(bool on) { trace_ = on; }

    const BotView& view() const { return view_; }
    const BotIntent& intent() const { return intent_; }
    const BotSkill& skill() const { return brain_.skill(); }
    int stuckEpisodes() const { return navigator_.stuckEpisodes(); }

  private:
    void press(engine::Engine& engine, const Steering& steering);
    void traceChange(engine::Engine& engine);

    BotSenses senses_;
    BotBrain brain_;
    BotNavigator navigator_;
    BotHand hand_;
    engine::Random random_;
    BotView view_;
    BotIntent intent_;
    // What the look axes did not turn yet: the hub is handed whole counts, as a mouse reports.
    float lookCarryX_ = 0, lookCarryY_ = 0;
    bool trace_ = false;
    BotMove tracedMove_ = BotMove::Stay;
    std::size_t tracedSeen_ = 0;
    bool tracedPlaying_ = false;
    int tracedStuck_ = 0;
};

}  // namespace app
