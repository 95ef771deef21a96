#pragma once

namespace fps {

// Registers the package's component types with the engine's registry. Harmless to call twice.
void registerFpsComponents();

}  // namespace fps
