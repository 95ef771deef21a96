/*
 * Merges the buttons and axes of several sources into one frame and passes it on. Sources write
 * into their own slot through setHeld, tap, setAxis and addAxis at any time before the merge.
 * sampleInput then reads the keyboard and mouse, lets the extra sources write, combines the slots,
 * offers the frame to the tap and last calls the listeners. Press and release edges come from
 * comparing with wasHeld_, the merged state of the previous sample.
 */
#include "platform/touch/InputHub.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace touch {
namespace {

constexpr std::size_t index(Action a) {
    return static_cast<std::size_t>(a);
}
constexpr std::size_t index(Axis a) {
    return static_cast<std::size_t>(a);
}
constexpr std::size_t index(Source s) {
    return static_cast<std::size_t>(s);
}
// Sticks hold their value; deltas are used up by the frame that reads them.
constexpr bool isStick(Axis a) {
    return a == Axis::MoveX || a == Axis::MoveY;
}

}  // namespace

InputHub* InputHub::of(const engine::Engine& engine) {
    return engine.system<InputHub>();
}

void InputHub::setHeld(Source source, Action action, bool held) {
    SourceState& s = sources_[index(source)];
    // Only the change from up to down marks a tap, so repeated calls with true give one press. The
    // mark survives a release before the next sample.
    if (held && !s.held[index(action)]) s.tapped[index(action)] = true;
    s.held[index(action)] = held;
}

void InputHub::tap(Source source, Action action) {
    sources_[index(source)].tapped[index(action)] = true;
}

void InputHub::setAxis(Source source, Axis axis, float value) {
    // A NaN or infinity stored here would spread into the merged axis, so it counts as rest.
    sources_[index(source)].axes[index(axis)] = std::isfinite(value) ? value : 0.f;
}

void InputHub::addAxis(Source source, Axis axis, float delta) {
    if (std::isfinite(delta)) sources_[index(source)].axes[index(axis)] += delta;
}

void InputHub::releaseAll(Source source) {
    // Pending taps stay, so a press made just before still shows in the next frame.
    SourceState& s = sources_[index(source)];
    s.held.fill(false);
    s.axes.fill(0.f);
}

bool InputHub::isHeld(Source source, Action action) const {
    return sources_[index(source)].held[index(action)];
}

float InputHub::axis(Source source, Axis axis) const {
    return sources_[index(source)].axes[index(axis)];
}

bool InputHub::playing(const engine::Engine& engine) const {
    return hasListeners() && engine.clock().timeScale() > 0 && engine.eventSystem().takesInput();
}

void InputHub::addListener(ActionListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void InputHub::removeListener(ActionListener& listener) {
    std::erase(listeners_, &listener);
}

void InputHub::addSource(InputSource& source) {
    if (std::find(extraSources_.begin(), extraSources_.end(), &source) == extraSources_.end())
        extraSources_.push_back(&source);
}

void InputHub::removeSource(InputSource& source) {
    std::erase(extraSources_, &source);
}

void InputHub::sampleInput(engine::Engine& engine) {
    keyboardMouse_.sample(engine, *this);
    for (std::size_t i = 0; i < extraSources_.size(); ++i) extraSources_[i]->sample(engine, *this);
    // Under a screen cover (a full-screen ad) the controls reach nothing behind it: what is held
    // counts as let go, taps, turns and zoom are dropped, the stick rests.
    const bool covered = engine.eventSystem().coverUp() != nullptr;
    // The cover clears wasHeld_ but not the sources' held flags: a button kept down reports
    // released when the cover comes up and pressed again once it goes.
    for (std::size_t a = 0; a < kActionCount; ++a) {
        bool held = false, tapped = false;
        for (SourceState& s : sources_) {
            held = held || s.held[a];
            tapped = tapped || s.tapped[a];
            s.tapped[a] = false;
        }
        if (covered) held = tapped = false;
        // A tap that came and went between two samples is held for this one frame.
        const bool down = held || tapped;
        frame_.held[a] = down;
        // With wasHeld_ true, a button let go and pressed again between samples has tapped set, so
        // it reports a new press and no release.
        frame_.pressed[a] = down && (!wasHeld_[a] || tapped);
        frame_.released[a] = !down && wasHeld_[a];
        wasHeld_[a] = down;
    }
    for (std::size_t x = 0; x < kAxisCount; ++x) {
        const Axis axis = static_cast<Axis>(x);
        float value = 0;
        for (SourceState& s : sources_) {
            if (isStick(axis)) {
                // The larger deflection wins with its sign: -0.8 beats 0.5. On a tie the earlier
                // source keeps the axis.
                if (std::abs(s.axes[x]) > std::abs(value)) value = s.axes[x];
            } else {
                value += s.axes[x];
                s.axes[x] = 0;
            }
        }
        frame_.axes[x] = covered ? 0.f : isStick(axis) ? std::clamp(value, -1.f, 1.f) : value;
    }
    // The tap runs before the listeners so that they get its changes. wasHeld_ is already set, so
    // a replaced frame does not alter the next frame's edges.
    if (tap_) tap_->tapFrame(engine, frame_);
    for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->receiveActions(frame_);
}

}  // namespace touch
