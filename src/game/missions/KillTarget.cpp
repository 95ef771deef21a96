/*
 * Parses the target text strictly before comparing it with the kills.
 */
#include "game/missions/KillTarget.h"

#include <charconv>

namespace game {

bool killTargetMet(int kills, std::string_view targetText) {
    if (targetText.empty() || (targetText.size() > 1 && targetText[0] == '0')) return false;
    int target = 0;
    const char* end = targetText.data() + targetText.size();
    const auto [stop, error] = std::from_chars(targetText.data(), end, target);
    // from_chars accepts "-3" and stops early in "3 "; the last checks reject both.
    return error == std::errc{} && stop == end && target >= 0 && kills >= target;
}

}  // namespace game
