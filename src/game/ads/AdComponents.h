#pragma once

namespace engine {
class ComponentRegistry;
}
namespace game {

// Registers AdsManager (with the operations scene buttons bind) and showAds.
void registerAdComponents(engine::ComponentRegistry& registry);

}  // namespace game
