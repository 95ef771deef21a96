// What the scene's light does to a surface: a shape casts the sun's shadow on
// the ground below it, and a material draws a surface with grain where a plain
// colour is flat.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GlFixture.h"
#include "RenderTestScene.h"

namespace {

using render::testing::GlTest;
using render::testing::pixelAt;
using Shape = engine::MeshRenderer::Shape;
using Material = engine::MeshRenderer::Material;

class SceneLookTest : public GlTest {
  protected:
    // A 20 m floor seen from straight above, and whatever `dress` adds.
    void load(Material floorMaterial, bool withBlock) {
        e.registerScene("T", [=](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            auto& camera = render::testing::mainCamera(*s, {0, 20, 0}, {90, 0, 0});
            camera.fieldOfView = 40;
            render::testing::shape(*s, "Floor", Shape::Plane, {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1}, {2, 1, 2})
                .material = floorMaterial;
            // The sun stands high to the right and behind: the block's shadow falls left and forward of it.
            if (withBlock)
                render::testing::shape(*s, "Block", Shape::Box, {0, 3, 0}, {0.6f, 0.2f, 0.2f, 1},
                                       {2, 0.5f, 2});
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    static int brightness(const render::testing::Pixel& p) { return p.r + p.g + p.b; }
    engine::Engine e{{.quietLog = true}};
};

TEST_F(SceneLookTest, AShapeCastsTheSunsShadowOnTheGroundBelowIt) {
    load(Material::Plain, true);
    auto renderer = makeRenderer(200, 200);
    renderer->render(e);
    const render::RgbImage frame = renderer->readFrame();
    // Scan the floor around the block for the darkest and lightest floor pixels.
    int darkest = 3 * 255, lightest = 0;
    for (int y = 10; y < 190; y += 4)
        for (int x = 10; x < 190; x += 4) {
            const auto p = pixelAt(frame, x, y);
            if (p.r > p.g + 20) continue;  // the red block itself
            darkest = std::min(darkest, brightness(p));
            lightest = std::max(lightest, brightness(p));
        }
    EXPECT_LT(darkest, lightest * 0.75) << "a shadow on the floor";
}

TEST_F(SceneLookTest, AMaterialDrawsGrainWhereAPlainColourIsFlat) {
    auto spread = [&](Material m) {
        load(m, false);
        auto renderer = makeRenderer(128, 128);
        renderer->render(e);
        const render::RgbImage frame = renderer->readFrame();
        int lowest = 3 * 255, highest = 0;
        for (int y = 16; y < 112; y += 2)
            for (int x = 16; x < 112; x += 2) {
                lowest = std::min(lowest, brightness(pixelAt(frame, x, y)));
                highest = std::max(highest, brightness(pixelAt(frame, x, y)));
            }
        return highest - lowest;
    };
    const int plain = spread(Material::Plain);  // only the sun's highlight moves over it
    for (const Material m : {Material::Sand, Material::Concrete, Material::Corrugated, Material::Asphalt}) {
        SCOPED_TRACE(static_cast<int>(m));
        EXPECT_GT(spread(m), plain * 2);
    }
}

// The shader names each material by the id the component gives it: every material, the last
// one too, reaches a surface of its own, and none draws as another (or as plain).
TEST_F(SceneLookTest, EveryMaterialDrawsASurfaceOfItsOwn) {
    const Material all[] = {Material::Plain, Material::Sand,       Material::Plaster, Material::Concrete,
                            Material::Metal, Material::Corrugated, Material::Asphalt};
    std::vector<std::vector<std::uint8_t>> frames;
    for (const Material m : all) {
        load(m, false);
        auto renderer = makeRenderer(64, 64);
        renderer->render(e);
        frames.push_back(renderer->readFrame().rows);
    }
    for (std::size_t a = 0; a < frames.size(); ++a)
        for (std::size_t b = a + 1; b < frames.size(); ++b)
            EXPECT_NE(frames[a], frames[b])
                << engine::materialName(all[a]) << " draws as " << engine::materialName(all[b]);
}

// Shapes that cannot show are not drawn: behind the camera is out of its view but may
// still cast a shadow into it; far off to the side is out of both.
TEST_F(SceneLookTest, OnlyShapesThatCanShowOrCastAShadowIntoTheViewAreDrawn) {
    e.registerScene("Cull", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Cull");
        render::testing::mainCamera(*s, {0, 1, 0});
        render::testing::shape(*s, "Ahead", Shape::Box, {0, 1, 10}, {1, 0, 0, 1}, {2, 2, 2});
        render::testing::shape(*s, "Behind", Shape::Box, {0, 1, -10}, {0, 1, 0, 1});
        render::testing::shape(*s, "Far Off", Shape::Box, {1000, 1, 10}, {0, 0, 1, 1});
        // Its centre is out of the view on the left, its right side in it.
        render::testing::shape(*s, "Edge", Shape::Box, {-6.5f, 1, 10}, {1, 1, 0, 1}, {3, 3, 3});
        return s;
    });
    e.loadScene("Cull");
    e.step();
    auto renderer = makeRenderer(64, 64);
    renderer->render(e);
    const render::RgbImage frame = renderer->readFrame();
    EXPECT_GT(pixelAt(frame, 32, 32).r, 100) << "the shape ahead is drawn";
    EXPECT_GT(pixelAt(frame, 1, 32).g, 100) << "and the one reaching into the view";
    // The sky, three shapes into the sun's depth map, two into the view.
    EXPECT_EQ(renderer->scene().drawnShapes(), 6u);
}

// The gun in view reaches into a wall the player stands against: drawn over the world it still
// shows whole; a plain shape behind the wall does not.
TEST_F(SceneLookTest, AShapeDrawnOverTheWorldShowsThroughAWallInFrontOfIt) {
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over);
        e.registerScene("Wall", [over](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Wall");
            render::testing::mainCamera(*s, {0, 1, 0});
            render::testing::shape(*s, "Wall", Shape::Box, {0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {4, 4, 0.2f});
            render::testing::shape(*s, "Gun", Shape::Box, {0, 1, 2}, {1, 0, 0, 1}).drawnOverWorld = over;
            return s;
        });
        e.loadScene("Wall");
        e.step();
        auto renderer = makeRenderer(64, 64);
        renderer->render(e);
        const auto centre = pixelAt(renderer->readFrame(), 32, 32);
        EXPECT_EQ(centre.r > centre.g + 60, over);
    }
}

// Either way of smoothing gives a slanted edge steps of blended colour, and leaves
// the flat faces on both sides of it as they are.
TEST_F(SceneLookTest, BothWaysOfSmoothingBlendASlantedEdgeAndKeepFlatFaces) {
    e.registerScene("Edge", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Edge");
        render::testing::mainCamera(*s, {0, 20, 0}, {90, 0, 0}).fieldOfView = 40;
        render::testing::shape(*s, "Floor", Shape::Plane, {0, 0, 0}, {0.9f, 0.9f, 0.9f, 1}, {2, 1, 2}).lit =
            false;
        auto& block =
            render::testing::shape(*s, "Block", Shape::Box, {0, 1, 0}, {0.1f, 0.1f, 0.1f, 1}, {4, 1, 4});
        block.lit = false;
        block.object().transform().setLocalEulerAngles({0, 27, 0});
        return s;
    });
    e.loadScene("Edge");
    e.step();
    auto renderer = makeRenderer(160, 160);
    for (const render::Smoothing smoothing :
         {render::Smoothing::Multisample, render::Smoothing::EdgeFilter}) {
        SCOPED_TRACE(smoothing == render::Smoothing::Multisample ? "multisample" : "edge filter");
        renderer->setSmoothing(smoothing);
        renderer->render(e);
        const render::RgbImage frame = renderer->readFrame();
        EXPECT_NEAR(brightness(pixelAt(frame, 80, 80)), 3 * 26, 6) << "the block's face";
        EXPECT_NEAR(brightness(pixelAt(frame, 4, 4)), 3 * 230, 6) << "the floor";
        int blended = 0;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                if (const int b = brightness(pixelAt(frame, x, y)); b > 3 * 60 && b < 3 * 200) ++blended;
        EXPECT_GT(blended, 100) << "steps of blended colour along the block's four edges";
    }
}

// A rim (a scope's lens, the hurt glow) leaves a round middle clear and colours what lies beyond.
TEST_F(SceneLookTest, ARimIsClearRoundItsMiddleAndColouredBeyondIt) {
    e.registerScene("Rim", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Rim");
        render::testing::mainCamera(*s, {0, 0, 0}).backgroundColor = {0, 0, 1, 1};
        auto& ui = render::testing::canvas(*s, "UI");
        auto& whole = render::testing::child(ui, "Rim");
        render::testing::place(whole, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
        auto& rim = render::testing::image(whole, {1, 0, 0, 1});
        rim.type = engine::Image::Type::Rim;
        rim.clearRadius = 216;  // about 30 px in a frame 100 high
        rim.rimSoftness = 36;   // about 5 px
        return s;
    });
    e.loadScene("Rim");
    e.step();
    auto renderer = makeRenderer(200, 100);
    renderer->render(e);
    const render::RgbImage frame = renderer->readFrame();
    // The sky behind is the camera's blue at the horizon, deepening above it.
    for (const auto& [x, y] : {std::pair{100, 50}, {100, 38}, {112, 50}, {88, 60}}) {
        SCOPED_TRACE(::testing::Message() << "clear at " << x << "," << y);
        EXPECT_LT(pixelAt(frame, x, y).r, 30);
        EXPECT_GT(pixelAt(frame, x, y).b, 150);
    }
    for (const auto& [x, y] : {std::pair{170, 50}, {5, 5}, {195, 95}}) {
        SCOPED_TRACE(::testing::Message() << "coloured at " << x << "," << y);
        EXPECT_GT(pixelAt(frame, x, y).r, 250);
        EXPECT_LT(pixelAt(frame, x, y).b, 5);
    }
}

}  // namespace
