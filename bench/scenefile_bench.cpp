// Cost of building a scene from its file (on the loader's thread) and of writing
// one back: a menu-like tree of panels with laid-out texts and bound buttons.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/scenefile/SceneFileWriter.h"
#include "platform/engine/ui/EventSystem.h"

namespace {

// A JSON menu is generated in memory and passed straight to the scene loader as text, so reading a
// file is not part of either timing. One benchmark parses that text in each iteration; the other
// parses it once and then times only turning the built scene back into its description. Both
// register the component types before parsing, because the text refers to components by name. This
// reporter discards the progress the loader is given to report.
struct NoProgress final : engine::ProgressReporter {
    void report(float) override {}
};

// `panels` panels of 10 buttons, each button with a label; every button is bound
// to a component on the first panel (a reference resolved in the second pass).
std::string menuScene(int panels) {
    engine::Json objects = engine::Json::array();
    engine::Json canvas = {{"name", "UI Canvas"}, {"components", {{{"type", "Canvas"}}}}};
    engine::Json children = engine::Json::array();
    for (int p = 0; p < panels; ++p) {
        engine::Json buttons = engine::Json::array();
        for (int b = 0; b < 10; ++b) {
            engine::Json label = {
                {"name", "Label"},
                {"components",
                 {{{"type", "RectLayout"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
                  {{"type", "Text"},
                   {"fields", {{"text", "Level " + std::to_string(b)}, {"fontSize", 28}}}}}}};
            engine::Json button = {
                {"name", "Button " + std::to_string(b)},
                {"components",
                 {{{"type", "RectLayout"},
                   {"fields", {{"offsetFromAnchors", {b * 10, 0}}, {"sizeBeyondAnchors", {90, 40}}}}},
                  {{"type", "Image"}, {"fields", {{"color", {0.2, 0.3, 0.4, 1}}}}},
                  {{"type", "Button"},
                   {"fields",
                    {{"onClick",
                      {{{"target", "UI Canvas/Panel 0/Volume"},
                        {"component", "BenchTarget"},
                        {"operation", "Touch"}}}}}}}}},
                {"children", {label}}};
            buttons.push_back(button);
        }
        // Volume goes only into the first panel, after its ten buttons, so those buttons name a
        // target that appears later in the text. Its name and those of the panel and canvas must
        // keep matching the path in onClick.
        if (p == 0)
            buttons.push_back(
                {{"name", "Volume"}, {"components", {{{"type", "Slider"}}, {{"type", "BenchTarget"}}}}});
        children.push_back({{"name", "Panel " + std::to_string(p)}, {"children", buttons}});
    }
    // The finished array is copied in here, so panels added to the local variable after this line
    // would not reach the output.
    canvas["children"] = children;
    objects.push_back(canvas);
    return engine::Json{{"objects", objects}}.dump();
}

// What the buttons are bound to.
class BenchTarget : public engine::Component {
  public:
    void Touch() {}
};

// The UI's types and the buttons' target, in a table of their own.
engine::ComponentRegistry benchComponents() {
    engine::ComponentRegistry registry;
    engine::registerUiComponents(registry);
    registry.add<BenchTarget>("BenchTarget").op("Touch", &BenchTarget::Touch);
    return registry;
}

void BM_LoadScene(benchmark::State& state) {
    const engine::ComponentRegistry types = benchComponents();
    const std::string text = menuScene(static_cast<int>(state.range(0)));
    engine::SceneFileLoader loader("/nonexistent", types, [](std::string_view) { return nullptr; });
    NoProgress none;
    for (auto _ : state) benchmark::DoNotOptimize(loader.parseScene("Menu", "Menu.json", text, none));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 21);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(BM_LoadScene)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_DescribeScene(benchmark::State& state) {
    const engine::ComponentRegistry types = benchComponents();
    const std::string text = menuScene(static_cast<int>(state.range(0)));
    engine::SceneFileLoader loader("/nonexistent", types, [](std::string_view) { return nullptr; });
    NoProgress none;
    auto scene = loader.parseScene("Menu", "Menu.json", text, none);
    for (auto _ : state) benchmark::DoNotOptimize(engine::describeScene(*scene, types));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 21);
}
BENCHMARK(BM_DescribeScene)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
