/*
 * Builds engine scenes in code. Two helpers each create a root object, place it, add one component
 * and return a reference to it, so a test can set what the parameters leave out, such as a
 * material or the field of view. The showcase uses them for its shapes, then hangs widgets under
 * one canvas. The caller owns the returned scene, and references into it last no longer than it
 * does.
 */
#pragma once
// Small scenes for the renderer's tests, built in C++ with the UI kit, and one
// scene showing every shape and widget.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "support/UiKit.h"

namespace render::testing {

using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec2;
using namespace engine::testing;

inline MeshRenderer& shape(engine::Scene& scene, const std::string& name, MeshRenderer::Shape kind,
                           engine::Vec3 position, engine::Color color, engine::Vec3 scale = {1, 1, 1}) {
    SceneObject& o = scene.createRoot(name);
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
    auto& m = o.addComponent<MeshRenderer>();
    m.shape = kind;
    m.color = color;
    return m;
}

// Angles are in degrees: {0, 0, 0} looks along +z, {90, 0, 0} straight down.
inline engine::Camera& mainCamera(engine::Scene& scene, engine::Vec3 position,
                                  engine::Vec3 euler = {0, 0, 0}) {
    SceneObject& o = scene.createRoot("Main Camera");
    o.setTag(engine::kMainCameraTag);
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    auto& c = o.addComponent<engine::Camera>();
    c.fogStart = c.fogEnd = 0;  // tests read exact colours
    return c;
}

// Every shape on a floor, and a UI of every widget: what the screenshot tests
// and a person looking at the result check.
inline std::unique_ptr<engine::Scene> showcaseScene() {
    using Shape = MeshRenderer::Shape;
    auto s = std::make_unique<engine::Scene>("Render Showcase");
    engine::Camera& cam = mainCamera(*s, {0, 2.2f, -7}, {12, 0, 0});
    // Must follow mainCamera, which sets both distances to 0. The barrel, about 12 units from the
    // camera, stands nearer than the fog's start; the floor runs on into it.
    cam.fogStart = 15;
    cam.fogEnd = 80;
    shape(*s, "Floor", Shape::Plane, {0, 0, 4}, {0.55f, 0.5f, 0.42f, 1}, {3, 1, 3});
    shape(*s, "Crate", Shape::Box, {-3, 0.5f, 2}, {0.75f, 0.5f, 0.25f, 1});
    shape(*s, "Soldier Blue", Shape::Capsule, {-1, 1, 2}, {0.2f, 0.35f, 0.85f, 1}, {0.8f, 0.9f, 0.8f});
    shape(*s, "Soldier Red", Shape::Capsule, {1, 1, 3}, {0.85f, 0.2f, 0.2f, 1}, {0.8f, 0.9f, 0.8f});
    shape(*s, "Ball", Shape::Sphere, {3, 0.5f, 2}, {0.9f, 0.9f, 0.3f, 1});
    shape(*s, "Barrel", Shape::Cylinder, {2.2f, 0.6f, 5}, {0.3f, 0.6f, 0.3f, 1}, {0.8f, 0.6f, 0.8f});
    auto& glass = shape(*s, "Glass", Shape::Box, {0, 1, 0.5f}, {0.6f, 0.9f, 1, 0.35f}, {1.5f, 2, 0.1f});
    (void)glass;
    auto& ramp = shape(*s, "Ramp", Shape::Mesh, {-4, 0, 6}, {0.6f, 0.6f, 0.65f, 1});
    ramp.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1.5f, 2}, {0, 1.5f, 2}, {0, 0, 2}, {2, 0, 2}};
    // Three indices make a triangle: two for the slope, which rises from y 0 to 1.5 over z 0 to 2,
    // and one for each side. The back and underside have none; the camera, in front and above,
    // does not face them.
    ramp.triangles = {0, 1, 2, 0, 2, 3, 1, 5, 2, 0, 3, 4};

    SceneObject& ui = canvas(*s, "UI Canvas");
    SceneObject& panel = child(ui, "Panel");
    place(panel, {0, 1}, {0, 1}, {24, -24}, {420, 330}, {0, 1});
    image(panel, {0.08f, 0.1f, 0.14f, 0.85f}).type = engine::Image::Type::Sliced;
    SceneObject& title = child(panel, "Title");
    place(title, {0, 1}, {1, 1}, {0, -36}, {-24, 50});
    title.addComponent<engine::Text>().text = "Choose Mode";
    title.getComponent<engine::Text>()->bold = true;
    button(panel, "Play", "PLAY", {0, 60}, {300, 64});
    engine::Button& locked = button(panel, "Locked", "LOCKED", {0, -16}, {300, 64}, {0.9f, 0.6f, 0.15f, 1});
    locked.interactable = false;
    SceneObject& slider = child(panel, "Senstivity");
    place(slider, {0.5f, 0}, {0.5f, 0}, {0, 70}, {300, 28});
    slider.addComponent<engine::Slider>().value = 0.6f;
    SceneObject& hint = child(panel, "Hint");
    place(hint, {0, 0}, {1, 0}, {0, 30}, {-24, 30});
    auto& hintText = hint.addComponent<engine::Text>();
    // The dot and the accented letter take more than one byte in UTF-8, so this line also draws
    // text beyond ASCII.
    hintText.text = "Senstivity  ·  café  ·  100%";
    hintText.fontSize = 20;
    hintText.color = {0.8f, 0.85f, 0.9f, 1};

    SceneObject& bar = child(ui, "Progress");
    place(bar, {0.5f, 0}, {0.5f, 0}, {0, 60}, {600, 30});
    image(bar, {0.1f, 0.1f, 0.1f, 0.7f}, 15);
    SceneObject& fill = child(bar, "Fill");
    // Stretched over the bar less 8 each way: 600 x 30 becomes 592 x 22. The 11 below is half of
    // 22, as the bar's 15 is half of 30.
    place(fill, {0, 0}, {1, 1}, {0, 0}, {-8, -8});
    auto& fillImage = image(fill, {0.95f, 0.75f, 0.2f, 1}, 11);
    fillImage.type = engine::Image::Type::Filled;
    // Nothing ties this to the "45%" text below; change both together.
    fillImage.fillAmount = 0.45f;
    SceneObject& percent = child(bar, "Percent");
    // As big as the bar but raised by 36, so with a height of 30 it leaves a gap of 6 above the
    // bar.
    place(percent, {0, 0}, {1, 1}, {0, 36}, {0, 0});
    percent.addComponent<engine::Text>().text = "45%";

    SceneObject& corner = child(ui, "Score");
    place(corner, {1, 1}, {1, 1}, {-24, -24}, {220, 60}, {1, 1});
    image(corner, {0, 0, 0, 0.5f}, 10);
    auto& score = label(corner, "Kills 7 / 30", 28, true);
    score.alignment = engine::Text::Alignment::Right;
    return s;
}

}  // namespace render::testing
