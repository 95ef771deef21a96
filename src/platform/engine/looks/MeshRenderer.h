#pragma once
// Draws its object as a lit, coloured shape. Primitives sit at the object's
// origin in its local space, scaled by the transform:
//   Box       1 × 1 × 1
//   Sphere    diameter 1
//   Capsule   height 2, radius 0.5, along y
//   Cylinder  height 2, radius 0.5, along y
//   Plane     10 × 10 in x and z, facing +y
//   Mesh      the static triangles in `vertices` / `triangles`, local space; faces
//             are lit from both sides, so their winding does not matter
// A colour with alpha below 1 draws blended, after the opaque shapes.
//
// The material adds a surface drawn in the shader from the world position (so
// it costs no texture memory and never tiles visibly): the colour stays the
// surface's mean, the material adds its pattern (grain, courses of brick, joints
// of stone, planks, ribs, seams), its wear (dirt at the foot, stains, chipped
// paint and rust) and its relief (the light catches mortar, ribs and grain),
// and its shine. Moving shapes keep Plain (a pattern fixed in the world would
// slide over them), except Camo, which is drawn from the shape's own space and
// moves with it: a uniform's blotches in its colour and two darker ones.
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Roster.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    enum class Shape { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4, Mesh = 5 };
    enum class Material {
        Plain = 0,
        Sand = 1,
        Plaster = 2,
        Concrete = 3,
        Metal = 4,
        Corrugated = 5,  // ribbed, painted sheet steel (containers, sheds)
        Asphalt = 6,
        Brick = 7,
        Stone = 8,  // dressed blocks in courses
        Wood = 9,   // planks (crates, stalls)
        Camo = 10   // a uniform's pattern, in the shape's own space
    };

    Shape shape = Shape::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    // Only for Shape::Mesh; three indices into `vertices` per triangle. A mesh is
    // treated as static: the renderer uploads it once.
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    // Off: drawn at full colour, without light or fog (markers, sky props, flashes); it casts
    // no shadow either, as nothing see-through does.
    bool lit = true;
    // Off: no shadow (the gun in view rides before the eye; its shadow would fall at his feet).
    bool castsShadow = true;
    // On: drawn after the world, over it, so it never sinks into a wall (the gun in view, which
    // reaches further ahead than the player's body keeps him from a wall). Opaque shapes only.
    bool drawnOverWorld = false;
    Material material = Material::Plain;

    void describe(FieldVisitor& v) override;

  protected:
    // The drawing visits the roster of enabled renderers instead of searching the scene.
    void onEnable() override;
    void onDisable() override;

  private:
    std::size_t rosterPlace_ = Roster<MeshRenderer>::kNotListed;
};

// A material's name ("Sand"), empty for a number that is no material. The ids run from 0 without
// a gap (files store them as numbers: a material is only ever added at the end); the renderer's
// shader takes its material ids from these names, so a material added here is one the shader can
// name.
constexpr std::string_view materialName(MeshRenderer::Material material) {
    using Material = MeshRenderer::Material;
    switch (material) {
        case Material::Plain:
            return "Plain";
        case Material::Sand:
            return "Sand";
        case Material::Plaster:
            return "Plaster";
        case Material::Concrete:
            return "Concrete";
        case Material::Metal:
            return "Metal";
        case Material::Corrugated:
            return "Corrugated";
        case Material::Asphalt:
            return "Asphalt";
        case Material::Brick:
            return "Brick";
        case Material::Stone:
            return "Stone";
        case Material::Wood:
            return "Wood";
        case Material::Camo:
            return "Camo";
    }
    return {};
}

// How many materials there are (their ids run 0 .. count - 1).
constexpr int materialCount() {
    int count = 0;
    while (!materialName(static_cast<MeshRenderer::Material>(count)).empty()) ++count;
    return count;
}

// Whether a material is drawn fixed in the world, which only a still shape may carry (the map's
// buildings, ground and props, as against soldiers and effects).
constexpr bool isWorldSurface(MeshRenderer::Material material) {
    return material != MeshRenderer::Material::Plain && material != MeshRenderer::Material::Camo;
}

}  // namespace engine
