#include "app/Registration.h"

#include "app/ViewZoom.h"
#include "app/scenario/PlayerCommands.h"

#include "game/ads/AdComponents.h"
#include "game/camera/CameraComponents.h"
#include "game/common/SavedKeys.h"
#include "game/hud/HudComponents.h"
#include "game/looks/LookComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/missions/MissionCommands.h"
#include "game/npc/NpcCommands.h"
#include "game/npc/NpcView.h"
#include "game/missions/MissionComponents.h"
#include "game/props/PropComponents.h"
#include "platform/adservice/AdServiceCommands.h"
#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/looks/LookComponents.h"
#include "platform/engine/looks/LookQuality.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/fps/FpsComponents.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderCommands.h"
#include "platform/touch/InputHub.h"
#include "platform/touch/TouchComponents.h"

namespace app {

void registerAllComponents(engine::ComponentRegistry& registry) {
    physics::registerPhysicsComponents(registry);
    nav::registerNavComponents(registry);
    fps::registerFpsComponents(registry);
    touch::registerTouchComponents(registry);
    game::registerMissionComponents(registry);
    game::registerMenuComponents(registry);
    game::registerAdComponents(registry);
    game::registerPropComponents(registry);
    game::registerLookComponents(registry);
    game::registerHudComponents(registry);
    registerAppComponents(registry);
    game::registerCameraComponents(registry);
}

void registerAllConsoleCommands(engine::ConsoleCommands& commands) {
    nav::registerNavCommands(commands);
    game::registerMissionCommands(commands);
    game::registerNpcCommands(commands);
    registerPlayerCommands(commands);
    adservice::registerAdServiceCommands(commands);
    render::registerRenderConsoleCommands(commands);
}

namespace {
constexpr float kAdClosableAfter = 3.f;  // seconds, of a 5-second ad
}  // namespace

void addLayerSystems(engine::Engine& engine) {
    // Stepped in this order within each frame phase: agents move before colliders follow.
    // The player's controls are sampled in the input phase, before any per-frame hook.
    engine.addSystem(std::make_unique<touch::InputHub>());
    engine.addSystem(std::make_unique<engine::AnimationSystem>());
    engine.addSystem(std::make_unique<nav::NavSystem>());
    engine.addSystem(std::make_unique<physics::PhysicsSystem>());
    // Headless runs record what played; a window brings the device output.
    engine.addSystem(std::make_unique<engine::AudioSystem>());
    // Shapes that debug views add each frame, and the live view of the NPCs that adds them.
    engine.addSystem(std::make_unique<engine::DebugShapes>());
    engine.addSystem(std::make_unique<game::NpcView>());
    // What the looks may cost follows the player's saved choice.
    engine.addSystem(std::make_unique<engine::LookSettings>(game::keys::kLookQuality));
    // A full-screen ad may be closed once it has been up a few seconds. Until the front end
    // knows that a person sits at a window, the viewer watches every full-screen ad to its
    // end and closes it (the headless viewer; scripts rely on it).
    engine.addSystem(std::make_unique<adservice::AdServiceSystem>(
        engine, adservice::AdServiceOptions{.autoClose = true,
                                            .closableAfter = kAdClosableAfter,
                                            .serviceThread = engine.options().workerThreads}));
}

}  // namespace app
