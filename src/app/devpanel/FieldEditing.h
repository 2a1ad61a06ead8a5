#pragma once
// What the developer panel shows of a live component, asset or transform, and how it changes one: each
// reflected field is written out as data writes it (the same codecs scene files are read with), edited
// as that data, and read back through the field's own reader. So an edit obeys every rule a data file
// obeys (ranges, integer widths, finite floats, enum names, vector sizes), and what a reader refuses
// leaves the field as it was.
//
// References are shown by name: {"ref": "Station/Counter (PurchasePad)", "#": 3}. The number stands for
// the live object the value held when it was written, so an edit of a record or a list that carries
// references puts the same objects back; the panel never points a reference elsewhere.
//
// No Dear ImGui here: the panel's widgets call these, and so do the tests.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/reflect/DataContext.h"

namespace platform {
struct FieldInfo;
struct TypeInfo;
}  // namespace platform

namespace app::devpanel {

// "Station/Counter/Pad": names from the scene's top down.
std::string ObjectPath(const platform::SceneObject& object);
// How a reference shows its target: a scene object by its path, a component as "path (Type)", an asset
// as "Name (Type)".
std::string DisplayName(const platform::Object& object);
// The registered type's name, or "" when the type is not registered.
std::string TypeName(const platform::Object& object);

struct FieldValue {
    const platform::FieldInfo* field = nullptr;
    platform::Json value;  // as data writes it
};

// Every reflected field of a component or asset (its bases' first), as data writes it. Empty for an
// object of an unregistered type.
std::vector<FieldValue> ReadFields(platform::Object& target);

// Puts `value` at `at` inside the field's data (the whole field for the empty pointer, "/1" for the
// second element of a vector, "/_price" for a record's member) and reads the field back. Returns false
// with the reason in `error` (naming the field) when the field has no such name, the pointer leads
// nowhere, or the field's reader refuses the value; the field keeps its value then.
bool EditField(platform::Object& target, std::string_view fieldName, const platform::Json& value,
               std::string* error = nullptr,
               const platform::Json::json_pointer& at = platform::Json::json_pointer());

// The local pose as a scene file writes it: {"position": [x, y, z], "rotation": [Euler degrees],
// "scale": [x, y, z]}.
platform::Json ReadTransform(const platform::SceneObject& object);
// Sets one of "position", "rotation" or "scale" from its data; false (and unchanged) when refused.
bool EditTransform(platform::SceneObject& object, std::string_view part, const platform::Json& value,
                   std::string* error = nullptr);

}  // namespace app::devpanel
