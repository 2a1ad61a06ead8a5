#pragma once
// A development tool: writes the accessor half of a saved record class from the marks on its fields
// (DataClassMarkers.h). The record keeps its data in private fields the JSON serializer stores by
// name; the generated half gives the rest of the code public properties over them that the serializer
// skips, with guarded setters and change events where the marks ask for them. The game never calls
// it; `shieldstation generate-data-class TYPE` prints it.
//
// The text is written for the runtime the record classes' other half is in: properties, events and
// `using` lines, with "\r\n" inside each piece and the platform's line separator between pieces.
#include <map>
#include <string>
#include <vector>

#include "game/persistence/DataClassRegistry.h"

namespace ClassGenerationExtensions {
// Built-in type (by namespace-qualified name, "System.Int32") to its short name ("int").
const std::map<std::string, std::string>& typeToAlias();
// The short name of a built-in type, else the type's own name.
std::string AliasKeyword(const DataFieldType& type);
}  // namespace ClassGenerationExtensions

namespace DataClassGenerator {
// Between the generated pieces (the properties, the using lines).
inline constexpr const char* kLineSeparator = "\n";
// The JSON serializer the records are stored with: its namespace and the mark that makes it skip a
// property.
inline constexpr const char* kJsonNamespace = "Newtonsoft.Json";
inline constexpr const char* kJsonIgnoreMarker = "[JsonIgnore]";

// The generated half of the record class `type`, from its own marked fields in declaration order.
std::string GenerateClass(const DataClassInfo& type,
                          const DataClassRegistry& registry = DataClassRegistry::Instance());
std::string GenerateValueTypeProperty(const DataField& field, const DataFieldType& fieldType);
std::string GenerateReferenceTypeProperty(const DataField& field, const DataFieldType& fieldType);
std::string CleanTypeName(const DataFieldType& type);
std::string GetNameWithoutGenericArity(const DataFieldType& type);
std::vector<std::string> GetNamespaces(const DataFieldType& type);
std::string ToPascalCase(const std::string& str);
}  // namespace DataClassGenerator
