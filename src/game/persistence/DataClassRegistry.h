#pragma once
// What the data-class generator knows of the saved record types: each record's name, namespace and
// kind (copied by value or shared), and its persisted fields in declaration order with their declared
// types and marks. A record describes itself next to its definition and is registered by name:
//
//   static void DescribeData(DataClassBuilder<ResourceData>& t) {
//       t.Field("resources", &ResourceData::resources, GetAttribute{});
//   }
//   DataClassRegistry::Instance().Register<ResourceData>("ResourceData");
//
// Field types are named as the runtime the generated halves are written for names them ("Int32" in
// "System", "Dictionary`2" in "System.Collections.Generic"); a registered record by its own name.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "game/persistence/DataClassMarkers.h"

struct DataFieldType {
    std::string name;       // with the generic arity mark ("Dictionary`2"); an array's ends in "[]"
    std::string nameSpace;  // empty: the global namespace
    bool valueType = false;
    bool array = false;
    std::vector<DataFieldType> arguments;  // the element of an array, or the type arguments of a generic

    bool IsGeneric() const { return !array && !arguments.empty(); }
    static DataFieldType Named(std::string name, std::string nameSpace = {}, bool valueType = false) {
        DataFieldType t;
        t.name = std::move(name);
        t.nameSpace = std::move(nameSpace);
        t.valueType = valueType;
        return t;
    }
};

class DataClassRegistry;

struct DataField {
    std::string name;
    // Resolved when asked, so a field may name a record registered after its own.
    std::function<DataFieldType(const DataClassRegistry&)> type;
    std::optional<GetAttribute> get;
    std::optional<SetAttribute> set;
};

struct DataClassInfo {
    std::string name;
    std::string nameSpace;
    bool valueType = false;
    std::type_index type = typeid(void);
    std::vector<DataField> fields;
};

template <class T>
class DataClassBuilder;

class DataClassRegistry {
public:
    static DataClassRegistry& Instance() {
        static DataClassRegistry registry;
        return registry;
    }

    // Registering a type again replaces its description.
    template <class T>
    DataClassBuilder<T> Register(std::string name);

    const DataClassInfo* Find(const std::string& name) const {
        const auto it = _byName.find(name);
        return it != _byName.end() ? it->second : nullptr;
    }
    const DataClassInfo* Find(std::type_index type) const {
        const auto it = _byType.find(type);
        return it != _byType.end() ? it->second : nullptr;
    }
    // Every registered name, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, info] : _byName) names.push_back(name);
        return names;
    }

private:
    DataClassInfo& Add(std::string name, std::type_index type) {
        auto it = _byType.find(type);
        DataClassInfo* info = it != _byType.end() ? it->second : nullptr;
        if (!info) {
            _types.push_back(std::make_unique<DataClassInfo>());
            info = _types.back().get();
            _byType[type] = info;
        } else {
            _byName.erase(info->name);
        }
        *info = DataClassInfo{};
        info->name = name;
        info->type = type;
        _byName[std::move(name)] = info;
        return *info;
    }

    std::vector<std::unique_ptr<DataClassInfo>> _types;
    std::map<std::string, DataClassInfo*> _byName;
    std::map<std::type_index, DataClassInfo*> _byType;
};

// The declared type of a field of type T.
template <class T, class = void>
struct DataFieldTypeOf {
    static DataFieldType Get(const DataClassRegistry& registry) {
        if (const DataClassInfo* info = registry.Find(typeid(T)))
            return DataFieldType::Named(info->name, info->nameSpace, info->valueType);
        return DataFieldType::Named("Object", "System", std::is_enum_v<T>);
    }
};
namespace data_class_detail {
inline DataFieldType System(const char* name, bool valueType) {
    return DataFieldType::Named(name, "System", valueType);
}
}  // namespace data_class_detail
template <>
struct DataFieldTypeOf<bool> {
    static DataFieldType Get(const DataClassRegistry&) { return data_class_detail::System("Boolean", true); }
};
template <>
struct DataFieldTypeOf<char> {
    static DataFieldType Get(const DataClassRegistry&) { return data_class_detail::System("Char", true); }
};
template <class T>
struct DataFieldTypeOf<
    T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>>> {
    static DataFieldType Get(const DataClassRegistry&) {
        constexpr bool kSigned = std::is_signed_v<T>;
        switch (sizeof(T)) {
            case 1:
                return data_class_detail::System(kSigned ? "SByte" : "Byte", true);
            case 2:
                return data_class_detail::System(kSigned ? "Int16" : "UInt16", true);
            case 4:
                return data_class_detail::System(kSigned ? "Int32" : "UInt32", true);
            default:
                return data_class_detail::System(kSigned ? "Int64" : "UInt64", true);
        }
    }
};
template <>
struct DataFieldTypeOf<float> {
    static DataFieldType Get(const DataClassRegistry&) { return data_class_detail::System("Single", true); }
};
template <>
struct DataFieldTypeOf<double> {
    static DataFieldType Get(const DataClassRegistry&) { return data_class_detail::System("Double", true); }
};
template <>
struct DataFieldTypeOf<std::string> {
    static DataFieldType Get(const DataClassRegistry&) { return data_class_detail::System("String", false); }
};
template <class T, class A>
struct DataFieldTypeOf<std::vector<T, A>> {
    static DataFieldType Get(const DataClassRegistry& registry) {
        DataFieldType element = DataFieldTypeOf<T>::Get(registry);
        DataFieldType array = DataFieldType::Named(element.name + "[]", element.nameSpace);
        array.array = true;
        array.arguments.push_back(std::move(element));
        return array;
    }
};
template <class K, class V, class C, class A>
struct DataFieldTypeOf<std::map<K, V, C, A>> {
    static DataFieldType Get(const DataClassRegistry& registry) {
        DataFieldType map = DataFieldType::Named("Dictionary`2", "System.Collections.Generic");
        map.arguments = {DataFieldTypeOf<K>::Get(registry), DataFieldTypeOf<V>::Get(registry)};
        return map;
    }
};
template <class T>
struct DataFieldTypeOf<std::optional<T>> {
    static DataFieldType Get(const DataClassRegistry& registry) {
        DataFieldType nullable = data_class_detail::System("Nullable`1", true);
        nullable.arguments = {DataFieldTypeOf<T>::Get(registry)};
        return nullable;
    }
};

template <class T>
class DataClassBuilder {
public:
    explicit DataClassBuilder(DataClassInfo& info) : _info(info) {}

    // A persisted field of T with its marks (GetAttribute, SetAttribute), in declaration order.
    template <class C, class M, class... Marks>
    DataClassBuilder& Field(std::string name, M C::*, Marks... marks) {
        static_assert(std::is_base_of_v<C, T>);
        DataField f;
        f.name = std::move(name);
        f.type = [](const DataClassRegistry& registry) { return DataFieldTypeOf<M>::Get(registry); };
        (Mark(f, marks), ...);
        _info.fields.push_back(std::move(f));
        return *this;
    }
    DataClassBuilder& Namespace(std::string nameSpace) {
        _info.nameSpace = std::move(nameSpace);
        return *this;
    }
    // A plain value record, copied rather than shared.
    DataClassBuilder& ValueType() {
        _info.valueType = true;
        return *this;
    }

private:
    static void Mark(DataField& f, GetAttribute mark) { f.get = mark; }
    static void Mark(DataField& f, SetAttribute mark) { f.set = mark; }
    DataClassInfo& _info;
};

template <class T>
DataClassBuilder<T> DataClassRegistry::Register(std::string name) {
    DataClassBuilder<T> builder(Add(std::move(name), typeid(T)));
    if constexpr (requires { T::DescribeData(builder); }) T::DescribeData(builder);
    return builder;
}
