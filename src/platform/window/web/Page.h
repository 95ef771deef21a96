#pragma once
// The page around the game in a browser: its frame callback drives the frames, its storage
// keeps the save, and it is told what the game cannot show itself. The page's own script
// (src/app/web/page/) does the browser's side of each.
#include <functional>
#include <string_view>

namespace window::page {

// Calls `frame` from the browser's frame callback, once per display refresh while the page is
// visible (a hidden page gets none, which holds the game where it is), until it returns false;
// then `ended` once.
void runFrames(std::function<bool()> frame, std::function<void()> ended);

// Stores the save's folder in the browser's storage (what changed since the last store). One
// store runs at a time; one asked for meanwhile follows it. A store that fails (private
// browsing, no space left) is said on the page once; the game plays on from memory.
void storeSaves();

// `hidden` runs when the page is hidden (another tab, the screen locked, the browser closing),
// after which the browser may end the page without another frame.
void onHidden(std::function<void()> hidden);

// Shows `message` over the page, for a run that ended or could not start.
void showMessage(std::string_view message);

}  // namespace window::page
