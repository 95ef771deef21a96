#include "game/common/LoadProgress.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {
constexpr float kPreparedProgress = 0.9f;  // where the engine's progress stands when a scene is ready
}

float shownLoadFraction(float progress) {
    return std::clamp(progress / kPreparedProgress, 0.f, 1.f);
}

std::string loadPercentText(float fraction) {
    // rint rounds halfway values to even in the default rounding mode, which nothing here changes.
    const long percent = std::lrint(fraction * 100.f);
    return std::to_string(percent) + "%";
}

void showLoadProgress(const engine::SceneLoad& load, engine::Image* fill, engine::Text* text) {
    const float fraction = shownLoadFraction(load.progress());
    if (fill) fill->fillAmount = fraction;
    if (text) text->text = loadPercentText(fraction);
}

}  // namespace game
