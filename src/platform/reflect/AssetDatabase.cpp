/*
 * Builds configuration assets from JSON files, owns them in one list and indexes them by name.
 * Loading makes several passes over all the files of a call: create and register the assets, read
 * their fields, run deferred work, check required fields and rules, compare unique values, then
 * call OnLoaded. References are looked up by name in the shared instance, so registration has to
 * come before any field is read. Problems are collected in the caller's list, and loading goes on
 * with the next item.
 */
#include "platform/reflect/AssetDatabase.h"

#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
// Resolves references between assets; scene objects cannot be named from an asset.
class AssetContext final : public LoadContext {
public:
    // A value with a "prefab" member takes the template path even if it also has "asset". In the
    // asset form, {"asset": "Money"} is looked up by name and must satisfy `wanted`; a failure
    // throws instead of returning null.
    Object* ResolveReference(const Json& value, const std::function<bool(Object*)>& wanted,
                             std::string_view wantedName) override {
        // A template (a playable, a pooled object); it is built into the engine's template scene.
        if (value.is_object() && value.contains("prefab"))
            return SceneData::ResolvePrefabReference(value, wanted, wantedName, errors);
        if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string())
            throw DataException{
                "an asset can refer to assets and templates only: {\"asset\": \"Name\"} or "
                "{\"prefab\": \"prefabs/X.json\"}"};
        Asset* a = AssetDatabase::Instance().Find(value["asset"].get<std::string>());
        if (!a) throw DataException{"no asset named '" + value["asset"].get<std::string>() + "'"};
        if (!wanted(a)) throw DataException{"asset '" + a->Name() + "' is not " + std::string(wantedName)};
        return a;
    }
    std::vector<DataError> errors;  // from templates built on the way
};

}  // namespace

AssetDatabase::AssetDatabase() : _uniqueKeys(std::make_unique<UniqueKeyIndex>()) {}
// Defined here because the header only forward-declares UniqueKeyIndex, and destroying the
// unique_ptr needs the complete type.
AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Instance() {
    static AssetDatabase db;
    return db;
}

// The map keeps a raw pointer to the owned object, which stays put when the vector grows. Reusing
// a name redirects it to the new asset while the old one stays in the list, so LoadFiles looks for
// duplicates first. Validation, unique values and OnLoaded belong to LoadFiles and do not happen
// here.
void AssetDatabase::AddAsset(std::unique_ptr<Asset> asset, std::string name) {
    asset->SetName(name);
    _byName[name] = asset.get();
    _assets.push_back(std::move(asset));
}

Asset* AssetDatabase::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

// Destroys the assets, so pointers obtained from Find dangle afterwards. The unique index is
// replaced as well; otherwise ids of removed assets would clash when the same files are loaded
// again.
void AssetDatabase::Clear() {
    _byName.clear();
    _assets.clear();
    _uniqueKeys = std::make_unique<UniqueKeyIndex>();
}

bool AssetDatabase::LoadFiles(const std::vector<std::filesystem::path>& files,
                              std::vector<DataError>& errors) {
    // Errors are only appended, so comparing sizes at the end shows whether this call added one,
    // even if the list came in filled.
    size_t before = errors.size();
    struct Pending {
        Asset* asset;
        const TypeInfo* type;
        Json fields;
        std::string file;
    };
    std::vector<Pending> pending;
    std::vector<Json> documents;
    // First every asset exists, then fields are set, so assets may refer to each other freely.
    for (const auto& file : files) {
        auto doc = SceneData::ReadDataFile(file, errors);
        if (!doc) continue;
        std::string fileName = file.string();
        if (!doc->is_object() || !doc->contains("assets") || !(*doc)["assets"].is_array()) {
            errors.push_back({fileName, "", "", "", "an asset file is {\"assets\": [...]}"});
            continue;
        }
        for (const Json& a : (*doc)["assets"]) {
            // Gives an empty string for a missing or non-string member, and for an entry that is
            // no object, so those cases fall into the checks below instead of throwing.
            auto text = [&a](const char* key) {
                return a.is_object() && a.contains(key) && a[key].is_string() ? a[key].get<std::string>()
                                                                              : std::string();
            };
            std::string name = text("name");
            std::string typeName = text("type");
            if (name.empty()) {
                errors.push_back({fileName, "", typeName, "name", "an asset needs a \"name\""});
                continue;
            }
            const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
            if (!type || type->kind != TypeKind::Asset || !type->createAsset) {
                errors.push_back({fileName, name, typeName, "type", "unknown asset type '" + typeName + "'"});
                continue;
            }
            // Assets are registered as they are created, so this also catches a duplicate within
            // the same call. The first one keeps the name.
            if (Find(name)) {
                errors.push_back({fileName, name, typeName, "name", "another asset has this name"});
                continue;
            }
            auto asset = type->createAsset();
            Asset* raw = asset.get();
            AddAsset(std::move(asset), name);
            // A copy, because the document dies at the end of this iteration while the fields are
            // read in a later pass. Removing the two members handled here keeps them from being
            // reported as unknown fields.
            Json fields = a;
            fields.erase("name");
            fields.erase("type");
            pending.push_back({raw, type, std::move(fields), fileName});
        }
    }
    AssetContext ctx;
    std::set<std::pair<const Asset*, const FieldInfo*>> unread;  // reported when read
    for (Pending& p : pending) {
        ctx.file = p.file;
        ctx.objectPath = p.asset->Name();
        ctx.component = p.type->name;
        for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
            ctx.field = it.key();
            const FieldInfo* f = p.type->FindField(it.key());
            if (!f) {
                errors.push_back({p.file, p.asset->Name(), p.type->name, it.key(), "unknown field"});
                continue;
            }
            try {
                f->read(p.type->InstanceFor(f, p.asset), it.value(), ctx);
                continue;
            } catch (const DataException& e) {
                // ctx.field names the element or record member that was being read.
                errors.push_back({p.file, p.asset->Name(), p.type->name, ctx.field, e.message});
            } catch (const std::exception& e) {
                errors.push_back({p.file, p.asset->Name(), p.type->name, ctx.field,
                                  std::string("malformed value: ") + e.what()});
            }
            // Reached only after a failed read. A required field that is empty for that reason
            // already has its error, and the check below skips it.
            unread.insert({p.asset, f});
        }
    }
    // Work that had to wait until the fields of all assets were read, such as binding scene event
    // targets. Each item has its own try, so one failure does not stop the others.
    for (auto& d : ctx.deferred) {
        try {
            d();
        } catch (const DataException& e) {
            errors.push_back({ctx.file, ctx.objectPath, ctx.component, ctx.field, e.message});
        } catch (const std::exception& e) {
            errors.push_back({ctx.file, ctx.objectPath, ctx.component, ctx.field,
                              std::string("malformed value: ") + e.what()});
        }
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    // Rules over several fields, now that every field and reference is in place.
    for (Pending& p : pending) {
        for (const FieldInfo* f : p.type->EmptyRequiredFields(*p.asset))
            if (!unread.contains({p.asset, f}))
                errors.push_back({p.file, p.asset->Name(), p.type->name, f->name, kRequiredAndEmpty});
        Validation validation;
        p.type->Validate(*p.asset, validation);
        for (const Validation::Finding& finding : validation.Findings()) {
            DataError error{p.file, p.asset->Name(), p.type->name, finding.field, finding.message};
            // A warning is logged and does not make the load fail; any other finding does.
            if (finding.warning) {
                log::Warn("{}", error.ToString());
            } else {
                errors.push_back(std::move(error));
            }
        }
    }
    // Two resources with one id would share one saved amount; each such pair is an error.
    for (Pending& p : pending) {
        std::string place = "asset '" + p.asset->Name() + "' (" + p.file + ")";
        for (const auto& clash : _uniqueKeys->Add(*p.type, *p.asset, place))
            errors.push_back(
                {p.file, p.asset->Name(), p.type->name, clash.field->name,
                 "'" + clash.value + "' is also the " + clash.field->name + " of " + clash.otherPlace});
    }
    // Last, so an asset's OnLoaded can use other assets whose fields are already read. It is
    // called even for assets that had errors.
    for (Pending& p : pending) p.asset->OnLoaded();
    return errors.size() == before;
}

}  // namespace platform
