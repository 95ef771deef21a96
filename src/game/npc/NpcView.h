#pragma once
// The live NPC view: an overlay of what the NPCs are thinking, for tuning their behaviour while
// watching it. For every NPC (or the one picked with the aim) it puts a label over the soldier,
//
//   Soldier 2: attacking
//   target Player, visible yes
//   alert until 14.2 s
//   heard player yes, target no
//   corner (3.1, 0.0, 7.9)
//
// and draws its sight ray (eye to where it last saw its target: green while it sees it, red
// while not) and the line to the path corner it steers for, into the engine's debug shapes.
//
// Switched by the console's `npc-view on|off|pick` and by kToggleKey (all / off). Off, a frame
// costs one test and a look at its key presses; on, labels are formatted into one buffer and the
// shapes keep their buffers, so a steady frame allocates nothing.
//
// Agents join the view's roster when they start (weak references: a destroyed NPC leaves by
// itself). The dead show nothing: a label over every body of a long fight would hide the living.
// Where labels would overlap each other or the HUD, the renderer moves them apart.
#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/System.h"
#include "platform/engine/input/InputEvent.h"

namespace engine {
class DebugShapes;
}

namespace game {

class AI;

class NpcView final : public engine::System {
  public:
    // Free of the game's controls (the keyboard's actions and the console's backquote).
    static constexpr engine::Key kToggleKey = engine::Key::F3;

    NpcView();
    ~NpcView() override;

    enum class Mode { Off, All, Picked };
    Mode mode() const { return mode_; }
    void showAll() { mode_ = Mode::All; }
    void hide() { mode_ = Mode::Off; }
    // Shows `agent` alone.
    void pick(AI& agent);
    const AI* picked() const;

    void join(AI& agent);

    // The label drawn over `agent` at game time `now` (valid until the next call).
    std::string_view describe(const AI& agent, double now);

    void sampleInput(engine::Engine& engine) override;  // the toggle key
    void endFrame(engine::Engine& engine) override;     // the frame's shapes

  private:
    void show(const AI& agent, engine::DebugShapes& shapes, double now);

    Mode mode_ = Mode::Off;
    engine::Ref<AI> picked_;
    std::vector<engine::Ref<AI>> roster_;
    std::array<char, 320> text_{};
};

}  // namespace game
