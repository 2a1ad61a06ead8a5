/*
 * Builds the source text of a record's public accessors by joining strings. GenerateClass walks
 * the marked fields, resolves each type through the registry and sends it to the value-type or the
 * reference-type property writer. The type's namespaces are gathered on the way and become the
 * using lines placed above the class. CleanTypeName and AliasKeyword turn runtime type names into
 * the spelling used in source. Nothing is kept between calls except the constant alias table.
 */
#include "game/persistence/DataClassGenerator.h"

#include <algorithm>
#include <cctype>

namespace ClassGenerationExtensions {

const std::map<std::string, std::string>& typeToAlias() {
    static const std::map<std::string, std::string> aliases = {
        {"System.Boolean", "bool"},    {"System.Byte", "byte"},     {"System.Char", "char"},
        {"System.Decimal", "decimal"}, {"System.Double", "double"}, {"System.Single", "float"},
        {"System.Int32", "int"},       {"System.Int64", "long"},    {"System.Object", "object"},
        {"System.SByte", "sbyte"},     {"System.Int16", "short"},   {"System.String", "string"},
        {"System.UInt32", "uint"},     {"System.UInt64", "ulong"},
    };
    return aliases;
}

// The lookup uses the qualified name, so a record called "Int32" in the global namespace keeps its
// own name, while "System.Int32" becomes "int".
std::string AliasKeyword(const DataFieldType& type) {
    const std::string full = type.nameSpace.empty() ? type.name : type.nameSpace + "." + type.name;
    const auto& aliases = typeToAlias();
    const auto it = aliases.find(full);
    return it != aliases.end() ? it->second : type.name;
}

}  // namespace ClassGenerationExtensions

namespace DataClassGenerator {

namespace {

std::string PropertyHead(const std::string& typeName, const std::string& propertyName) {
    return std::string("\r\n    ") + kJsonIgnoreMarker + "\r\n    public " + typeName + " " + propertyName +
           "\r\n    {";
}

std::string Getter(const std::string& fieldName) {
    return "\r\n        get\r\n        {\r\n            return " + fieldName + ";\r\n        }";
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so there is none at the end and an
        // empty list gives an empty string.
        if (i) out += kLineSeparator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string ToPascalCase(const std::string& str) {
    if (str.empty()) return str;
    std::string out = str;
    // The cast to unsigned char matters: toupper has undefined behaviour for a negative char. Only
    // the first character changes, so "resourceData" becomes "ResourceData".
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string GetNameWithoutGenericArity(const DataFieldType& type) {
    const size_t mark = type.name.find('`');
    return mark == std::string::npos ? type.name : type.name.substr(0, mark);
}

// Recurses through the type arguments: a map from string to int gives "Dictionary<string, int>",
// and a vector of such maps gives "Dictionary<string, int>[]". Arrays must be handled first,
// because IsGeneric is false for them and the alias lookup would leave "Int32[]" instead of
// "int[]".
std::string CleanTypeName(const DataFieldType& type) {
    if (type.array && !type.arguments.empty()) return CleanTypeName(type.arguments.front()) + "[]";
    if (!type.IsGeneric()) return ClassGenerationExtensions::AliasKeyword(type);
    std::string out = GetNameWithoutGenericArity(type) + "<";
    for (size_t i = 0; i < type.arguments.size(); ++i) {
        if (i) out += ", ";
        out += CleanTypeName(type.arguments[i]);
    }
    return out + ">";
}

// The outer type's namespace comes first, then those of its arguments, depth first. Duplicates and
// empty names stay in; GenerateClass filters them.
std::vector<std::string> GetNamespaces(const DataFieldType& type) {
    std::vector<std::string> out{type.nameSpace};
    if (type.IsGeneric()) {
        for (const DataFieldType& argument : type.arguments) {
            std::vector<std::string> inner = GetNamespaces(argument);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

std::string GenerateReferenceTypeProperty(const DataField& field, const DataFieldType& fieldType) {
    // A setter mark means nothing here: a shared object is changed through its own properties.
    std::string out = PropertyHead(CleanTypeName(fieldType), ToPascalCase(field.name));
    if (field.get) out += Getter(field.name);
    return out + "\r\n    }";
}

// For a field "level" of type Int32 with a private observable setter, this writes the event
// "public event Action<int> OnLevelChanged;" and then the property "Level" with a "private set".
// The private mark narrows the setter alone; event and property stay public.
std::string GenerateValueTypeProperty(const DataField& field, const DataFieldType& fieldType) {
    const std::string name = ToPascalCase(field.name);
    const std::string type = ClassGenerationExtensions::AliasKeyword(fieldType);
    const std::optional<SetAttribute>& setter = field.set;
    const bool observable = setter && setter->Observable;
    const std::string changed = "On" + name + "Changed";
    std::string out;
    if (observable) out += "\r\n    public event Action<" + type + "> " + changed + ";";
    out += PropertyHead(type, name);
    if (field.get) out += Getter(field.name);
    if (setter) {
        // The event reports real changes only: setting the value it already has does nothing.
        out += std::string("\r\n        ") + (setter->Accessor == Accessor::Private ? "private " : "") +
               "set\r\n        {\r\n            if (" + field.name + " == value) return;\r\n            " +
               field.name + " = value;";
        // Raised after the assignment, so a handler that reads the property already sees the new
        // value.
        if (observable) out += "\r\n            " + changed + "?.Invoke(" + field.name + ");";
        out += "\r\n        }";
    }
    return out + "\r\n    }";
}

std::string GenerateClass(const DataClassInfo& type, const DataClassRegistry& registry) {
    std::vector<std::string> properties;
    std::vector<std::string> namespaces;
    for (const DataField& field : type.fields) {
        // An unmarked field is still saved, but it gets no property and adds no namespace.
        if (!field.get && !field.set) continue;
        // Records named by a field must be registered by now; an unregistered class resolves to
        // System.Object and would be written as "object".
        const DataFieldType fieldType = field.type(registry);
        properties.push_back(fieldType.valueType ? GenerateValueTypeProperty(field, fieldType)
                                                 : GenerateReferenceTypeProperty(field, fieldType));
        for (std::string& ns : GetNamespaces(fieldType)) namespaces.push_back(std::move(ns));
    }
    // Added last, whatever the fields are, because every generated property carries the
    // serializer's ignore mark.
    namespaces.emplace_back(kJsonNamespace);

    std::vector<std::string> imports;
    for (const std::string& ns : namespaces) {
        // Also true for an empty string, which stands for the global namespace and needs no using
        // line.
        if (std::all_of(ns.begin(), ns.end(), [](unsigned char c) { return std::isspace(c); })) continue;
        std::string line = "using " + ns + ";";
        // Keeps the first occurrence and its position. The "resources" field of ResourceData
        // yields System.Collections.Generic, System, System, and the serializer's namespace
        // follows, so three using lines remain.
        if (std::find(imports.begin(), imports.end(), line) == imports.end())
            imports.push_back(std::move(line));
    }
    return Join(imports) + "\r\n\r\n" + "public partial class " + type.name + " \r\n{ \r\n    " +
           Join(properties) + "\r\n}" + "\r\n";
}

}  // namespace DataClassGenerator
