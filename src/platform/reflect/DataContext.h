#pragma once
// What a field reader needs while data is loaded: where it is (for error messages) and how to turn a
// reference written in the data into a live object.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Object.h"

namespace platform {

class SceneObject;
struct TypeInfo;

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// A data error: file, object path, component, field and what is wrong.
struct DataError {
    std::string file, object, component, field, message;
    std::string ToString() const;
};

// Thrown inside the loader only; it is caught at the level of one field or object and collected.
struct DataException {
    std::string message;
};

class LoadContext {
public:
    virtual ~LoadContext() = default;

    // Where we are, for error messages.
    std::string file, objectPath, component, field;
    int scope = 0;  // the loader's own notion of where relative paths start
    int valueDepth = 0;  // records and arrays being read inside each other (bounded by the codecs)
    // Whether the types' validations run. A copy of a template or of a live object was checked when
    // its data was loaded; reading it again is no new data.
    bool validate = true;

    // Resolves a reference value ({"ref": "A/B", "component": "Type", "index": 0}, {"asset": "Name"},
    // {"prefab": "prefabs/X.json"} or null). `wanted` checks the candidate has the field's type.
    // Throws DataException when it leads nowhere.
    virtual Object* ResolveReference(const Json& value, const std::function<bool(Object*)>& wanted,
                                     std::string_view wantedName) = 0;

    // Scene events resolve their calls once every object exists; the loader runs these at the end.
    std::vector<std::function<void()>> deferred;

    void Fail(std::string message) const { throw DataException{std::move(message)}; }
};

class SaveContext {
public:
    virtual ~SaveContext() = default;
    // Writes a reference so that a LoadContext of the same kind can resolve it again.
    virtual Json WriteReference(const Object* target) = 0;
};

}  // namespace platform
