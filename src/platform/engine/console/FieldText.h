#pragma once
// One scene field of a live component as console text, for print-field,
// set-field and expect-field:
//   strings as they are; true/false; numbers (floats at their shortest);
//   objects and components by path, sounds by name, "none" for none;
//   a layer mask as its layers' names, "World, Props" (or "none");
//   vectors, colours, lists and bindings in their scene-file JSON ([1, 2, 3]).
// With an index the text is entry `index` of a list field, by the same rules.
// Reads and writes go through the same field descriptions as scene files; paths
// resolve in `context.scope`. Every failure throws DataError saying why.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/scenefile/FieldLoader.h"

namespace engine {

struct FieldSelector {
    std::string name;                  // "Levels"
    std::optional<std::size_t> index;  // [3]
};

// Whether `component` describes a field called `name`.
bool hasField(Component& component, std::string_view name);

std::string readFieldText(Component& component, const FieldSelector& field, const FieldLoadContext& context);
void writeFieldText(Component& component, const FieldSelector& field, std::string_view text,
                    const FieldLoadContext& context);
// Whether the field holds what `text` says; floats match within 1e-4 (relative above 1).
bool fieldMatchesText(Component& component, const FieldSelector& field, std::string_view text,
                      const FieldLoadContext& context);

}  // namespace engine
