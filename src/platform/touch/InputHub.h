#pragma once
// Where the three sources of the player's controls meet. Each source (keyboard and mouse,
// the on-screen controls, scenario commands) keeps its own buttons and axes here; once per
// frame, in the engine's input phase, the hub merges them (a button is held while any source
// holds it; a stick axis takes the source with the larger deflection; look and scroll deltas
// add up and are used up by the frame) and hands the frame to every listening input component.
//
// A tap (held and let go between two frames) still shows as pressed for one frame and
// released in the next, so no press is lost.
//
// The keyboard and mouse are read by the hub itself (KeyboardMouse); the on-screen controls
// join as a source that the hub samples before it merges. Which of the two layouts the player
// uses (`mode`) decides whether the on-screen controls show and whether the pointer is locked.
#include <array>
#include <vector>

#include "platform/engine/System.h"
#include "platform/touch/InputActions.h"
#include "platform/touch/KeyboardMouse.h"

namespace engine {
class Engine;
}

namespace touch {

enum class Source : std::uint8_t { KeyboardMouse, Touch, Script, Count };

// Receives the merged frame; the player's input component implements it.
class ActionListener {
  public:
    virtual void receiveActions(const ActionFrame& frame) = 0;

  protected:
    ~ActionListener() = default;
};

// Sees the merged frame before the listeners do, and may replace it: a replay recorder reads
// the player's input here, a replay being played hands back the recorded frame instead.
class FrameTap {
  public:
    virtual void tapFrame(engine::Engine& engine, ActionFrame& frame) = 0;

  protected:
    ~FrameTap() = default;
};

class InputHub;

// A source of controls that reads the frame's input events itself (the on-screen controls).
class InputSource {
  public:
    virtual void sample(engine::Engine& engine, InputHub& hub) = 0;

  protected:
    ~InputSource() = default;
};

// The layout in use: the on-screen controls, or keyboard and mouse (pointer locked).
enum class ControlMode : std::uint8_t { Touch, KeyboardMouse };

class InputHub final : public engine::System {
  public:
    // The hub of `engine`, or nullptr when the engine has none.
    static InputHub* of(const engine::Engine& engine);

    void setHeld(Source source, Action action, bool held);
    // Down now and up before the next frame is sampled.
    void tap(Source source, Action action);
    // Stick axes (move x/y) stay until changed; look and scroll add up until sampled.
    void setAxis(Source source, Axis axis, float value);
    void addAxis(Source source, Axis axis, float delta);
    // Lets go of everything one source holds (pointer released, window lost focus).
    void releaseAll(Source source);

    bool isHeld(Source source, Action action) const;
    float axis(Source source, Axis axis) const;

    // The merged frame last sampled.
    const ActionFrame& frame() const { return frame_; }

    void addListener(ActionListener& listener);
    void removeListener(ActionListener& listener);
    // Someone plays: an input component listens (no player in the menus).
    bool hasListeners() const { return !listeners_.empty(); }
    // The game is being played: someone listens, the clock runs (not paused, no result up)
    // and no modal cover takes the screen. The pointer lock and the on-screen pad follow it.
    bool playing(const engine::Engine& engine) const;
    void addSource(InputSource& source);
    void removeSource(InputSource& source);

    // At most one tap; nullptr removes it. The tap outlives its use or removes itself.
    void setTap(FrameTap* tap) { tap_ = tap; }
    FrameTap* tap() const { return tap_; }

    ControlMode mode() const { return mode_; }
    void setMode(ControlMode mode) { mode_ = mode; }

    void sampleInput(engine::Engine& engine) override;

  private:
    struct SourceState {
        std::array<bool, kActionCount> held{};
        std::array<bool, kActionCount> tapped{};  // pressed since the last sample
        std::array<float, kAxisCount> axes{};
    };
    std::array<SourceState, static_cast<std::size_t>(Source::Count)> sources_{};
    std::array<bool, kActionCount> wasHeld_{};
    ActionFrame frame_;
    std::vector<ActionListener*> listeners_;
    std::vector<InputSource*> extraSources_;
    FrameTap* tap_ = nullptr;
    KeyboardMouse keyboardMouse_;
    ControlMode mode_ = ControlMode::KeyboardMouse;
};

}  // namespace touch
