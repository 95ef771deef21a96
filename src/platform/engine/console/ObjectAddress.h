#pragma once
// How console commands name objects and fields.
//
//   "UI Canvas/PausePanel"      an object by path from a running scene's roots (the
//                               active scene, then the kept one; inactive objects too);
//                               a bare name that is no root finds the first object of
//                               that name anywhere
//   Gameplay1.TdmWinTag         the object a field of the first active Gameplay1 refers
//                               to (an object or a component reference)
//   Gameplay1.Levels[3]         entry 3 (from 0) of a list field
//   UiManager.LevelBtn[3]/#3    then a child by position, or /NAME by name, any depth
//   "Level 0/Soldier 2:NpcDamage.hitPoints"   a field of the component on one object (the
//                               path form before ':'), so that one NPC among many can be read
//
// The field form applies when the text before the first '/' is "Type.field" of a
// registered component type; anything else is a path.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/console/FieldText.h"
#include "platform/engine/scenefile/ObjectScope.h"

namespace engine {

class Engine;

// "Component.field" with an optional "[i]": a field of the first active component of a type;
// "OBJECT-PATH:Component.field": of the component of that type on that object.
struct FieldAddress {
    std::string text;        // as written
    std::string objectPath;  // before ':'; empty for the first active component
    const ComponentType* component = nullptr;
    FieldSelector field;
};

struct ObjectAddress {
    std::string text;  // as written
    // Path form: `path` is set. Field form: `field.component` is set, then `childPath`.
    std::string path;
    FieldAddress field;
    std::string childPath;
};

// Parsing checks the syntax and that the type and field exist; throws DataError.
FieldAddress parseFieldAddress(std::string_view text, const ComponentRegistry& registry);
ObjectAddress parseObjectAddress(std::string_view text, const ComponentRegistry& registry);

// Paths in the running scenes, inactive objects included.
class RunningScenesScope final : public ObjectScope {
  public:
    explicit RunningScenesScope(Engine& engine) : engine_(engine) {}
    SceneObject* find(std::string_view path) const override;

  private:
    Engine& engine_;
};

// The component whose field the address names now; nullptr with `problem` saying why not.
Component* resolveFieldOwner(const FieldAddress& address, Engine& engine, std::string& problem);

// The object the address names now; nullptr with `problem` saying why not.
SceneObject* resolveObjectAddress(const ObjectAddress& address, Engine& engine, std::string& problem);

}  // namespace engine
