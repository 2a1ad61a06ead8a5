/*
 * Turns the reflected fields of a live object into JSON and applies edits to that JSON back onto
 * the object. An edit is a round trip: EditField writes the field out, replaces the part at the
 * pointer, and reads the whole field back through its own codec. References survive the trip
 * because the writer keeps a table of live objects and the reader looks them up by slot, so both
 * must work from the same table. When a read is refused, the value written at the start is read
 * back in. Transforms have no such round trip: their parts are parsed first and set afterwards.
 */
#include "app/devpanel/FieldEditing.h"

#include <exception>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Codec.h"
#include "platform/reflect/TypeRegistry.h"

namespace app::devpanel {

namespace {

using platform::Json;

// Writes references as their names, and remembers the live object behind each one.
class ShowingWriter final : public platform::SaveContext {
public:
    // The slot number is the index of the entry just appended, so the third reference written
    // carries "#": 2. A null target is written as JSON null and takes no slot. The const_cast is
    // needed because the table must later hand out mutable objects to the field's reader.
    Json WriteReference(const platform::Object* target) override {
        if (!target) return nullptr;
        targets.emplace_back(const_cast<platform::Object*>(target));
        return Json{{"ref", DisplayName(*target)}, {"#", targets.size() - 1}};
    }
    std::vector<platform::Ref<platform::Object>> targets;
};

// Reads a value written by a ShowingWriter back: each reference is the object it was written from.
class EditReader final : public platform::LoadContext {
public:
    // Keeps a reference to the writer's table, not a copy, so the writer has to outlive the
    // reader.
    explicit EditReader(const std::vector<platform::Ref<platform::Object>>& targets) : _targets(targets) {
        validate = false;  // the object's data was validated when it was loaded; the field checks its value
    }
    platform::Object* ResolveReference(const Json& value,
                                       const std::function<bool(platform::Object*)>& wanted,
                                       std::string_view wantedName) override {
        // The key is checked first because indexing a const Json with a key it lacks is undefined.
        const Json* slot = value.is_object() && value.contains("#") ? &value["#"] : nullptr;
        // With two references in the table, slots 0 and 1 pass; 2, -1, a string or a missing "#"
        // is refused.
        if (!slot || !slot->is_number_unsigned() || slot->get<size_t>() >= _targets.size())
            Fail("a reference is shown here, not chosen: it keeps the object it names");
        platform::Object* target = _targets[slot->get<size_t>()].Get();
        if (!target) Fail("the object the reference named is gone");
        // Still needed for a valid slot: an edit can move a slot number into a member that takes
        // another type.
        if (!wanted(target)) Fail("the reference is not " + std::string(wantedName));
        return target;
    }

private:
    const std::vector<platform::Ref<platform::Object>>& _targets;
};

// Reads `value` into the field, scene events' calls included. Throws DataException when refused.
void ReadInto(const platform::FieldInfo& field, void* instance, const Json& value, EditReader& reader) {
    // Errors of other kinds, such as a JSON type mismatch, become DataException here, so EditField
    // needs a single catch to refuse the edit and restore the field.
    try {
        field.read(instance, value, reader);
        // The size is read again on each pass, so work queued by a deferred call is run too.
        for (size_t i = 0; i < reader.deferred.size(); ++i) reader.deferred[i]();
    } catch (const platform::DataException&) {
        throw;
    } catch (const std::exception& e) {
        throw platform::DataException{std::string("malformed value: ") + e.what()};
    }
}

// Returns false so that a failing path can log, fill the optional error and leave in one
// statement.
bool Refuse(std::string* error, std::string message) {
    platform::log::Warn("developer panel: {}", message);
    if (error) *error = std::move(message);
    return false;
}

std::string Place(const platform::Object& target, std::string_view field) {
    return DisplayName(target) + ", field " + std::string(field);
}

}  // namespace

// Climbs from the object to its root, putting each parent's name in front: "Pad", then
// "Counter/Pad", then "Station/Counter/Pad".
std::string ObjectPath(const platform::SceneObject& object) {
    std::string path = object.Name();
    for (const platform::Transform* p = object.GetTransform().Parent(); p; p = p->Parent())
        path = p->GetSceneObject().Name() + "/" + path;
    return path;
}

std::string TypeName(const platform::Object& object) {
    const platform::TypeInfo* type = platform::TypeRegistry::Instance().TypeOf(object);
    return type ? type->name : std::string();
}

std::string DisplayName(const platform::Object& object) {
    if (auto* so = dynamic_cast<const platform::SceneObject*>(&object)) return ObjectPath(*so);
    std::string type = TypeName(object);
    if (type.empty()) type = "unregistered";
    if (auto* c = dynamic_cast<const platform::Component*>(&object))
        return ObjectPath(c->GetSceneObject()) + " (" + type + ")";
    return object.Name() + " (" + type + ")";
}

// InstanceFor gives the address the field's codec must work on, which is why the target's own
// address is not passed to write directly.
std::vector<FieldValue> ReadFields(platform::Object& target) {
    std::vector<FieldValue> fields;
    const platform::TypeInfo* type = platform::TypeRegistry::Instance().TypeOf(target);
    if (!type) return fields;
    ShowingWriter writer;
    for (const platform::FieldInfo* f : type->AllFields())
        fields.push_back({f, f->write(type->InstanceFor(f, &target), writer)});
    return fields;
}

bool EditField(platform::Object& target, std::string_view fieldName, const Json& value, std::string* error,
               const Json::json_pointer& at) {
    const platform::TypeInfo* type = platform::TypeRegistry::Instance().TypeOf(target);
    if (!type) return Refuse(error, DisplayName(target) + " is of no registered type");
    const platform::FieldInfo* field = type->FindField(fieldName);
    if (!field) return Refuse(error, DisplayName(target) + " has no field " + std::string(fieldName));
    void* instance = type->InstanceFor(field, &target);

    ShowingWriter writer;
    // Kept unchanged beside the edited copy, since a failed read needs it for the restore.
    const Json original = field->write(instance, writer);
    Json edited = original;
    if (at.empty()) {
        edited = value;
    } else if (edited.contains(at)) {
        edited[at] = value;
    } else {
        return Refuse(error, Place(target, fieldName) + ": it has no " + at.to_string());
    }

    EditReader reader(writer.targets);
    reader.file = "developer panel";
    reader.component = type->name;
    reader.field = field->name;
    try {
        ReadInto(*field, instance, edited, reader);
        return true;
    } catch (const platform::DataException& e) {
        // A reader may have changed part of the field before it refused the rest (a list it cleared):
        // the value it was written from goes back whole.
        EditReader restore(writer.targets);
        // The restore uses a new reader, so deferred calls queued by the refused read are not run
        // with it. If the restore is refused as well, that is logged and the caller still gets the
        // first reason.
        try {
            ReadInto(*field, instance, original, restore);
        } catch (const platform::DataException& again) {
            platform::log::Error("developer panel: {} could not be put back: {}", Place(target, fieldName),
                                 again.message);
        }
        return Refuse(error, Place(target, fieldName) + ": " + e.message);
    }
}

Json ReadTransform(const platform::SceneObject& object) {
    const platform::Transform& t = object.GetTransform();
    return Json{{"position", platform::detail::WriteVector(&t.LocalPosition()[0], 3)},
                {"rotation", platform::detail::WriteVector(&t.LocalEulerAngles()[0], 3)},
                {"scale", platform::detail::WriteVector(&t.LocalScale()[0], 3)}};
}

bool EditTransform(platform::SceneObject& object, std::string_view part, const Json& value,
                   std::string* error) {
    platform::Transform& t = object.GetTransform();
    try {
        // In each branch the value is parsed completely before the setter is called, so a parse
        // that throws leaves the transform untouched.
        if (part == "position") {
            t.SetLocalPosition(glm::vec3(platform::detail::ReadVector(value, 3)));
        } else if (part == "rotation") {
            t.SetLocalRotation(platform::detail::ReadRotation(value));
        } else if (part == "scale") {
            t.SetLocalScale(glm::vec3(platform::detail::ReadVector(value, 3)));
        } else {
            return Refuse(error, ObjectPath(object) + ": a transform has no " + std::string(part));
        }
        return true;
    } catch (const platform::DataException& e) {
        return Refuse(error, ObjectPath(object) + ", " + std::string(part) + ": " + e.message);
    } catch (const std::exception& e) {
        return Refuse(error,
                      ObjectPath(object) + ", " + std::string(part) + ": malformed value: " + e.what());
    }
}

}  // namespace app::devpanel
