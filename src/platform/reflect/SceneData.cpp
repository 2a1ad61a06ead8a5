#include "platform/reflect/SceneData.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/DataFile.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

std::string DataError::ToString() const {
    std::string s = file.empty() ? std::string("<data>") : file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!component.empty()) s += ", component " + component;
    if (!field.empty()) s += ", field " + field;
    return s + ": " + message;
}

namespace {

std::filesystem::path dataRoot = ".";
SceneData::DataFileReader fileReader;  // empty: files come from the disk under dataRoot

// The prefab files whose objects are being built right now, outermost first: an instance inside a
// scene or prefab, or a template named by a field. A file that shows up twice includes itself.
std::vector<std::string> prefabChain;

std::string PrefabKey(const std::string& file) {
    return std::filesystem::path(file).lexically_normal().string();
}

// Why building `key` now would never end, or an empty string when it may be built.
std::string PrefabChainProblem(const std::string& key) {
    auto first = std::find(prefabChain.begin(), prefabChain.end(), key);
    if (first != prefabChain.end()) {
        std::string chain;
        for (auto it = first; it != prefabChain.end(); ++it) chain += *it + " -> ";
        return "prefab include cycle: " + chain + key;
    }
    if (static_cast<int>(prefabChain.size()) >= DataLimits::kMaxPrefabChain)
        return "prefabs include one another more than " + std::to_string(DataLimits::kMaxPrefabChain) +
               " levels deep (at " + key + ")";
    return {};
}

// Puts the chain back as it was once a build is done: the prefab files it went through (one for a
// template, every file down a chain of prefabs built on prefabs for an instance) are held until then.
class PrefabChainMark {
public:
    PrefabChainMark() : _size(prefabChain.size()) {}
    ~PrefabChainMark() { prefabChain.resize(_size); }
    PrefabChainMark(const PrefabChainMark&) = delete;
    PrefabChainMark& operator=(const PrefabChainMark&) = delete;

private:
    size_t _size;
};

// An object's "name" when it is a string, else `fallback` (a wrong name is reported where it is read).
std::string NameOr(const Json& spec, const std::string& fallback) {
    if (spec.is_object()) {
        auto it = spec.find("name");
        if (it != spec.end() && it->is_string()) return it->get<std::string>();
    }
    return fallback;
}

// Templates built from prefab files, with the data they came from (a copy is built from that data).
struct TemplateSource {
    Json spec;
    std::string file;
    Ref<SceneObject> object;  // the template itself: an address may be reused once it is gone
};
std::unordered_map<std::string, Ref<SceneObject>> prefabsByFile;
std::unordered_map<const SceneObject*, TemplateSource> templateSources;
uint64_t prefabsEngine = 0;

void ForgetPrefabsOfOtherEngines() {
    // Templates belong to one engine; a new engine (a test, a reload of the app) builds them again.
    uint64_t serial = Engine::CurrentOrNull() ? Engine::CurrentOrNull()->Serial() : 0;
    if (prefabsEngine != serial) {
        prefabsByFile.clear();
        templateSources.clear();
        prefabsEngine = serial;
    }
}

const char* const kObjectKeys[] = {"name",  "active",     "layer",    "tag",    "position", "rotation",
                                   "scale", "components", "children", "prefab", "overrides"};

class Loader final : public LoadContext {
public:
    explicit Loader(std::vector<DataError>& errors) : _errors(errors) {}

    // One file's values: a scene file, or a prefab file whose paths start at the object it builds.
    struct Scope {
        std::optional<std::string> prefix;  // path of the scope's root, "" for a scene file's top;
                                            // none until that root is built
        std::string file;
        bool relative;  // paths resolve from the scope root (prefabs, copies)
    };

    int AddSceneScope(std::string fileName) {
        _scopes.push_back({std::string(), std::move(fileName), false});
        return static_cast<int>(_scopes.size()) - 1;
    }
    // A prefab file (or a copy) whose root is the first object built with it: the root's path is
    // known only once its name is, and that may come from any file down its chain.
    int AddPrefabScope(std::string fileName) {
        _scopes.push_back({std::nullopt, std::move(fileName), true});
        return static_cast<int>(_scopes.size()) - 1;
    }

    // `depth` counts the objects above this one, those of enclosing prefab instances included.
    SceneObject* BuildObject(const Json& spec, Transform* parent, const std::string& parentPath, int scope,
                             Scene* scene, int depth);
    // BuildObject, with malformed data (a value of an unexpected JSON type where the loader reads it
    // directly) reported as an error of this file instead of escaping.
    SceneObject* BuildGuarded(const Json& spec, Transform* parent, const std::string& parentPath, int scope,
                              Scene* scene) {
        try {
            return BuildObject(spec, parent, parentPath, scope, scene, 0);
        } catch (const DataException& e) {
            Report(e.message);
        } catch (const std::exception& e) {
            Report(std::string("malformed object: ") + e.what());
        }
        return nullptr;
    }
    void Finish();
    bool Ok() const { return _errorCount == 0; }

    Object* ResolveReference(const Json& value, const std::function<bool(Object*)>& wanted,
                             std::string_view wantedName) override;

    std::vector<Ref<Object>> externals;  // copy mode: references that leave the copied tree
    std::vector<SceneObject*> preorder;  // objects in build order, for "#i" references

private:
    // One file's part in a prefab instance that sits above the file building the object: the object
    // that makes the instance, then each prefab file down the chain that is itself built on another.
    // Its values are read in its own scope.
    struct Layer {
        const Json* spec;
        int scope;
    };
    struct Job {
        Component* component;
        const TypeInfo* type;
        Json fields;
        std::string objectPath;
        int scope;
    };
    void Report(std::string message) {
        _errors.push_back({file, objectPath, component, field, std::move(message)});
        ++_errorCount;
    }
    SceneObject* FindPath(const std::string& absolute) {
        auto it = _byPath.find(absolute);
        if (it == _byPath.end() || it->second.empty()) return nullptr;
        if (it->second.size() > 1) throw DataException{"path '" + absolute + "' names more than one object"};
        return it->second.front();
    }
    SceneObject* BuildInstance(const Json& spec, Transform* parent, const std::string& parentPath, int scope,
                               Scene* scene, int depth);
    SceneObject* BuildParts(const Json& spec, int scope, const std::vector<Layer>& layers, Transform* parent,
                            const std::string& parentPath, Scene* scene, int depth);
    void AddComponents(SceneObject& o, const Json& list, const std::string& path, int scope);
    void ApplyOverrides(const Json& overrides, const std::string& rootPath, int scope);
    // The file that wrote a field of a job's component last: an instance's override rather than its
    // prefab. `fieldPath` may reach into the field ("spans[1].to").
    const std::string& WriterFile(const Job& job, const std::string& fieldPath) const;

    std::vector<DataError>& _errors;
    size_t _errorCount = 0;
    std::vector<Scope> _scopes;
    std::vector<Job> _jobs;
    std::unordered_map<std::string, std::vector<SceneObject*>> _byPath;
    std::set<std::pair<const Component*, const FieldInfo*>> _unreadFields;  // reported when read
};

std::string Join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

glm::vec3 ReadVec3(const Json& v) {
    return glm::vec3(detail::ReadVector(v, 3));
}

SceneObject* Loader::BuildObject(const Json& spec, Transform* parent, const std::string& parentPath,
                                 int scope, Scene* scene, int depth) {
    file = _scopes[scope].file;
    component.clear();
    field.clear();
    if (!spec.is_object()) {
        objectPath = parentPath;
        Report("an object must be a JSON object");
        return nullptr;
    }
    if (depth >= DataLimits::kMaxObjectDepth) {
        // Every object below costs the loader (and every later walk of the tree) more stack.
        objectPath = Join(parentPath, NameOr(spec, "?"));
        Report("objects are nested more than " + std::to_string(DataLimits::kMaxObjectDepth) +
               " levels deep");
        return nullptr;
    }
    if (spec.contains("prefab")) return BuildInstance(spec, parent, parentPath, scope, scene, depth);
    return BuildParts(spec, scope, {}, parent, parentPath, scene, depth);
}

// A prefab instance. Its prefab file may itself be an instance of another prefab, and so on: the
// chain is followed down to the file that is a plain object, which is built with every file above it
// on top. All of them make one object, so an instance is the same whether a scene, a prefab or a copy
// of a template makes it, and however long its chain is.
SceneObject* Loader::BuildInstance(const Json& spec, Transform* parent, const std::string& parentPath,
                                   int scope, Scene* scene, int depth) {
    // Every file down the chain stays on it until the instance is built, so one that comes back,
    // however far down, is reported instead of built forever.
    PrefabChainMark chainMark;
    std::deque<Json> documents;  // the prefab files read; the layers point into them
    std::vector<Layer> layers;
    const Json* base = &spec;
    int baseScope = scope;
    while (base->contains("prefab")) {
        layers.push_back({base, baseScope});
        file = _scopes[baseScope].file;
        std::string nameSoFar = "?";  // the outermost file's that gives one
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
            nameSoFar = NameOr(*layer->spec, nameSoFar);
        objectPath = Join(parentPath, nameSoFar);
        const Json& named = (*base)["prefab"];
        if (!named.is_string()) {
            Report("\"prefab\" must be a file name");
            return nullptr;
        }
        const std::string prefabFile = named.get<std::string>();
        const std::string key = PrefabKey(prefabFile);
        if (std::string problem = PrefabChainProblem(key); !problem.empty()) {
            Report(problem);
            return nullptr;
        }
        prefabChain.push_back(key);
        std::vector<DataError> readErrors;
        auto prefab = SceneData::ReadDataFile(prefabFile, readErrors);
        if (!prefab) {
            for (auto& e : readErrors) Report(e.message + " (" + e.file + ")");
            return nullptr;
        }
        documents.push_back(std::move(*prefab));
        base = &documents.back();
        baseScope = AddPrefabScope(prefabFile);
        if (!base->is_object()) {
            file = prefabFile;
            Report("an object must be a JSON object");
            return nullptr;
        }
    }
    SceneObject* root = BuildParts(*base, baseScope, layers, parent, parentPath, scene, depth);
    if (!root) return nullptr;
    // Overrides from the innermost file out: each reads its fields in place of the ones below, so the
    // outermost file's value is the one that stays.
    const std::string rootPath = Join(parentPath, root->Name());
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (layer->spec->contains("overrides"))
            ApplyOverrides((*layer->spec)["overrides"], rootPath, layer->scope);
    return root;
}

// One object from `spec`, with the settings, components and children of the files in `layers`
// (outermost first) on top when it is the root of a prefab instance.
SceneObject* Loader::BuildParts(const Json& spec, int scope, const std::vector<Layer>& layers,
                                Transform* parent, const std::string& parentPath, Scene* scene, int depth) {
    // A setting from the outermost file that has it; errors in it name that file.
    auto setting = [&](const char* key) -> const Json* {
        for (const Layer& layer : layers) {
            if (layer.spec->contains(key)) {
                file = _scopes[layer.scope].file;
                return &(*layer.spec)[key];
            }
        }
        file = _scopes[scope].file;
        return spec.contains(key) ? &spec[key] : nullptr;
    };
    std::string name = "Object";
    if (const Json* n = setting("name")) {
        if (n->is_string()) {
            name = n->get<std::string>();
        } else {
            objectPath = Join(parentPath, name);
            Report("a name is a string");
        }
    }
    std::string path = Join(parentPath, name);
    objectPath = path;
    // The files whose root this is: their paths start here.
    for (const Layer& layer : layers)
        if (!_scopes[layer.scope].prefix) _scopes[layer.scope].prefix = path;
    if (!_scopes[scope].prefix) _scopes[scope].prefix = path;
    auto checkMembers = [&](const Json& s, int sScope) {
        file = _scopes[sScope].file;
        for (auto it = s.begin(); it != s.end(); ++it) {
            bool known = false;
            for (const char* k : kObjectKeys) known |= it.key() == k;
            if (!known) Report("unknown object member '" + it.key() + "'");
        }
    };
    checkMembers(spec, scope);
    for (const Layer& layer : layers) checkMembers(*layer.spec, layer.scope);
    Engine& engine = Engine::Current();
    SceneObject& o = engine.NewObject(name, nullptr, scene);
    if (parent) o.GetTransform().SetParent(parent, false);
    _byPath[path].push_back(&o);
    preorder.push_back(&o);
    try {
        if (const Json* a = setting("active")) {
            if (!a->is_boolean()) detail::WrongType(*a, "a boolean");
            if (scene != &engine.TemplateScene() || parent) o.SetActive(a->get<bool>());
        }
        if (const Json* l = setting("layer")) {
            if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 31)
                detail::WrongType(*l, "a layer from 0 to 31");
            o.SetLayer(l->get<int>());
        }
        if (const Json* t = setting("tag")) {
            if (!t->is_string()) detail::WrongType(*t, "a string");
            o.SetTag(t->get<std::string>());
        }
        if (const Json* p = setting("position")) o.GetTransform().SetLocalPosition(ReadVec3(*p));
        if (const Json* r = setting("rotation")) o.GetTransform().SetLocalRotation(detail::ReadRotation(*r));
        if (const Json* s = setting("scale")) o.GetTransform().SetLocalScale(ReadVec3(*s));
    } catch (const DataException& e) {
        Report(e.message);
    } catch (const std::exception& e) {
        Report(std::string("malformed value: ") + e.what());
    }
    // Components and children from the innermost file out; each belongs to the file that wrote it.
    auto addParts = [&](const Json& s, int sScope) {
        if (s.contains("components")) AddComponents(o, s["components"], path, sScope);
        if (!s.contains("children")) return;
        if (!s["children"].is_array()) {
            file = _scopes[sScope].file;
            objectPath = path;
            Report("\"children\" must be an array");
            return;
        }
        for (const Json& child : s["children"])
            BuildObject(child, &o.GetTransform(), path, sScope, scene, depth + 1);
    };
    addParts(spec, scope);
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) addParts(*layer->spec, layer->scope);
    return &o;
}

void Loader::AddComponents(SceneObject& o, const Json& list, const std::string& path, int scope) {
    file = _scopes[scope].file;
    objectPath = path;
    if (!list.is_array()) {
        Report("\"components\" must be an array");
        return;
    }
    for (const Json& c : list) {
        component.clear();
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            Report("a component needs a \"type\"");
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        component = typeName;
        const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
        if (!type || type->kind != TypeKind::Component || !type->createComponent) {
            Report("unknown component type '" + typeName + "'");
            continue;
        }
        Component& added = o.AddComponent(type->createComponent(), type->hooks);
        Json fields = c;
        fields.erase("type");
        if (fields.contains("enabled")) {
            if (fields["enabled"].is_boolean()) {
                added.SetEnabled(fields["enabled"].get<bool>());
            } else {
                field = "enabled";
                Report("expected a boolean");
                field.clear();
            }
            fields.erase("enabled");
        }
        _jobs.push_back({&added, type, std::move(fields), path, scope});
    }
    component.clear();
}

void Loader::ApplyOverrides(const Json& overrides, const std::string& rootPath, int scope) {
    file = _scopes[scope].file;
    objectPath = rootPath;
    component.clear();
    if (!overrides.is_object()) {
        Report("\"overrides\" must be an object");
        return;
    }
    for (auto o = overrides.begin(); o != overrides.end(); ++o) {
        std::string target = Join(rootPath, o.key());
        objectPath = target;
        component.clear();
        SceneObject* so = nullptr;
        try {
            so = FindPath(target);
        } catch (const DataException& e) {
            Report(e.message);
            continue;
        }
        if (!so) {
            Report("override names no object of the prefab");
            continue;
        }
        if (!o.value().is_object()) {
            Report("an override is {\"ComponentType\": {fields}}");
            continue;
        }
        for (auto c = o.value().begin(); c != o.value().end(); ++c) {
            component = c.key();
            Component* match = nullptr;
            for (auto& comp : so->Components()) {
                const TypeInfo* t = TypeRegistry::Instance().TypeOf(*comp);
                if (t && t->name == c.key()) match = comp.get();
            }
            if (!match) {
                Report("the object has no such component to override");
                continue;
            }
            // Each field is read once: the override's value replaces the prefab's instead of being
            // read after it (a scene event read twice would resolve its calls twice).
            if (c.value().is_object()) {
                for (Job& earlier : _jobs)
                    if (earlier.component == match)
                        for (auto f = c.value().begin(); f != c.value().end(); ++f)
                            earlier.fields.erase(f.key());
            }
            // Override values are written in the instancing file, so their references resolve there.
            _jobs.push_back({match, TypeRegistry::Instance().TypeOf(*match), c.value(), target, scope});
        }
        component.clear();
    }
}

Object* Loader::ResolveReference(const Json& value, const std::function<bool(Object*)>& wanted,
                                 std::string_view wantedName) {
    if (!value.is_object())
        detail::WrongType(value, "a reference {\"ref\": ...}, {\"asset\": ...} or {\"prefab\": ...}");
    if (value.contains("asset")) {
        if (!value["asset"].is_string()) detail::WrongType(value["asset"], "an asset name");
        Asset* a = AssetDatabase::Instance().Find(value["asset"].get<std::string>());
        if (!a) throw DataException{"no asset named '" + value["asset"].get<std::string>() + "'"};
        if (!wanted(a)) throw DataException{"asset '" + a->Name() + "' is not " + std::string(wantedName)};
        return a;
    }
    if (value.contains("external")) {
        size_t i = value["external"].get<size_t>();
        Object* o = i < externals.size() ? externals[i].Get() : nullptr;
        if (!o) throw DataException{"reference to an object that no longer exists"};
        return o;
    }
    if (value.contains("prefab")) {
        size_t before = _errors.size();
        Object* o = SceneData::ResolvePrefabReference(value, wanted, wantedName, _errors);
        _errorCount += _errors.size() - before;
        return o;
    }
    if (!value.contains("ref") || !value["ref"].is_string()) detail::WrongType(value, "a reference");
    std::string ref = value["ref"].get<std::string>();
    SceneObject* target = nullptr;
    if (!ref.empty() && ref[0] == '#') {
        size_t i = std::stoul(ref.substr(1));
        if (i >= preorder.size()) throw DataException{"reference " + ref + " is outside the copied objects"};
        target = preorder[i];
    } else {
        // The current job's scope decides where paths start.
        const Scope& s = _scopes[this->scope];
        const std::string prefix = s.prefix.value_or("");
        std::string absolute = s.relative ? Join(prefix, ref) : ref;
        if (s.relative && (ref.empty() || ref == ".")) absolute = prefix;
        target = FindPath(absolute);
        if (!target && !s.relative) {
            // Objects of other loaded scenes (the objects kept across scene loads) by their path.
            for (Scene* scene : {&Engine::Current().ActiveScene(), &Engine::Current().PersistentScene()}) {
                for (SceneObject* root : scene->Roots()) {
                    size_t slash = ref.find('/');
                    if (root->Name() != ref.substr(0, slash)) continue;
                    if (slash == std::string::npos) {
                        target = root;
                    } else if (Transform* t = root->GetTransform().Find(ref.substr(slash + 1))) {
                        target = &t->GetSceneObject();
                    }
                    if (target) break;
                }
                if (target) break;
            }
        }
        if (!target) throw DataException{"no object at path '" + ref + "'"};
    }
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() != "ref" && it.key() != "component" && it.key() != "index" && it.key() != "slot")
            throw DataException{"unknown reference member '" + it.key() + "'"};
    if (value.contains("slot")) {
        size_t slot = value["slot"].get<size_t>();
        if (slot >= target->Components().size()) throw DataException{"component slot out of range"};
        Object* c = target->Components()[slot].get();
        if (!wanted(c)) throw DataException{"component is not " + std::string(wantedName)};
        return c;
    }
    if (value.contains("component")) {
        std::string typeName = value["component"].get<std::string>();
        int index = value.value("index", 0);
        for (auto& c : target->Components()) {
            const TypeInfo* t = TypeRegistry::Instance().TypeOf(*c);
            if (t && t->name == typeName && index-- == 0) {
                if (!wanted(c.get())) throw DataException{typeName + " is not " + std::string(wantedName)};
                return c.get();
            }
        }
        throw DataException{"object '" + ref + "' has no component " + typeName};
    }
    if (wanted(target)) return target;
    for (auto& c : target->Components())
        if (wanted(c.get())) return c.get();
    throw DataException{"object '" + ref + "' has nothing that is " + std::string(wantedName)};
}

const std::string& Loader::WriterFile(const Job& job, const std::string& fieldPath) const {
    const std::string key = fieldPath.substr(0, fieldPath.find_first_of(".["));
    const std::string* writer = &_scopes[job.scope].file;
    for (const Job& other : _jobs)
        if (other.component == job.component && other.fields.contains(key))
            writer = &_scopes[other.scope].file;
    return *writer;
}

void Loader::Finish() {
    for (Job& job : _jobs) {
        scope = job.scope;
        file = _scopes[job.scope].file;
        objectPath = job.objectPath;
        component = job.type ? job.type->name : "?";
        if (!job.type) continue;
        for (auto it = job.fields.begin(); it != job.fields.end(); ++it) {
            field = it.key();
            const FieldInfo* f = job.type->FindField(it.key());
            if (!f) {
                Report("unknown field");
                continue;
            }
            void* self = job.type->InstanceFor(f, job.component);
            try {
                f->read(self, it.value(), *this);
                continue;
            } catch (const DataException& e) {
                Report(e.message);
            } catch (const std::exception& e) {
                Report(std::string("malformed value: ") + e.what());
            }
            _unreadFields.insert({job.component, f});
        }
        field.clear();
    }
    // Identifiers marked unique (an unlockable's database id) name one component of the file each:
    // two would share one saved record. Then the rules over several fields, once per component, now
    // that every field and reference of the file is in place.
    UniqueKeyIndex keys;
    std::unordered_set<Component*> checked;
    for (Job& job : _jobs) {
        if (!job.type || !checked.insert(job.component).second) continue;
        file = _scopes[job.scope].file;
        objectPath = job.objectPath;
        component = job.type->name;
        for (const auto& clash : keys.Add(*job.type, *job.component, "object '" + job.objectPath + "'")) {
            field = clash.field->name;
            file = WriterFile(job, field);
            Report("'" + clash.value + "' is also the " + clash.field->name + " of " + clash.otherPlace);
        }
        if (validate) {
            // A field that could not be read is reported already.
            for (const FieldInfo* f : job.type->EmptyRequiredFields(*job.component)) {
                if (_unreadFields.contains({job.component, f})) continue;
                field = f->name;
                file = WriterFile(job, field);
                Report(kRequiredAndEmpty);
            }
            Validation validation;
            job.type->Validate(*job.component, validation);
            for (const Validation::Finding& finding : validation.Findings()) {
                field = finding.field;
                file = WriterFile(job, field);
                if (finding.warning) {
                    log::Warn("{}",
                              DataError{file, objectPath, component, field, finding.message}.ToString());
                } else {
                    Report(finding.message);
                }
            }
        }
        field.clear();
    }
    // Scene events resolve their targets now that every object exists.
    for (size_t i = 0; i < deferred.size(); ++i) {
        try {
            deferred[i]();
        } catch (const DataException& e) {
            Report(e.message);
        } catch (const std::exception& e) {
            Report(std::string("malformed value: ") + e.what());
        }
    }
    deferred.clear();
}

class CopyWriter final : public SaveContext {
public:
    explicit CopyWriter(const SceneObject& root) { Index(root); }
    Json WriteReference(const Object* target) override {
        if (!target) return nullptr;
        if (auto* so = dynamic_cast<const SceneObject*>(target)) {
            if (auto it = _index.find(so); it != _index.end())
                return Json{{"ref", "#" + std::to_string(it->second)}};
        } else if (auto* c = dynamic_cast<const Component*>(target)) {
            const SceneObject& owner = c->GetSceneObject();
            if (auto it = _index.find(&owner); it != _index.end()) {
                size_t slot = 0;
                while (owner.Components()[slot].get() != c) ++slot;
                return Json{{"ref", "#" + std::to_string(it->second)}, {"slot", slot}};
            }
        } else if (auto* a = dynamic_cast<const Asset*>(target)) {
            if (AssetDatabase::Instance().Find(a->Name()) == a) return Json{{"asset", a->Name()}};
        }
        externals.push_back(Ref<Object>(const_cast<Object*>(target)));
        return Json{{"external", externals.size() - 1}};
    }
    std::vector<Ref<Object>> externals;

private:
    void Index(const SceneObject& o, int depth = 0) {
        _index[&o] = _index.size();
        if (depth >= DataLimits::kMaxObjectDepth) return;  // Serialize refuses such a tree
        for (Transform* c : o.GetTransform().Children()) Index(c->GetSceneObject(), depth + 1);
    }
    std::unordered_map<const SceneObject*, size_t> _index;
};

// The object tree as a prefab file would write it. A tree deeper than any file may be is refused.
Json Serialize(const SceneObject& o, SaveContext& ctx, bool isRoot, int depth = 0) {
    if (depth >= DataLimits::kMaxObjectDepth)
        throw DataException{"objects are nested more than " + std::to_string(DataLimits::kMaxObjectDepth) +
                            " levels deep"};
    Json spec{{"name", o.Name()}, {"active", o.ActiveSelf()}, {"layer", o.Layer()}, {"tag", o.Tag()}};
    const Transform& t = o.GetTransform();
    if (!isRoot) {
        spec["position"] = detail::WriteVector(&t.LocalPosition()[0], 3);
        spec["rotation"] = detail::WriteRotation(t.LocalRotation());
    }
    spec["scale"] = detail::WriteVector(&t.LocalScale()[0], 3);
    Json components = Json::array();
    for (auto& c : o.Components()) {
        const TypeInfo* type = TypeRegistry::Instance().TypeOf(*c);
        if (!type) {
            log::Warn("copy of '{}': a component of an unregistered type is left out", o.Name());
            continue;
        }
        Json cj{{"type", type->name}};
        if (!c->IsEnabled()) cj["enabled"] = false;
        for (const FieldInfo* f : type->AllFields()) {
            cj[f->name] = f->write(type->InstanceFor(f, c.get()), ctx);
        }
        components.push_back(std::move(cj));
    }
    spec["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : t.Children())
        children.push_back(Serialize(child->GetSceneObject(), ctx, false, depth + 1));
    spec["children"] = std::move(children);
    return spec;
}

}  // namespace

namespace SceneData {

void SetDataRoot(std::filesystem::path root) {
    dataRoot = std::move(root);
}
const std::filesystem::path& DataRoot() {
    return dataRoot;
}

void SetDataFileReader(DataFileReader reader) {
    fileReader = std::move(reader);
}

std::optional<Json> ReadDataFile(const std::filesystem::path& file, std::vector<DataError>& errors) {
    std::string error;
    std::optional<std::string> text = fileReader
                                          ? fileReader(file, error)
                                          : ReadDataText(file.is_absolute() ? file : dataRoot / file, error);
    std::optional<Json> document;
    if (text) document = ParseDataText(*text, error);
    if (!document) errors.push_back({file.string(), "", "", "", error});
    return document;
}

bool BuildSceneFromJson(const Json& document, const std::string& fileName, std::vector<DataError>& errors) {
    Loader loader(errors);
    int scope = loader.AddSceneScope(fileName);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        errors.push_back({fileName, "", "", "", "a scene file is {\"objects\": [...]}"});
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects")
            errors.push_back({fileName, "", "", "", "unknown scene member '" + it.key() + "'"});
    for (const Json& o : document["objects"])
        loader.BuildGuarded(o, nullptr, "", scope, &Engine::Current().ActiveScene());
    loader.Finish();
    return loader.Ok() && errors.empty();
}

bool BuildScene(const std::filesystem::path& file, std::vector<DataError>& errors) {
    auto doc = ReadDataFile(file, errors);
    if (!doc) return false;
    return BuildSceneFromJson(*doc, file.string(), errors);
}

SceneObject* Prefab(const std::filesystem::path& file, std::vector<DataError>& errors) {
    ForgetPrefabsOfOtherEngines();
    std::string key = file.lexically_normal().string();
    if (auto it = prefabsByFile.find(key); it != prefabsByFile.end() && it->second) return it->second.Get();
    if (std::string problem = PrefabChainProblem(key); !problem.empty()) {
        errors.push_back({key, "", "", "", problem});
        return nullptr;
    }
    PrefabChainMark chainMark;
    prefabChain.push_back(key);
    auto doc = ReadDataFile(file, errors);
    if (!doc) return nullptr;
    Loader loader(errors);
    int scope = loader.AddPrefabScope(key);
    SceneObject* root = loader.BuildGuarded(*doc, nullptr, "", scope, &Engine::Current().TemplateScene());
    loader.Finish();
    if (!root || !loader.Ok()) {
        if (root) Engine::Current().DestroyImmediate(*root);
        return nullptr;
    }
    prefabsByFile[key] = Ref<SceneObject>(root);
    templateSources[root] = {*doc, key, Ref<SceneObject>(root)};
    return root;
}

Object* ResolvePrefabReference(const Json& value, const std::function<bool(Object*)>& wanted,
                               std::string_view wantedName, std::vector<DataError>& errors) {
    if (!value["prefab"].is_string()) detail::WrongType(value["prefab"], "a prefab file name");
    std::string file = value["prefab"].get<std::string>();
    // A template that is still being built cannot be named by its own objects: reported here, with the
    // field that names it.
    std::string key = PrefabKey(file);
    ForgetPrefabsOfOtherEngines();
    auto built = prefabsByFile.find(key);
    if (built == prefabsByFile.end() || !built->second)
        if (std::string problem = PrefabChainProblem(key); !problem.empty()) throw DataException{problem};
    SceneObject* t = Prefab(file, errors);
    if (!t) throw DataException{"prefab '" + file + "' could not be loaded"};
    if (wanted(t)) return t;
    for (auto& c : t->Components())
        if (wanted(c.get())) return c.get();  // a template named by its main component
    throw DataException{"prefab root is not " + std::string(wantedName)};
}

}  // namespace SceneData

namespace {
SceneObject& Copy(const SceneObject& original, Transform* parent, const glm::vec3* position,
                  const glm::quat* rotation) {
    Engine& engine = Engine::Current();
    ForgetPrefabsOfOtherEngines();
    std::vector<DataError> errors;
    Loader loader(errors);
    loader.validate = false;  // the original's data was validated when it was loaded
    Scene* scene = parent ? parent->GetSceneObject().GetScene() : &engine.ActiveScene();
    if (scene == &engine.TemplateScene() && !parent) scene = &engine.ActiveScene();
    engine.BeginActivationBatch();
    SceneObject* copy = nullptr;
    auto it = templateSources.find(&original);
    if (it != templateSources.end() && it->second.object.Get() != &original) {
        templateSources.erase(it);  // a template that is gone; this object only took its address
        it = templateSources.end();
    }
    if (it != templateSources.end()) {
        int scope = loader.AddPrefabScope(it->second.file);
        copy = loader.BuildGuarded(it->second.spec, parent, "", scope, scene);
    } else {
        std::string name = "<copy of " + original.Name() + ">";
        int scope = loader.AddPrefabScope(name);
        try {
            CopyWriter writer(original);
            Json spec = Serialize(original, writer, true);
            spec["position"] = detail::WriteVector(&original.GetTransform().LocalPosition()[0], 3);
            spec["rotation"] = detail::WriteRotation(original.GetTransform().LocalRotation());
            loader.externals = std::move(writer.externals);
            copy = loader.BuildGuarded(spec, parent, "", scope, scene);
        } catch (const DataException& e) {
            errors.push_back({name, original.Name(), "", "", e.message});
        }
    }
    loader.Finish();
    for (const DataError& e : errors) log::Error("{}", e.ToString());
    if (!copy) copy = &engine.NewObject(original.Name(), parent, scene);  // reported above; never null
    if (position) copy->GetTransform().SetPosition(*position);
    if (rotation) copy->GetTransform().SetRotation(*rotation);
    engine.EndActivationBatch();
    return *copy;
}
}  // namespace

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
    return Copy(original, parent, nullptr, nullptr);
}

SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

}  // namespace platform
