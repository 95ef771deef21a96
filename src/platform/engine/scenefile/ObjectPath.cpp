/*
 * Converts between scene objects and slash-separated paths. walk resolves a path downwards, trying
 * equally named siblings in turn, and objectPathOf builds one upwards with a segment per ancestor.
 * Both directions rely on indexSegment to tell "#N" from a name, so a change to its syntax affects
 * reading and writing together.
 */
#include "platform/engine/scenefile/ObjectPath.h"

#include <charconv>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace engine {
namespace {

using Siblings = std::vector<std::shared_ptr<SceneObject>>;

// "#12" -> 12; -1 when the segment is a name.
long indexSegment(std::string_view segment) {
    // A lone "#" has no digits and counts as a name.
    if (segment.size() < 2 || segment[0] != '#') return -1;
    long index = -1;
    const auto [end, ec] = std::from_chars(segment.data() + 1, segment.data() + segment.size(), index);
    // The digits must fill the whole segment: "#12a" and "#-1" are both treated as names.
    if (ec != std::errc() || end != segment.data() + segment.size() || index < 0) return -1;
    return index;
}

SceneObject* walk(const Siblings& candidates, std::string_view path) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // An empty path, a doubled slash or a trailing slash finds nothing.
    if (segment.empty()) return nullptr;
    const bool last = slash == std::string_view::npos;
    // An index picks exactly one child, so a failure below it is final, unlike the name search
    // further down.
    if (const long index = indexSegment(segment); index >= 0) {
        if (static_cast<std::size_t>(index) >= candidates.size()) return nullptr;
        SceneObject* o = candidates[index].get();
        return last ? o : walk(o->children(), rest);
    }
    for (const auto& c : candidates) {
        if (c->name() != segment) continue;
        if (last) return c.get();
        // A dead end under one sibling does not stop the search; the next sibling of that name is
        // tried.
        if (SceneObject* found = walk(c->children(), rest)) return found;
    }
    return nullptr;
}

const Siblings* siblingsOf(const SceneObject& object) {
    if (object.parent()) return &object.parent()->children();
    if (object.scene()) return &object.scene()->roots();
    // A detached root has no siblings to compare with, and segmentFor then uses its plain name.
    return nullptr;
}

std::string segmentFor(const SceneObject& object) {
    const Siblings* siblings = siblingsOf(object);
    if (!siblings) return object.name();
    std::size_t index = 0;
    bool firstOfName = true;
    // Stops at the object itself, so only earlier siblings count. The third child becomes "#2" if
    // the first or second shares its name, while the first holder of a name keeps it.
    for (std::size_t i = 0; i < siblings->size(); ++i) {
        const SceneObject* s = (*siblings)[i].get();
        if (s == &object) {
            index = i;
            break;
        }
        if (s->name() == object.name()) firstOfName = false;
    }
    const std::string& name = object.name();
    const bool nameWorks = firstOfName && !name.empty() && name != "." &&
                           name.find('/') == std::string::npos && indexSegment(name) < 0;
    if (nameWorks) return name;
    std::string segment = "#";  // appended: GCC 12 warns (-Wrestrict, a false alarm) on "#" + string at -O3
    segment += std::to_string(index);
    return segment;
}

}  // namespace

SceneObject* findObjectByPath(const Siblings& roots, std::string_view path) {
    return walk(roots, path);
}

SceneObject* findDescendantByPath(const SceneObject& from, std::string_view path) {
    // Only the whole path "." means the start object; inside a longer path it is an ordinary name.
    if (path == ".") return const_cast<SceneObject*>(&from);
    return walk(from.children(), path);
}

std::string objectPathOf(const SceneObject& object, const SceneObject* scopeRoot) {
    if (&object == scopeRoot) return ".";
    std::string path = segmentFor(object);
    // Ends below scopeRoot, or at the topmost ancestor if scopeRoot is null or not above the
    // object.
    for (const SceneObject* p = object.parent(); p && p != scopeRoot; p = p->parent())
        path = segmentFor(*p) + "/" + path;
    return path;
}

}  // namespace engine
