/*
 * Reads, writes and compares a single component field as console text. Each call builds a
 * FieldTextVisitor for one mode and lets the component describe itself to it; the visitor claims
 * the first field with the wanted name and ignores the others. Values pass through JSON in both
 * directions, using the scene files' FieldWriter and FieldLoader, and toText and fromText turn
 * that JSON into console words and back. The visitor keeps what it learned in found_, matches_ and
 * result_, which are read once describe has returned.
 */
#include "platform/engine/console/FieldText.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <string>

#include "platform/engine/scenefile/FieldWriter.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {
namespace {

// How a value reads as text: Plain as it is, Nullable as a name or "none", Names as words
// ("World, Props"; "none" for none), Structured as JSON.
enum class TextKind { Plain, Nullable, Names, Structured };

// Picks the text form from the field's C++ type at compile time. Numbers, booleans and vectors
// fall under Structured, where plain words such as 0.5 or true are already valid JSON.
template <class T>
constexpr TextKind kindOf() {
    if constexpr (std::is_same_v<T, std::string>)
        return TextKind::Plain;
    else if constexpr (std::is_same_v<T, Ref<SceneObject>> || std::is_same_v<T, AudioClipRef>)
        return TextKind::Nullable;
    else if constexpr (std::is_same_v<T, LayerMask>)
        return TextKind::Names;
    else
        return TextKind::Structured;
}

// Lets visit choose at compile time between a list, which may take an index, and a single value,
// which may not.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// A list of names as the console shows it: "World, Props", or "none".
std::string namesText(const Json& names) {
    std::string text;
    for (const Json& name : names) {
        if (!text.empty()) text += ", ";
        // An entry that is not a string is shown as its JSON, so a number appears as digits, which
        // namesFromText reads back as a number.
        text += name.is_string() ? name.get<std::string>() : name.dump();
    }
    return text.empty() ? "none" : text;
}

// Words split at commas and spaces, brackets allowed round them (a console line loses the
// quotes of ["World", "Props"]); a word of digits is a number.
Json namesFromText(std::string_view text) {
    // One character cannot be both brackets, so the text has at least two here and size() - 2
    // cannot wrap round.
    if (text.starts_with('[') && text.ends_with(']')) text = text.substr(1, text.size() - 2);
    Json names = Json::array();
    if (text == "none") return names;
    std::size_t i = 0;
    while (i < text.size()) {
        // For "World, Props" the comma at 5 ends "World", the space at 6 ends an empty word that
        // is skipped, and "Props" runs to the end.
        const std::size_t end = text.find_first_of(", ", i);
        const std::string_view word = text.substr(i, end == std::string_view::npos ? end : end - i);
        if (!word.empty()) {
            const bool digits = std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
            // At most nine digits always fit an int, so stoi cannot throw; a longer run of digits
            // stays a string.
            if (digits && word.size() < 10)
                names.push_back(std::stoi(std::string(word)));
            else
                names.push_back(std::string(word));
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    return names;
}

// Strings lose their JSON quotes unless the kind is Structured. A Plain or Nullable value that is
// neither null nor a string, such as an object, falls through to its JSON.
std::string toText(const Json& value, TextKind kind) {
    if (kind == TextKind::Names) return namesText(value);
    if (kind != TextKind::Structured) {
        if (value.is_null()) return "none";
        if (value.is_string()) return value.get<std::string>();
    }
    return value.dump();
}

// The inverse of toText. Plain text is taken whole, so a string field can hold the word "none";
// for a Nullable it means null, a leading '{' means JSON, and anything else is a name.
Json fromText(std::string_view text, TextKind kind) {
    if (kind == TextKind::Plain) return std::string(text);
    if (kind == TextKind::Names) return namesFromText(text);
    if (kind == TextKind::Nullable && text == "none") return nullptr;
    if (kind == TextKind::Nullable && !text.starts_with('{')) return std::string(text);
    try {
        return parseJsonText(text);
    } catch (const DataError&) {
        // Replaces the parser's message with one that quotes what was typed.
        throw DataError("", "cannot read '" + std::string(text) + "' as a value");
    }
}

// The tolerance grows with the larger value but never drops below 1e-4: 1000 and 1000.05 are equal
// (limit about 0.1), while 0 and 0.05 are not.
bool nearlyEqual(float a, float b) {
    return std::abs(a - b) <= 1e-4f * std::max({1.f, std::abs(a), std::abs(b)});
}
bool nearlyEqual(const Vec2& a, const Vec2& b) {
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y);
}
bool nearlyEqual(const Vec3& a, const Vec3& b) {
    return nearlyEqual(a.x, b.x) && nearlyEqual(a.y, b.y) && nearlyEqual(a.z, b.z);
}
bool nearlyEqual(const Color& a, const Color& b) {
    return nearlyEqual(a.r, b.r) && nearlyEqual(a.g, b.g) && nearlyEqual(a.b, b.b) && nearlyEqual(a.a, b.a);
}
// The argument counts only when there is one; otherwise a leftover value could make equal bindings
// differ.
bool nearlyEqual(const ButtonBinding& a, const ButtonBinding& b) {
    return a.targetByType == b.targetByType && a.target == b.target && a.component == b.component &&
           a.operation == b.operation && a.hasArgument == b.hasArgument &&
           (!a.hasArgument || a.argument == b.argument);
}
// Exact comparison for every type without an overload of its own. An int lands here and not in the
// float overload, because the template needs no conversion.
template <class T>
bool nearlyEqual(const T& a, const T& b) {
    return a == b;
}
// Must stay below the overloads for single values: for a float entry only those already declared
// at this point are found.
template <class T>
bool nearlyEqual(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!nearlyEqual(a[i], b[i])) return false;
    return true;
}

// For loaders that only resolve single values.
const Json kNoFields = Json::object();

// Serves one field and one mode for one describe pass. It refers to the selector and the context
// without copying them, so both must outlive it.
class FieldTextVisitor final : public FieldVisitorOf<FieldTextVisitor> {
  public:
    // Only Write changes the component; Find stops at the claim, and Compare works on the value
    // read from the text.
    enum class Mode { Find, Read, Write, Compare };

    FieldTextVisitor(Mode mode, const FieldSelector& field, std::string_view text,
                     const FieldLoadContext& context)
        : mode_(mode), field_(field), text_(text), context_(context) {}

    bool found() const { return found_; }
    bool matches() const { return matches_; }
    const std::string& result() const { return result_; }

    template <class T>
    void visit(std::string_view n, T& value);

    void componentRef(std::string_view n, ComponentRefAccess& ref) override {
        if (!claim(n)) return;
        // An index on a single reference is an error in every mode, Find included.
        if (field_.index) place().fail("is not a list");
        FieldWriter writer(writeContext_, n);
        switch (mode_) {
            case Mode::Find:
                break;
            case Mode::Read:
                writer.componentRef(n, ref);
                result_ = toText(writer.fields()[std::string(n)], TextKind::Nullable);
                break;
            case Mode::Write: {
                const Json fields = one(fromText(text_, TextKind::Nullable));
                FieldLoader loader(fields, typePlace(), FieldLoader::Pass::Both, context_);
                loader.componentRef(n, ref);
                break;
            }
            // Compares the components themselves, so different texts that lead to the same
            // component match.
            case Mode::Compare:
                matches_ = expectedComponent(
                               ref.type(), [&](const SceneObject& o) { return ref.findOn(o); }) == ref.get();
                break;
        }
    }

    void componentRefList(std::string_view n, ComponentRefListAccess& list) override {
        if (!claim(n)) return;
        FieldWriter writer(writeContext_, n);
        if (mode_ != Mode::Find) writer.componentRefList(n, list);
        // In Find mode nothing was written, so the name may be absent; whole is then null instead
        // of a lookup of a missing entry.
        const Json& whole =
            writer.fields().contains(std::string(n)) ? writer.fields()[std::string(n)] : Json();
        auto first = [&](const SceneObject& o) { return list.findOn(o); };
        switch (mode_) {
            case Mode::Find:
                break;
            case Mode::Read:
                result_ = field_.index ? toText(whole[checkedIndex(list.size())], TextKind::Nullable)
                                       : whole.dump();
                break;
            case Mode::Write: {
                // With an index, one entry is replaced in the JSON of the present list and the
                // whole list is loaded again; without one, the text is the new list.
                Json value = whole;
                if (field_.index)
                    value[checkedIndex(list.size())] = fromText(text_, TextKind::Nullable);
                else
                    value = fromText(text_, TextKind::Structured);
                const Json fields = one(std::move(value));
                FieldLoader loader(fields, typePlace(), FieldLoader::Pass::Both, context_);
                loader.componentRefList(n, list);
                break;
            }
            case Mode::Compare:
                if (field_.index) {
                    matches_ = expectedComponent(list.type(), first) == list.get(checkedIndex(list.size()));
                } else {
                    const Json expected = fromText(text_, TextKind::Structured);
                    if (!expected.is_array()) place().fail("expected a list, found '" + text_ + "'");
                    // The sizes must agree before entries are compared, which keeps expected[i] in
                    // range; the loop ends at the first entry that differs.
                    matches_ = expected.size() == list.size();
                    FieldLoader loader(kNoFields, typePlace(), FieldLoader::Pass::Both, context_);
                    const JsonPlace here = place();
                    for (std::size_t i = 0; matches_ && i < list.size(); ++i)
                        matches_ = loader.resolveComponent(expected[i], here.index(i), list.type(), first) ==
                                   list.get(i);
                }
                break;
        }
    }

  private:
    // Also marks the field as found, so a second field of the same name is left alone.
    bool claim(std::string_view n) {
        if (n != field_.name || found_) return false;
        found_ = true;
        return true;
    }
    JsonPlace place() const { return JsonPlace(field_.name); }
    JsonPlace typePlace() const { return JsonPlace(); }
    // The loader looks fields up by name, so a bare value is wrapped: 2 for the field speed
    // becomes {"speed": 2}.
    Json one(Json value) const {
        Json fields = Json::object();
        fields[field_.name] = std::move(value);
        return fields;
    }
    // Call only when field_.index is set. Index 3 in a list of three fails with "has no entry [3]
    // (it has 3)".
    std::size_t checkedIndex(std::size_t size) const {
        if (*field_.index >= size)
            place().fail("has no entry [" + std::to_string(*field_.index) + "] (it has " +
                         std::to_string(size) + ")");
        return *field_.index;
    }

    // Resolves the typed text as the loader would resolve a reference in a scene file, without
    // loading any field; first says how to find the component on an object.
    Component* expectedComponent(std::type_index type,
                                 const std::function<Component*(const SceneObject&)>& first) const {
        FieldLoader loader(kNoFields, typePlace(), FieldLoader::Pass::Both, context_);
        return loader.resolveComponent(fromText(text_, TextKind::Nullable), place(), type, first);
    }

    template <class T>
    Json written(std::string_view n, T& value) const {
        FieldWriter writer(writeContext_, n);
        writer.field(n, value);
        return writer.fields()[std::string(n)];
    }
    // Loads into whatever value refers to: the component's own field for Write, a local copy for
    // Compare.
    template <class T>
    void load(std::string_view n, T& value, Json json) const {
        const Json fields = one(std::move(json));
        FieldLoader loader(fields, typePlace(), FieldLoader::Pass::Both, context_);
        loader.field(n, value);
    }

    template <class T>
    void whole(std::string_view n, T& value, TextKind kind) {
        switch (mode_) {
            case Mode::Find:
                break;
            case Mode::Read:
                result_ = toText(written(n, value), kind);
                break;
            case Mode::Write:
                load(n, value, fromText(text_, kind));
                break;
            case Mode::Compare: {
                // Starts as a copy of the field, so anything the loader leaves untouched compares
                // equal, and the component itself is not changed.
                T expected = value;
                load(n, expected, fromText(text_, kind));
                matches_ = nearlyEqual(value, expected);
                break;
            }
        }
    }

    Mode mode_;
    const FieldSelector& field_;
    std::string text_;
    const FieldLoadContext& context_;
    // Built from context_, so it must be declared after it: members are initialised in the order
    // of their declaration.
    FieldWriteContext writeContext_{.registry = context_.registry};
    bool found_ = false;
    bool matches_ = false;
    std::string result_;
};

template <class T>
void FieldTextVisitor::visit(std::string_view n, T& value) {
    if (!claim(n)) return;
    if constexpr (IsVector<T>::value) {
        using Entry = typename T::value_type;
        constexpr TextKind entryKind = kindOf<Entry>();
        // Without an index the list is handled as one JSON value.
        if (!field_.index) return whole(n, value, TextKind::Structured);
        const std::size_t i = checkedIndex(value.size());
        switch (mode_) {
            case Mode::Find:
                break;
            case Mode::Read:
                result_ = toText(written(n, value)[i], entryKind);
                break;
            case Mode::Write: {
                // Setting entry 1 of [1,2,3] to 5 loads [1,5,3]; the loader only takes whole
                // fields, so the other entries go through JSON too.
                Json copy = written(n, value);
                copy[i] = fromText(text_, entryKind);
                load(n, value, std::move(copy));
                break;
            }
            case Mode::Compare: {
                // The text is loaded as a list with one entry, which puts it at index 0 whatever i
                // is.
                T expected;
                load(n, expected, Json::array({fromText(text_, entryKind)}));
                matches_ = nearlyEqual(value[i], expected[0]);
                break;
            }
        }
    } else {
        if (field_.index) place().fail("is not a list");
        whole(n, value, kindOf<T>());
    }
}

// An unknown field shows only after describe has offered every field, so the check comes last and
// throws for Read, Write and Compare alike.
FieldTextVisitor run(FieldTextVisitor::Mode mode, Component& component, const FieldSelector& field,
                     std::string_view text, const FieldLoadContext& context) {
    FieldTextVisitor visitor(mode, field, text, context);
    component.describe(visitor);
    if (!visitor.found()) throw DataError("", "no field '" + field.name + "'");
    return visitor;
}

}  // namespace

// Does not go through run, because here a missing field is an answer and not an error. The empty
// context is enough, since Find neither loads nor writes a value.
bool hasField(Component& component, std::string_view name) {
    const FieldSelector field{std::string(name), std::nullopt};
    const FieldLoadContext context;
    FieldTextVisitor visitor(FieldTextVisitor::Mode::Find, field, "", context);
    component.describe(visitor);
    return visitor.found();
}

std::string readFieldText(Component& component, const FieldSelector& field, const FieldLoadContext& context) {
    return run(FieldTextVisitor::Mode::Read, component, field, "", context).result();
}

void writeFieldText(Component& component, const FieldSelector& field, std::string_view text,
                    const FieldLoadContext& context) {
    run(FieldTextVisitor::Mode::Write, component, field, text, context);
}

// False means that the values differ; a missing field, a bad index or unreadable text throws
// instead.
bool fieldMatchesText(Component& component, const FieldSelector& field, std::string_view text,
                      const FieldLoadContext& context) {
    return run(FieldTextVisitor::Mode::Compare, component, field, text, context).matches();
}

}  // namespace engine
