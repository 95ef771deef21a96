#pragma once
// The autoplay bot: a player made of code. Before each frame it looks at the game as a player
// would (BotSenses), decides (BotBrain), finds its way (BotNavigator) and then works the
// player's controls through the input hub's script source, exactly where scenario scripts
// press them: the stick, the look axes, fire, aim, reload, sprint and jump. It never moves,
// turns or hurts anything itself.
//
//   AutoplayBot bot(0.7f);
//   for (;;) { bot.beforeFrame(engine); engine.step(); }
#include "app/autoplay/BotBrain.h"
#include "app/autoplay/BotNavigator.h"
#include "app/autoplay/BotSenses.h"

namespace engine {
class Engine;
}

namespace app {

// The movement stick (x right, y forward) that walks along the flat world `direction` while
// the view faces `viewYaw` degrees (the body turns with the view).
engine::Vec2 stickFor(const engine::Vec3& direction, float viewYaw);

class AutoplayBot {
  public:
    // `skill` 0..1 (BotSkill); values outside are clamped.
    explicit AutoplayBot(float skill, BotPlan plan = BotPlan::Hunt);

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
    BotView view_;
    BotIntent intent_;
    bool trace_ = false;
    BotMove tracedMove_ = BotMove::Stay;
    std::size_t tracedSeen_ = 0;
    bool tracedPlaying_ = false;
    int tracedStuck_ = 0;
};

}  // namespace app
