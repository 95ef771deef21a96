/*
 * Parses console addresses of objects and component fields, then finds what they mean in the
 * running scenes. Parsing needs only the component registry, checks that type and field exist, and
 * throws DataError on bad text. Resolving happens later against the engine and reports failure as
 * a null result with a reason in problem. An object address is either a plain path or a reference
 * field, optionally followed by a child path; for the latter, the owning component is found first
 * and a visitor then reads the object its field holds.
 */
#include "platform/engine/console/ObjectAddress.h"

#include <charconv>
#include <type_traits>

#include "platform/engine/Engine.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {
namespace {

// Picks the object a reference field holds; any other kind of field is no target.
class ReferencedObject final : public FieldVisitorOf<ReferencedObject> {
  public:
    explicit ReferencedObject(const FieldSelector& field) : field_(field) {}

    bool found = false;
    bool isReference = false;
    // Null with an empty problem means the reference was found but holds nothing.
    SceneObject* object = nullptr;
    // Worded to follow the field's text, as in "Door.target is not a list".
    std::string problem;

    template <class T>
    void visit(std::string_view n, T& value) {
        if constexpr (std::is_same_v<T, Ref<SceneObject>>) {
            if (single(n)) object = value.get();
        } else if constexpr (std::is_same_v<T, std::vector<Ref<SceneObject>>>) {
            if (entry(n, value.size())) object = value[*field_.index].get();
        } else {
            other(n);  // holds no object
        }
    }
    void componentRef(std::string_view n, ComponentRefAccess& ref) override {
        // A component reference stands for the object that component sits on.
        if (single(n) && ref.get()) object = &ref.get()->object();
    }
    void componentRefList(std::string_view n, ComponentRefListAccess& list) override {
        if (entry(n, list.size()) && list.get(*field_.index)) object = &list.get(*field_.index)->object();
    }

  private:
    // The first field with the name is taken; later ones are ignored, so problem is written for
    // one field at most.
    bool claim(std::string_view n) {
        if (n != field_.name || found) return false;
        found = true;
        return true;
    }
    void other(std::string_view n) {
        if (claim(n)) problem = "is not a reference to an object";
    }
    // True only for the wanted field when no index was given. An index on a single reference sets
    // problem instead, and object stays null.
    bool single(std::string_view n) {
        if (!claim(n)) return false;
        isReference = true;
        if (field_.index) problem = "is not a list";
        return !field_.index;
    }
    // True only when the wanted field has an index within size, which is why callers may
    // dereference the index straight after.
    bool entry(std::string_view n, std::size_t size) {
        if (!claim(n)) return false;
        isReference = true;
        if (!field_.index)
            problem = "is a list: name an entry with [i]";
        else if (*field_.index >= size)
            problem =
                "has no entry [" + std::to_string(*field_.index) + "] (it has " + std::to_string(size) + ")";
        return problem.empty();
    }

    const FieldSelector& field_;
};

// "Type.field[3]" -> parts; false when the text has no field form.
bool splitFieldForm(std::string_view text, std::string_view& type, std::string_view& field,
                    std::optional<std::size_t>& index, std::string_view& rest, std::string& error) {
    // "Door.targets[2]/Hinge/Pin" gives type "Door", field "targets", index 2 and rest
    // "Hinge/Pin". The parts are views into text and live no longer than it does. A true result
    // with error set means the field form was recognised but is malformed, so callers have to look
    // at error as well.
    const auto dot = text.find('.');
    const auto slash = text.find('/');
    // A slash before the first dot marks an object path: in "Room/Lamp.old" the dot belongs to a
    // name.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && slash < dot)) return false;
    type = text.substr(0, dot);
    std::string_view tail = text.substr(dot + 1);
    const auto end = tail.find_first_of("[/");
    field = tail.substr(0, end);
    tail = end == std::string_view::npos ? std::string_view{} : tail.substr(end);
    if (tail.starts_with('[')) {
        const auto close = tail.find(']');
        std::size_t i = 0;
        // Without a closing bracket this is empty, and the check below reports it.
        const std::string_view digits = tail.substr(1, close == std::string_view::npos ? 0 : close - 1);
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
        // from_chars stops at the first character it cannot use, so comparing ptr with the end
        // rejects "[1x]". "[-1]" and a number too large for size_t fail through ec.
        if (close == std::string_view::npos || digits.empty() || ec != std::errc() ||
            ptr != digits.data() + digits.size()) {
            error = "'" + std::string(text) + "': an entry is written [0], [1], ...";
            return true;
        }
        index = i;
        tail = tail.substr(close + 1);
    }
    // Only text straight after the closing bracket gets here, as in "Door.targets[2]x".
    if (!tail.empty() && !tail.starts_with('/')) {
        error = "'" + std::string(text) + "': unexpected '" + std::string(tail) + "'";
        return true;
    }
    rest = tail.empty() ? tail : tail.substr(1);
    // A trailing slash, as in "Door.target/", is an error and not an empty child path.
    if (!tail.empty() && rest.empty()) error = "'" + std::string(text) + "': nothing after '/'";
    return true;
}

FieldAddress fieldAddress(std::string_view text, std::string_view type, std::string_view field,
                          std::optional<std::size_t> index, const ComponentRegistry& registry) {
    FieldAddress address;
    address.text = std::string(text);
    // The type is checked first, since an instance of it is needed to ask about the field. Past
    // this function, address.component is not null.
    address.component = registry.find(type);
    if (!address.component) throw DataError("", "no component type '" + std::string(type) + "'");
    if (field.empty()) throw DataError("", "'" + std::string(text) + "' names no field");
    address.field = {std::string(field), index};
    // Constructors touch nothing outside the component, so a scratch instance can answer.
    std::shared_ptr<Component> prototype = address.component->create();
    if (!hasField(*prototype, field))
        throw DataError("", address.component->name + " has no field '" + std::string(field) + "'");
    return address;
}

// "PATH:Type.field" -> PATH and the field form; no ':' leaves the text as it is.
std::string_view splitObjectPath(std::string_view& text) {
    // Splits at the last colon, so the object path may contain colons itself: "A:B:Door.target"
    // gives "A:B" and leaves "Door.target" in text.
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) return {};
    const std::string_view path = text.substr(0, colon);
    // Rejecting an empty path lets callers read an empty result as "no path was given".
    if (path.empty()) throw DataError("", "'" + std::string(text) + "': no object before ':'");
    text = text.substr(colon + 1);
    return path;
}

// The strict form: text that is no field is an error here, not a path, and a child path after the
// field is refused.
FieldAddress parseComponentField(std::string_view text, const ComponentRegistry& registry) {
    std::string_view type, field, rest;
    std::optional<std::size_t> index;
    std::string error;
    if (!splitFieldForm(text, type, field, index, rest, error))
        throw DataError("", "'" + std::string(text) + "' is not Component.field");
    if (!error.empty()) throw DataError("", error);
    if (!rest.empty()) throw DataError("", "'" + std::string(text) + "': a field is named without '/'");
    return fieldAddress(text, type, field, index, registry);
}

}  // namespace

FieldAddress parseFieldAddress(std::string_view written, const ComponentRegistry& registry) {
    std::string_view text = written;
    const std::string_view objectPath = splitObjectPath(text);
    FieldAddress address = parseComponentField(text, registry);
    // The parser below saw only the part after the colon, so the full text is put back for
    // messages.
    address.text = std::string(written);
    address.objectPath = std::string(objectPath);
    return address;
}

ObjectAddress parseObjectAddress(std::string_view written, const ComponentRegistry& registry) {
    ObjectAddress address;
    address.text = std::string(written);
    if (written.empty()) throw DataError("", "empty object address");
    std::string_view text = written;
    std::string_view objectPath;
    if (written.find(':') != std::string_view::npos) objectPath = splitObjectPath(text);
    std::string_view type, field, rest;
    std::optional<std::size_t> index;
    std::string error;
    // Text in field form whose type is not registered is not an error yet. "Lamp.001" stays a
    // plain object path unless a component type is called Lamp, and complaints about its form
    // count only in that case.
    if (splitFieldForm(text, type, field, index, rest, error) && registry.find(type)) {
        if (!error.empty()) throw DataError("", error);
        // Cuts off the child path and its slash: "Door.targets[2]/Hinge" has 21 characters, less 5
        // for "Hinge" and 1 for the slash, which leaves "Door.targets[2]".
        address.field = fieldAddress(text.substr(0, text.size() - rest.size() - (rest.empty() ? 0 : 1)), type,
                                     field, index, registry);
        address.field.objectPath = std::string(objectPath);
        address.childPath = std::string(rest);
        return address;
    }
    // Once an object path has been split off, the remainder cannot fall back to being a path.
    if (!objectPath.empty())
        throw DataError("", "'" + std::string(written) + "': after ':' comes Component.field");
    address.path = std::string(text);
    return address;
}

SceneObject* RunningScenesScope::find(std::string_view path) const {
    // Both scenes are tried by path before any search by bare name, so a path match in the kept
    // scene beats a mere name match in the active one. The active scene can be null and is then
    // skipped.
    for (Scene* scene : {engine_.activeScene(), &engine_.keptScene()})
        if (scene)
            if (SceneObject* o = findObjectByPath(scene->roots(), path)) return o;
    // Only a single name may match an object at any depth; text with a slash has to match as a
    // path.
    if (path.find('/') != std::string_view::npos) return nullptr;
    SceneObject* found = nullptr;
    for (Scene* scene : {engine_.activeScene(), &engine_.keptScene()})
        if (scene && !found)
            scene->forEachObject([&](SceneObject& o) {
                // The callback cannot end the walk, so the test on found keeps the first match
                // from being overwritten by later ones.
                if (!found && o.name() == path) found = &o;
            });
    return found;
}

// Without an object path, the first active component of the type is the owner; with one, the
// component has to be on that object. Expects address.component to be set, as parsing leaves it.
// problem is written only on failure.
Component* resolveFieldOwner(const FieldAddress& address, Engine& engine, std::string& problem) {
    const ComponentType& type = *address.component;
    if (address.objectPath.empty()) {
        Component* owner = firstActiveComponent(engine, type);
        if (!owner) problem = "no active " + type.name;
        return owner;
    }
    SceneObject* object = RunningScenesScope(engine).find(address.objectPath);
    if (!object) {
        problem = "no object '" + address.objectPath + "'";
        return nullptr;
    }
    Component* owner = type.findOn(*object);
    if (!owner) problem = "'" + object->path() + "' without a " + type.name;
    return owner;
}

SceneObject* resolveObjectAddress(const ObjectAddress& address, Engine& engine, std::string& problem) {
    if (!address.path.empty()) {
        SceneObject* o = RunningScenesScope(engine).find(address.path);
        if (!o) problem = "no object '" + address.path + "'";
        return o;
    }
    const FieldAddress& f = address.field;
    // The owner and its field are looked up on each call, so the result follows whatever the
    // reference holds at that moment.
    Component* owner = resolveFieldOwner(f, engine, problem);
    if (!owner) return nullptr;
    ReferencedObject visitor(f.field);
    owner->describe(visitor);
    // Tested before the null object, because a wrong kind of field or a bad index also leaves
    // object null and would otherwise be reported as "is none".
    if (!visitor.problem.empty()) {
        problem = f.text + " " + visitor.problem;
        return nullptr;
    }
    if (!visitor.object) {
        problem = f.text + " is none";
        return nullptr;
    }
    if (address.childPath.empty()) return visitor.object;
    // The child path starts at the referenced object, not at a scene root.
    SceneObject* child = findDescendantByPath(*visitor.object, address.childPath);
    if (!child) problem = "'" + visitor.object->path() + "' has no child '" + address.childPath + "'";
    return child;
}

}  // namespace engine
