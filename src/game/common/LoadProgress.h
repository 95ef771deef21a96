#pragma once
// The progress display of a scene load, as every loading screen of the game shows it: a fill
// amount and a whole percentage followed by "%".
#include <string>

namespace engine {
class Image;
class SceneLoad;
class Text;
}  // namespace engine

namespace game {

// The engine reports 0..0.9 while it prepares a scene and 1 once it switched; the player sees the
// preparation as the whole bar: progress / 0.9, clamped to 0..1.
float shownLoadFraction(float progress);
// `fraction` × 100 rounded to a whole number, a value exactly halfway going to the even
// neighbour, then "%": 0.5 gives "50%", 0.125 gives "12%".
std::string loadPercentText(float fraction);
// Writes a load's progress into the fill image and the text; either may be null.
void showLoadProgress(const engine::SceneLoad& load, engine::Image* fill, engine::Text* text);

}  // namespace game
