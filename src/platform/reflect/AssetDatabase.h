#pragma once
// The configuration assets of the run: loaded once from the asset files that project.json lists, alive
// until the process ends (or a test clears them). Asset files read
//   {"assets": [{"type": "Resource", "name": "Money", "_id": "money", ...}, ...]}
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/reflect/DataContext.h"

namespace platform {

class UniqueKeyIndex;

class AssetDatabase {
public:
    static AssetDatabase& Instance();
    AssetDatabase();
    ~AssetDatabase();

    // Loads the files together (references between them resolve in any order). Returns false and adds
    // to `errors` when anything is wrong; assets that loaded stay available. Fields marked unique
    // (a resource's id) are compared with every asset loaded so far.
    bool LoadFiles(const std::vector<std::filesystem::path>& files, std::vector<DataError>& errors);

    Asset* Find(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    template <class T>
    void FindAll(std::vector<T*>& out) const {
        for (auto& a : _assets)
            if (auto* t = dynamic_cast<T*>(a.get())) out.push_back(t);
    }
    // Adds an asset made in code (tests, tools).
    template <class T>
    T& Add(std::string name) {
        auto a = std::make_unique<T>();
        T& ref = *a;
        AddAsset(std::move(a), std::move(name));
        return ref;
    }
    void AddAsset(std::unique_ptr<Asset> asset, std::string name);
    void Clear();
    size_t Count() const { return _assets.size(); }

private:
    std::vector<std::unique_ptr<Asset>> _assets;
    std::unordered_map<std::string, Asset*> _byName;
    std::unique_ptr<UniqueKeyIndex> _uniqueKeys;
};

}  // namespace platform
