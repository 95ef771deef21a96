#pragma once
// A level's kill target is the text of its kill canvas, compared with the decimal kill count.
#include <string_view>

namespace game {

// Whether `kills` meets the target `targetText`. Only the plain decimal form of a count ("3",
// not "03", "3 " or "three") is a target, and it is met at or above it, so two deaths between
// two frames cannot step over it. Any other text is never met.
bool killTargetMet(int kills, std::string_view targetText);

}  // namespace game
