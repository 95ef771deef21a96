// Texts are laid out once and painted from their glyph runs until what they show changes: after
// every change the painter that kept its runs paints exactly what a fresh painter paints.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/UiPainter.h"
#include "support/UiKit.h"

namespace {

using namespace engine::testing;

// Puts one text through a series of changes and, after each, compares the vertices of a painter
// that lives as long as the fixture with those of a painter built on the spot. SetUp() loads a
// scene with a single text and steps it once, so the text is there before the first paint. Both
// painters take the same atlas, which leaves the kept state as the only thing that can make them
// differ.
bool sameVertices(const std::vector<render::UiVertex>& a, const std::vector<render::UiVertex>& b) {
    if (a.size() != b.size()) return false;
    // The bytes are compared, not the values, so even 0.0f and -0.0f count as different.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(render::UiVertex)) != 0) return false;
    return true;
}

class UiPainterTest : public ::testing::Test {
  public:
    void SetUp() override {
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            engine::SceneObject& hud = canvas(*s, "HUD");
            engine::SceneObject& score = child(hud, "Score");
            place(score, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 60});
            score.addComponent<engine::Text>().text = "7";
            return s;
        });
        e.loadScene("T");
        e.step();
    }
    // Looked up anew on each call and used at once, so the scene has to be loaded first.
    engine::Text& score() { return *e.findObject("HUD/Score")->getComponent<engine::Text>(); }

    static const render::FontAtlas& atlas() {
        static const std::unique_ptr<render::FontAtlas> loaded = render::FontAtlas::load();
        return *loaded;
    }

    engine::Engine e{{.quietLog = true}};
    render::UiPainter kept{atlas()};
    engine::Vec2 window{1280, 720};
};

TEST_F(UiPainterTest, AKeptRunPaintsWhatAFreshLayoutPaintsAfterEveryChange) {
    struct Change {
        const char* what;
        std::function<void(UiPainterTest&)> apply;
    };
    // The order matters because no change is undone: the wrap at the end is laid out bold, at size
    // 40, right-aligned and in the larger window.
    const std::vector<Change> changes = {
        {"nothing", [](UiPainterTest&) {}},
        {"the text", [](UiPainterTest& t) { t.score().text = "12 / 30"; }},
        {"the size", [](UiPainterTest& t) { t.score().fontSize = 40; }},
        {"bold", [](UiPainterTest& t) { t.score().bold = true; }},
        {"the alignment", [](UiPainterTest& t) { t.score().alignment = engine::Text::Alignment::Right; }},
        {"the place",
         [](UiPainterTest& t) {
             t.e.findObject("HUD/Score")->getComponent<engine::RectLayout>()->offsetFromAnchors = {50, 20};
         }},
        {"the colour",
         [](UiPainterTest& t) {
             t.score().color = {1, 0.2f, 0.2f, 0.5f};
         }},
        {"the window",
         [](UiPainterTest& t) {
             t.window = {1920, 1080};
         }},
        {"a wrap",
         [](UiPainterTest& t) { t.score().text = "a text far too long for the width of its rectangle"; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(*this);
        // No step runs between the change and this paint, so the painter has to notice the change
        // by itself. On the first round it has not painted before.
        kept.paint(e, window);
        render::UiPainter fresh(atlas());
        fresh.paint(e, window);
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(fresh.vertices().empty());
        EXPECT_TRUE(sameVertices(kept.vertices(), fresh.vertices()));
    }
}

}  // namespace
