/*
 * Draws a live text label, a sight line and the next path corner for NPCs, as the current mode
 * asks. Agents enter the roster through join; the mode changes by console command or by the toggle
 * key in sampleInput. endFrame then walks the roster or takes the picked agent and hands each to
 * show, which gets its text from describe. Agents are held through references that can read as
 * null, so each use checks them first.
 */
#include "game/npc/NpcView.h"

#include <algorithm>
#include <cstdio>

#include "game/npc/AI.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

namespace {
constexpr float kLabelHeight = 2.3f;  // above the NPC's feet: clear of a standing soldier's head
constexpr engine::Color kLabelColor{1.f, 1.f, 0.85f, 1.f};
constexpr engine::Color kCornerColor{0.3f, 0.8f, 1.f, 1.f};
constexpr float kCornerRadius = 0.15f;
}  // namespace

NpcView::NpcView() = default;
NpcView::~NpcView() = default;

const AI* NpcView::picked() const {
    return picked_.get();
}

void NpcView::pick(AI& agent) {
    picked_ = &agent;
    mode_ = Mode::Picked;
}

// The roster sheds the gone only when it would grow: a long survival run spawns many soldiers.
void NpcView::join(AI& agent) {
    // Runs just before the vector would have to reallocate: with 8 of 8 slots used and 3 agents
    // gone, 5 remain and the newcomer fits without growth.
    if (roster_.size() == roster_.capacity())
        std::erase_if(roster_, [](const engine::Ref<AI>& a) { return !a.get(); });
    // Joining twice is harmless; a duplicate entry would draw the agent twice.
    for (const engine::Ref<AI>& a : roster_)
        if (a.get() == &agent) return;
    roster_.emplace_back(&agent);
}

void NpcView::sampleInput(engine::Engine& engine) {
    // Held-key repeats are skipped, or the view would flicker. Any shown mode turns off, picked
    // included, and the next press shows all rather than the earlier pick.
    for (const engine::InputEvent& e : engine.eventSystem().events())
        if (e.kind == engine::InputEvent::Kind::KeyDown && !e.repeat && e.key == kToggleKey)
            mode_ = mode_ == Mode::Off ? Mode::All : Mode::Off;
}

void NpcView::endFrame(engine::Engine& engine) {
    if (mode_ == Mode::Off) return;
    engine::DebugShapes* shapes = engine.system<engine::DebugShapes>();
    if (!shapes) return;
    const double now = engine.clock().now();
    if (mode_ == Mode::Picked) {
        // A picked agent that no longer exists draws nothing, while the mode stays Picked until
        // something changes it.
        if (const AI* agent = picked_.get()) show(*agent, *shapes, now);
        return;
    }
    for (const engine::Ref<AI>& a : roster_)
        if (const AI* agent = a.get(); agent && agent->object().activeInScene()) show(*agent, *shapes, now);
}

// The returned view points into the shared text_ buffer, so the next call overwrites it; use or
// copy it before describing another agent.
std::string_view NpcView::describe(const AI& agent, double now) {
    const engine::SceneObject* target = agent.target().get();
    char alert[32] = "alert -";
    // A deadline that has passed is shown as "alert -", the same as no alert.
    if (agent.timeout() > now) std::snprintf(alert, sizeof alert, "alert until %.1f s", agent.timeout());
    char corner[48] = "corner -";
    engine::Vec3 next[1];
    const nav::NavMeshAgent* legs = agent.agent().get();
    if (legs && legs->steeringCorners(next, 1) == 1)
        std::snprintf(corner, sizeof corner, "corner (%.1f, %.1f, %.1f)", static_cast<double>(next[0].x),
                      static_cast<double>(next[0].y), static_cast<double>(next[0].z));
    // A dead agent may still hold an alert time or a path, so both are shown as "-".
    const bool dead = agent.mind() == AI::Mind::Dead;
    const int n = std::snprintf(
        text_.data(), text_.size(), "%s: %s\ntarget %s, visible %s\n%s\nheard player %s, target %s\n%s",
        agent.object().name().c_str(), AI::mindName(agent.mind()), target ? target->name().c_str() : "none",
        agent.targetVisible() ? "yes" : "no", dead ? "alert -" : alert, agent.heardPlayer() ? "yes" : "no",
        agent.heardTarget() ? "yes" : "no", dead ? "corner -" : corner);
    // snprintf returns the length it wanted, not what fitted: for a 256-byte buffer and 300
    // characters, the clamp gives 255 and leaves out the terminator. An error's negative result
    // becomes an empty text.
    return {text_.data(), static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(text_.size()) - 1))};
}

void NpcView::show(const AI& agent, engine::DebugShapes& shapes, double now) {
    if (agent.mind() == AI::Mind::Dead) return;
    const engine::Vec3 at = agent.transform().position();
    shapes.label(at + engine::kUp * kLabelHeight, describe(agent, now), kLabelColor);
    // The line ends at the agent's last visible target position; green means the target is
    // visible, red that it is not.
    if (agent.target())
        shapes.line(agent.eyePosition(), agent.lastVisibleTargetPosition(),
                    agent.targetVisible() ? engine::debugcolor::kGreen : engine::debugcolor::kRed);
    engine::Vec3 next[1];
    const nav::NavMeshAgent* legs = agent.agent().get();
    // Asks for a single corner; without legs or a corner to steer to, only the label and sight
    // line are drawn.
    if (legs && legs->steeringCorners(next, 1) == 1) {
        shapes.line(at, next[0], kCornerColor);
        shapes.sphere(next[0], kCornerRadius, kCornerColor);
    }
}

}  // namespace game
