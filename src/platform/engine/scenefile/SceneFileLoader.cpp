/*
 * Turns scene and prefab files into trees of live objects. The text is parsed, then one SceneBuild
 * walks the document recursively, creating objects, setting plain component values and expanding
 * prefabs in place. Components that name other objects are queued with the scope their paths
 * belong to, and the queue is worked off once the whole tree stands. The queue points into the
 * parsed documents and the scopes, so both must live until it is empty. Prefab documents are
 * parsed once and shared between loads under a mutex. Errors in the data leave as SceneError with
 * the name of the file they occurred in.
 */
#include "platform/engine/scenefile/SceneFileLoader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/engine/LayerNames.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/ObjectScope.h"

namespace engine {
namespace {

// Progress runs to 0.15 when the text is parsed and to 0.15 + 0.6 = 0.75 when the last root is
// built; resolving references fills the remaining quarter.
constexpr float kParseShare = 0.15f;
constexpr float kBuildShare = 0.6f;

// What one load may build, far above the game's own content (the gameplay scene holds about 4,000
// objects once its prefabs are in, an object at most 8 components and 72 children) and far below
// what would take the machine's memory for minutes: a file repeating a component or a prefab a
// hundred thousand times is refused at once, naming its place.
constexpr std::size_t kMostObjects = 50000;
// These two limit a single list, while kMostObjects limits the total over a whole load. The
// children limit also applies to a scene's top-level objects.
constexpr std::size_t kMostComponents = 64;
constexpr std::size_t kMostChildren = 4096;

// A list of `what` within its cap, or the failure that names its place.
const Json& cappedList(const Json& list, const JsonPlace& place, std::size_t most, std::string_view what,
                       std::string_view holder) {
    // A list of exactly `most` entries passes. The check runs before the first entry is built, so
    // an oversized list costs no objects.
    if (list.size() > most)
        place.fail(std::to_string(list.size()) + " " + std::string(what) + "; " + std::string(holder) +
                   " holds at most " + std::to_string(most));
    return list;
}

void rejectUnknownKeys(const Json& node, const JsonPlace& place,
                       std::initializer_list<std::string_view> known, std::string_view what) {
    // The failure is placed at the offending key itself, so a misspelt key is reported where it
    // stands instead of being ignored.
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            place.key(it.key()).fail("unknown key '" + it.key() + "' in " + std::string(what));
}

const Json& requireObject(const Json& value, const JsonPlace& place, std::string_view what) {
    if (!value.is_object()) place.fail("expected " + std::string(what) + ", found " + describeJson(value));
    return value;
}

const Json& requireArray(const Json& value, const JsonPlace& place) {
    if (!value.is_array()) place.fail("expected a list, found " + describeJson(value));
    return value;
}

Vec3 vec3Of(const Json& value, const JsonPlace& place) {
    if (!value.is_array() || value.size() != 3)
        place.fail("expected [x, y, z], found " + describeJson(value));
    // Each number gets its own indexed place, so a string in the middle of a position fails at
    // "position[1]", not at the list.
    return {jsonToFloat(value[0], place.index(0)), jsonToFloat(value[1], place.index(1)),
            jsonToFloat(value[2], place.index(2))};
}

// The prefab scope exists before its root does: tasks are queued while the tree is built.
// "/..." paths go out to the file that holds the instance, and from there on up to the scene.
class PrefabScope final : public ObjectScope {
  public:
    explicit PrefabScope(const ObjectScope* holder) : holder_(holder) {}
    SceneObject* root = nullptr;
    SceneObject* find(std::string_view path) const override {
        // The path is handed on with its '/' still in front, so the next prefab scope out
        // recognises it too. From a prefab inside a prefab in a scene it passes two of these
        // scopes before RootsScope strips the slash and searches the roots. Without a holder the
        // chain ends and the result is nullptr.
        if (path.starts_with('/')) return holder_ ? holder_->find(path) : nullptr;
        // Until instance() has set `root`, relative paths find nothing; lookups are therefore left
        // to the references pass.
        return root ? findDescendantByPath(*root, path) : nullptr;
    }
    // Asks outward along the same chain, so it is false for a whole nest of prefabs when the
    // outermost was made without a holder.
    bool reachesScene() const override { return holder_ && holder_->reachesScene(); }

  private:
    const ObjectScope* holder_;  // null: made on its own, at run time
};

// Turns a field error of `file` into the scene error the engine reports.
[[noreturn]] void rethrowIn(std::string_view file, const DataError& e) {
    throw SceneError(std::string(file) + ": " + e.what());
}

}  // namespace

// One load: builds detached objects, queues their references, resolves them at the end.
class SceneBuild {
  public:
    SceneBuild(const SceneFileLoader& loader) : loader_(loader) {
        // The scope stays null here, as it differs from task to task; resolveReferences() fills it
        // in on a copy.
        context_.registry = &loader.registry_;
        context_.findClip = loader.clips_;
    }

    std::unique_ptr<Scene> scene(std::string_view name, std::string_view file, const Json& document,
                                 ProgressReporter& progress) {
        auto scene = std::make_unique<Scene>(std::string(name));
        // Kept on the heap because queued tasks hold pointers to the scope, and scopes_ may move
        // its own elements as prefabs add more. The scope refers to the scene's list of roots
        // instead of copying it, so roots added below are found when references are resolved.
        const RootsScope& scope = *static_cast<RootsScope*>(
            scopes_.emplace_back(std::make_unique<RootsScope>(scene->roots())).get());
        try {
            const JsonPlace top;
            requireObject(document, top, "an object with \"objects\"");
            rejectUnknownKeys(document, top, {"objects"}, "a scene file");
            if (!document.contains("objects")) top.fail("scene file without \"objects\"");
            const JsonPlace objectsPlace = top.key("objects");
            const Json& objects = cappedList(requireArray(document["objects"], objectsPlace), objectsPlace,
                                             kMostChildren, "objects", "a scene's top level");
            for (std::size_t i = 0; i < objects.size(); ++i) {
                // With four roots, the report after the second is 0.15 + 0.6 * 2 / 4 = 0.45. A
                // root counts as one step however large its tree is.
                scene->addRoot(object(objects[i], objectsPlace.index(i), file, scope));
                progress.report(kParseShare + kBuildShare * static_cast<float>(i + 1) / objects.size());
            }
        } catch (const DataError& e) {
            rethrowIn(file, e);
        }
        // Outside the try block, since a task may come from a prefab's file and
        // resolveReferences() names the file of each task itself.
        resolveReferences(progress, kParseShare + kBuildShare);
        return scene;
    }

    std::shared_ptr<SceneObject> prefabRoot(std::string_view prefab) {
        // With no holder, "/..." paths in the prefab have no scene to reach. References inside the
        // prefab's own tree still resolve, through the scope that instance() creates.
        auto root = instance(prefab, nullptr);
        NoProgress none;
        resolveReferences(none, 0);
        return root;
    }

  private:
    struct NoProgress final : ProgressReporter {
        void report(float) override {}
    };

    // A component's references, read once every object of the load exists.
    struct ReferenceTask {
        // Shared ownership keeps the component alive while it waits in the queue.
        std::shared_ptr<Component> component;
        // Points into a parsed document: either a prefab's, held by documents_, or the scene's,
        // held by parseScene() for the whole build.
        const Json* fields;
        JsonPlace place;
        const ObjectScope* scope;
        // An owned copy, because the name passed down while a prefab is built is a view of a local
        // string in instance(), gone by the time the task runs.
        std::string file;
    };

    // Builds one node and, by recursion, everything below it. The node's own components come
    // before its children, which also sets the order in which their references are queued. The
    // result is detached; the caller adds it to a parent or to the scene.
    std::shared_ptr<SceneObject> object(const Json& node, const JsonPlace& place, std::string_view file,
                                        const ObjectScope& scope) {
        requireObject(node, place, "an object");
        // Prefab instances count with everything they hold: a few lines can multiply.
        if (++objects_ > kMostObjects)
            place.fail("the load builds more than " + std::to_string(kMostObjects) +
                       " objects, the most a scene holds");
        // Branches off before the key check below, because an instance accepts a different set of
        // keys: "overrides" but neither "components" nor "children".
        if (node.contains("prefab")) return prefabInstance(node, place, file, scope);
        rejectUnknownKeys(node, place,
                          {"name", "tag", "layer", "active", "transform", "components", "children"},
                          "an object");
        auto o = std::make_shared<SceneObject>(node.contains("name")
                                                   ? jsonToString(node["name"], place.key("name"))
                                                   : std::string("Object"));
        placement(*o, node, place);
        if (node.contains("components")) {
            const JsonPlace listPlace = place.key("components");
            const Json& list = cappedList(requireArray(node["components"], listPlace), listPlace,
                                          kMostComponents, "components", "an object");
            for (std::size_t i = 0; i < list.size(); ++i)
                component(*o, list[i], listPlace.index(i), file, scope);
        }
        if (node.contains("children")) {
            const JsonPlace listPlace = place.key("children");
            const Json& list = cappedList(requireArray(node["children"], listPlace), listPlace, kMostChildren,
                                          "children", "an object");
            for (std::size_t i = 0; i < list.size(); ++i)
                o->addChild(object(list[i], listPlace.index(i), file, scope));
        }
        return o;
    }

    // A layer by its name in the layer table, or by its number (files written before layers had
    // names).
    static int layerOf(const Json& value, const JsonPlace& place) {
        if (value.is_string()) {
            const std::string name = value.get<std::string>();
            if (const std::optional<int> layer = layerIndex(name)) return *layer;
            place.fail("no layer is called \"" + name + "\"");
        }
        const int layer = jsonToInt(value, place);
        // A layer mask has 32 bits, one for each layer, so 31 is the highest number that fits.
        if (layer < 0 || layer > 31) place.fail("layer " + std::to_string(layer) + " is not in 0..31");
        return layer;
    }

    // name, tag, layer, active and transform: the keys an instance may also set.
    void placement(SceneObject& o, const Json& node, const JsonPlace& place) {
        // Only keys present in the node are applied. On a prefab instance the absent ones thus
        // keep what the prefab's own file set, down to single parts of the transform: giving just
        // "position" leaves rotation and scale alone.
        if (node.contains("name")) o.setName(jsonToString(node["name"], place.key("name")));
        if (node.contains("tag")) {
            std::string tag = jsonToString(node["tag"], place.key("tag"));
            if (tag.empty()) place.key("tag").fail("empty tag (leave it out for \"Untagged\")");
            o.setTag(std::move(tag));
        }
        if (node.contains("layer")) o.setLayer(layerOf(node["layer"], place.key("layer")));
        if (node.contains("active")) o.setActive(jsonToBool(node["active"], place.key("active")));
        if (node.contains("transform")) {
            const JsonPlace tp = place.key("transform");
            const Json& t = requireObject(node["transform"], tp, "a transform object");
            rejectUnknownKeys(t, tp, {"position", "rotation", "scale"}, "a transform");
            if (t.contains("position"))
                o.transform().setLocalPosition(vec3Of(t["position"], tp.key("position")));
            if (t.contains("rotation"))
                o.transform().setLocalEulerAngles(vec3Of(t["rotation"], tp.key("rotation")));
            if (t.contains("scale")) o.transform().setLocalScale(vec3Of(t["scale"], tp.key("scale")));
        }
    }

    void component(SceneObject& o, const Json& node, const JsonPlace& place, std::string_view file,
                   const ObjectScope& scope) {
        requireObject(node, place, "a component object");
        rejectUnknownKeys(node, place, {"type", "enabled", "fields"}, "a component");
        if (!node.contains("type")) place.fail("component without \"type\"");
        const std::string typeName = jsonToString(node["type"], place.key("type"));
        // The type is looked up in the registry before anything is created, so an unknown name
        // fails at its "type" key and attaches nothing.
        const ComponentType* type = context_.registry->find(typeName);
        if (!type) place.key("type").fail("no component type '" + typeName + "'");
        std::shared_ptr<Component> c = type->create();
        if (node.contains("enabled")) c->setEnabled(jsonToBool(node["enabled"], place.key("enabled")));
        // Attached before its fields are read, so the component already belongs to its object when
        // describe() runs and when its references are queued.
        o.attachComponent(c);
        if (node.contains("fields")) fields(c, node["fields"], place.key("fields"), typeName, file, scope);
    }

    // Values now, references once the whole load has been built.
    void fields(const std::shared_ptr<Component>& c, const Json& values, const JsonPlace& place,
                std::string_view typeName, std::string_view file, const ObjectScope& scope) {
        // The Values pass sets plain fields at once and only notes whether a value names objects.
        // A reference may point to an object further down the file that does not exist yet, hence
        // the queue.
        FieldLoader loader(values, place, FieldLoader::Pass::Values, context_);
        c->describe(loader);
        // Must follow describe(), since only then is it known which keys the component's fields
        // have taken.
        loader.rejectUnknownFields(typeName);
        // Kept past this descent, so the place keeps its own text; most components name no object.
        if (loader.namesObjects()) tasks_.push_back({c, &values, place.kept(), &scope, std::string(file)});
    }

    std::shared_ptr<SceneObject> prefabInstance(const Json& node, const JsonPlace& place,
                                                std::string_view file, const ObjectScope& scope) {
        rejectUnknownKeys(node, place, {"prefab", "name", "tag", "layer", "active", "transform", "overrides"},
                          "a prefab instance");
        const std::string prefab = jsonToString(node["prefab"], place.key("prefab"));
        // Checked before the name becomes part of a file path, so a name with a separator is
        // refused here and never looked up.
        if (!isPlainAssetName(prefab)) place.key("prefab").fail("'" + prefab + "' is not a prefab name");
        // Tested here as well as on reading, so that a missing prefab is reported at the "prefab"
        // key of the file that asks for it, not as a missing file without a place.
        if (!std::filesystem::exists(loader_.prefabsDir() / (prefab + ".json")))
            place.key("prefab").fail("no prefab '" + prefab + "'");
        // The order matters: the prefab is built with its own values first, then the instance's
        // placement and overrides are laid over them.
        std::shared_ptr<SceneObject> root = instance(prefab, &scope);
        placement(*root, node, place);
        if (node.contains("overrides")) {
            const JsonPlace listPlace = place.key("overrides");
            const Json& list = requireArray(node["overrides"], listPlace);
            OverriddenFields overridden;
            // The scope passed on is that of the file holding the instance. Object paths among the
            // overriding values therefore resolve in that file, not inside the prefab.
            for (std::size_t i = 0; i < list.size(); ++i)
                applyOverride(*root, list[i], listPlace.index(i), i, file, scope, overridden);
        }
        return root;
    }

    // A fresh tree of prefab `name` held by a file whose paths resolve in `holder` (null for a
    // prefab made on its own); its errors name the prefab's own file.
    std::shared_ptr<SceneObject> instance(std::string_view name, const ObjectScope* holder) {
        const std::string file = std::string(name) + ".json";
        // `expanding_` holds just the prefabs on the way down to this one, so using a prefab twice
        // side by side is fine. If A holds B and B holds A, the list is A, B when A comes up
        // again, and the message shows "A -> B -> A".
        if (std::find(expanding_.begin(), expanding_.end(), name) != expanding_.end()) {
            std::string chain;
            for (const auto& p : expanding_) chain += p + " -> ";
            throw SceneError(file + ": prefab '" + std::string(name) + "' contains itself (" + chain +
                             std::string(name) + ")");
        }
        std::shared_ptr<const Json> document = loader_.prefabDocument(name);
        // Kept for the rest of the build, since queued tasks point at field objects inside it.
        documents_.push_back(document);
        // Each instance gets its own scope, so two instances of one prefab resolve the same
        // relative path to their own separate objects.
        auto& scope = static_cast<PrefabScope&>(*scopes_.emplace_back(std::make_unique<PrefabScope>(holder)));
        expanding_.emplace_back(name);
        std::shared_ptr<SceneObject> root;
        try {
            // Starts from an empty place: positions in errors count from the top of the prefab's
            // document, matching the file name they are reported with.
            root = object(*document, JsonPlace(), file, scope);
        } catch (const DataError& e) {
            // Turned into a SceneError here, at the innermost file, so that the prefab's name
            // stays on it while it passes through the files that hold the instance.
            rethrowIn(file, e);
        }
        expanding_.pop_back();
        // Opens the scope for relative paths. The tasks queued from this prefab already point at
        // the scope and see the root once they run.
        scope.root = root.get();
        return root;
    }

    // The fields one instance's overrides have set so far (names kept in the document), each
    // with the override that set it: a field set twice is a mistake, since only the last would
    // count.
    using OverriddenFields = std::map<std::pair<const Component*, std::string_view>, std::size_t>;

    void applyOverride(SceneObject& root, const Json& node, const JsonPlace& place, std::size_t index,
                       std::string_view file, const ObjectScope& scope, OverriddenFields& overridden) {
        requireObject(node, place, "an override object");
        rejectUnknownKeys(node, place, {"object", "component", "fields"}, "an override");
        // Without an "object" key the override applies to the prefab's root.
        SceneObject* target = &root;
        if (node.contains("object")) {
            const std::string path = jsonToString(node["object"], place.key("object"));
            // Searches the instance's tree, nested prefabs included, as these have already been
            // expanded into it.
            target = findDescendantByPath(root, path);
            if (!target) place.key("object").fail("the prefab has no object '" + path + "'");
        }
        if (!node.contains("component")) place.fail("override without \"component\"");
        const std::string typeName = jsonToString(node["component"], place.key("component"));
        const ComponentType* type = context_.registry->find(typeName);
        if (!type) place.key("component").fail("no component type '" + typeName + "'");
        std::shared_ptr<Component> c;
        int count = 0;
        // Compares the exact dynamic type, so a component of a derived class does not count as a
        // match. Counting goes on after the first match so that the error below can say how many
        // there are.
        for (const auto& existing : target->components())
            if (const Component& component = *existing; std::type_index(typeid(component)) == type->type) {
                if (!c) c = existing;
                ++count;
            }
        if (!c)
            place.key("component").fail("object '" + target->name() + "' of the prefab has no " + typeName);
        if (count > 1)
            place.key("component")
                .fail("object '" + target->name() + "' of the prefab has " + std::to_string(count) + " " +
                      typeName + ", and an override cannot tell which it means");
        if (!node.contains("fields")) place.fail("override without \"fields\"");
        const JsonPlace fieldsPlace = place.key("fields");
        const Json& values = requireObject(node["fields"], fieldsPlace, "an object of fields");
        for (auto it = values.begin(); it != values.end(); ++it) {
            // The key pairs a component with a field name, so the same field may be overridden on
            // two different objects. If overrides[0] and overrides[2] both set one field of one
            // component, the second attempt finds the entry with index 0 and the error names
            // overrides[0].
            const auto [earlier, fresh] =
                overridden.try_emplace({c.get(), std::string_view(it.key())}, index);
            if (!fresh)
                fieldsPlace.key(it.key()).fail(typeName + "." + it.key() + " on '" + target->name() +
                                               "' is overridden already, by overrides[" +
                                               std::to_string(earlier->second) + "]");
        }
        // Runs the same path as a component's first load: plain values replace the prefab's at
        // once, and references join the queue behind the prefab's own.
        fields(c, values, fieldsPlace, typeName, file, scope);
    }

    // In queue order, so an instance's overrides land after the prefab's own values.
    void resolveReferences(ProgressReporter& progress, float begin) {
        for (std::size_t i = 0; i < tasks_.size(); ++i) {
            const ReferenceTask& task = tasks_[i];
            // FieldLoader keeps a reference to the context, so this copy is declared ahead of the
            // loader and outlives it.
            FieldLoadContext context = context_;
            context.scope = task.scope;
            try {
                // Reads the same fields a second time, now taking only the values that name
                // objects; the plain values set earlier, overrides included, stay as they are.
                FieldLoader loader(*task.fields, task.place, FieldLoader::Pass::References, context);
                task.component->describe(loader);
            } catch (const DataError& e) {
                rethrowIn(task.file, e);
            }
            // For a scene `begin` is 0.75, so after four of eight tasks this reports 0.75 + 0.25 *
            // 4 / 8 = 0.875.
            progress.report(begin + (1 - begin) * static_cast<float>(i + 1) / tasks_.size());
        }
        tasks_.clear();
    }

    const SceneFileLoader& loader_;
    FieldLoadContext context_;
    std::vector<ReferenceTask> tasks_;
    // Held by pointer so that the address of a scope stays the same when the vector grows.
    std::vector<std::unique_ptr<ObjectScope>> scopes_;
    std::vector<std::shared_ptr<const Json>> documents_;  // keeps the tasks' field objects alive
    std::vector<std::string> expanding_;                  // prefabs being built, outermost first
    std::size_t objects_ = 0;                             // built so far, prefab instances' included
};

SceneFileLoader::SceneFileLoader(std::filesystem::path assetsDir, const ComponentRegistry& registry,
                                 ClipLookup clips)
    : assetsDir_(std::move(assetsDir)), clips_(std::move(clips)), registry_(registry) {
    // An empty lookup means the caller brings no sounds of its own, so the loader opens the
    // "sounds" folder of the assets. It keeps that library as a member for as long as the lookup
    // may be called.
    if (!clips_) {
        ownClips_ = std::make_unique<AudioClipLibrary>(assetsDir_ / "sounds");
        clips_ = ownClips_->lookup();
    }
}

std::unique_ptr<Scene> SceneFileLoader::loadScene(std::string_view name, ProgressReporter& progress) const {
    const std::string file = std::string(name) + ".json";
    if (!isPlainAssetName(name)) throw SceneError("'" + std::string(name) + "' is not a scene name");
    const std::string text = readTextFile(scenesDir() / file);
    return parseScene(name, file, text, progress);
}

std::unique_ptr<Scene> SceneFileLoader::parseScene(std::string_view name, std::string_view fileName,
                                                   std::string_view text, ProgressReporter& progress) const {
    // Declared before the build and alive until it returns, because queued references point into
    // this document rather than copying from it.
    const Json document = parseJsonDocument(fileName, text);
    progress.report(kParseShare);
    SceneBuild build(*this);
    return build.scene(name, fileName, document, progress);
}

std::shared_ptr<SceneObject> SceneFileLoader::instantiatePrefab(std::string_view name) const {
    if (!isPlainAssetName(name)) throw SceneError("'" + std::string(name) + "' is not a prefab name");
    // A new build for each call, so the object limit counts from zero and no queue or scope is
    // shared between two instantiations.
    SceneBuild build(*this);
    return build.prefabRoot(name);
}

std::shared_ptr<const Json> SceneFileLoader::prefabDocument(std::string_view name) const {
    {
        // Held only for the lookup, so that one thread reading and parsing a prefab does not block
        // others. Two threads may then parse the same prefab at once; emplace() below keeps the
        // first document stored, and both return that one.
        std::lock_guard lock(prefabsMutex_);
        if (auto it = prefabs_.find(std::string(name)); it != prefabs_.end()) return it->second;
    }
    const std::string file = std::string(name) + ".json";
    auto document = std::make_shared<const Json>(parseJsonDocument(file, readTextFile(prefabsDir() / file)));
    std::lock_guard lock(prefabsMutex_);
    return prefabs_.emplace(std::string(name), std::move(document)).first->second;
}

Json parseJsonDocument(std::string_view fileName, std::string_view text) {
    try {
        // Errors of the parser carry a line and column but no file, so the name is put in front
        // here.
        return parseJsonText(text);
    } catch (const DataError& e) {
        throw SceneError(std::string(fileName) + ": " + e.what());
    }
}

std::string readTextFile(const std::filesystem::path& path) {
    // Binary mode hands over the bytes as stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // The overload with an error code does not throw; if the check itself fails, the message
        // says "no such file".
        const bool exists = std::filesystem::exists(path, ec);
        throw SceneError(path.filename().string() + ": " + (exists ? "cannot be read" : "no such file") +
                         " (" + path.string() + ")");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Only a real read error counts. An empty file copies no characters but leaves `in` good, and
    // gives an empty string for the parser to judge.
    if (in.bad()) throw SceneError(path.filename().string() + ": read failed (" + path.string() + ")");
    return text.str();
}

bool isPlainAssetName(std::string_view name) {
    // Keeps a name to a single path component: "Main Menu" passes, while "a/b", "..", a leading
    // dot and the empty name do not. An embedded null is refused because system calls would cut
    // the name short there.
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace engine
