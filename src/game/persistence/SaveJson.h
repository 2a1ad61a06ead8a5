#pragma once
// The JSON form of saved records. The save document keeps its members in the order they were first
// written, so every record converts to and from nlohmann::ordered_json.
//
// A saved record defines `to_json` / `from_json` next to its class (found by argument-dependent lookup)
// and reads its members with ReadMember, so that a member missing from the file keeps the value the
// record's constructor gave it and a member the record does not know is ignored. Old saves therefore
// load into newer records, and newer saves into older ones.
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace SaveJson {

using Json = nlohmann::ordered_json;

// A record stored as anything but an object is refused the way the JSON library refuses any other
// wrong type, so the save handler can answer it with the type's default and one error line.
inline void ExpectObject(const Json& j, const char* record) {
    if (!j.is_object()) {
        throw nlohmann::detail::type_error::create(
            302, std::string("a ") + record + " is saved as an object, not as " + j.type_name(), &j);
    }
}

template <class T>
void ReadMember(const Json& j, const char* name, T& out) {
    if (auto it = j.find(name); it != j.end()) it->get_to(out);
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Values that can be "nothing": the save handler refuses to store a null one.
template <class T>
struct IsNullable : std::bool_constant<std::is_pointer_v<T>> {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsNullable<std::unique_ptr<T, D>> : std::true_type {};

}  // namespace SaveJson
