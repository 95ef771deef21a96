#pragma once
// The scene shader's source: shapes lit by the sun (with its depth map), the sky's ambient
// dimmed by the baked occlusion, a few point lights, and the materials' surfaces drawn from the
// world position (pattern, wear and relief). The vertex stage takes each shape's placement,
// colour, light switch and build per instance (MeshRenderer.h).
//
// One program per material: a software rasteriser runs every side of a branch for every pixel,
// so a pixel pays only for its own surface when the material is the program's, not a choice made
// per pixel. The programs share one uniform block, "Frame" (FrameBlock), bound at kFrameBinding.
#include <string>

#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/PointLight.h"

namespace render {

// Attribute locations of the vertex stage, shared with the renderer's vertex arrays.
inline constexpr unsigned kPositionAttribute = 0;
inline constexpr unsigned kNormalAttribute = 1;
inline constexpr unsigned kModelAttribute = 2;  // four columns: 2, 3, 4, 5
inline constexpr unsigned kColorAttribute = 6;
inline constexpr unsigned kLitMaterialAttribute = 7;

inline constexpr unsigned kFrameBinding = 0;

// The "Frame" block as std140 lays it out.
struct FrameBlock {
    float viewProjection[16];
    float sunViewProjection[16];
    float camera[3];
    float shadows;  // 1: the sun's depth map is drawn
    float sun[3];   // towards the sun
    float occlusionOn;
    float fogColor[3];
    int detail;     // the look quality, 0 low .. 2 high
    float fog[2];   // start, end
    int lightCount;
    float pad0;
    float occlusionOrigin[3];
    float pad1;
    float occlusionExtent[3];
    float pad2;
    float lightPlace[engine::PointLight::kMostLights][4];  // position, range
    float lightColor[engine::PointLight::kMostLights][4];  // colour × intensity
};
static_assert(sizeof(FrameBlock) == 224 + 32 * engine::PointLight::kMostLights);

std::string sceneVertexShader();
// The program of `material`'s surfaces.
std::string sceneFragmentShader(engine::MeshRenderer::Material material);

}  // namespace render
