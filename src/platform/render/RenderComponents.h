#pragma once

namespace render {

// Registers MeshRenderer and Camera with the component registry; harmless twice.
void registerRenderComponents();

}  // namespace render
