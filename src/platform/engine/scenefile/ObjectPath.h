#pragma once
// Paths that name scene objects in scene files and on the console:
// "UI Canvas/TopLeftPanel" walks names from the roots; a segment "#N" is the
// N-th child (from 0) instead of a name, which reaches objects whose name is
// shared with an earlier sibling or contains a '/'. A name segment matches every
// sibling of that name in order, so "Level/Spawn" finds the Spawn under whichever
// "Level" has one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

// An object below `roots` (inactive ones included); nullptr if none.
SceneObject* findObjectByPath(const std::vector<std::shared_ptr<SceneObject>>& roots, std::string_view path);
// A descendant of `from`; "." is `from` itself.
SceneObject* findDescendantByPath(const SceneObject& from, std::string_view path);

// A path from the scene's roots (or from `scopeRoot`, exclusive) that finds
// exactly `object` again: names where they are unambiguous, "#N" where not.
std::string objectPathOf(const SceneObject& object, const SceneObject* scopeRoot = nullptr);

}  // namespace engine
