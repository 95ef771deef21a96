#pragma once

namespace touch {

// Registers the on-screen controls' component types. Harmless to call twice.
void registerTouchComponents();

}  // namespace touch
