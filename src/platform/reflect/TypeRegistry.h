#pragma once
// The type registry: every component, asset and record type that data can name describes itself
// once — its name, its fields and the operations scene events may call. The same description serves
// loading scenes and assets, copying templates and the developer tools.
//
// A class describes itself next to its own definition:
//
//   class GameEventListener : public platform::Behaviour {
//   public:
//       static void Describe(platform::TypeBuilder<GameEventListener>& t) {
//           t.Field("Event", &GameEventListener::Event).Field("Response", &GameEventListener::Response)
//            .Operation("Event_Raised", &GameEventListener::Event_Raised);
//       }
//       ...
//   };
//
// and each folder registers its types explicitly (a static library may drop static initialisers):
//
//   void RegisterFoundationTypes(platform::TypeRegistry& r) {
//       r.Component<GameEventListener>("GameEventListener");
//       r.Asset<GameEvent>("GameEvent");
//       r.Enum<BaseEventListener::EventSubscribeMethod>("EventSubscribeMethod",
//           {{"AwakeDestroy", 0}, {"StartDestroy", 1}, {"EnableDisable", 2}});
//   }
//
// A derived class names its registered base with `t.Base<BaseClass>()` to inherit its fields and
// operations. Abstract bases are registered with `r.Abstract<T>("Name")`.
//
// A number that sizes an allocation or a loop carries the range it may take, so that data outside it
// is refused at load (and by the asset check) instead of exhausting memory or hanging later:
//
//   t.Field("_startSize", &GlobalObjectPool::_startSize, platform::FieldRange{0, 10000})
//
// An identifier that must not be shared is marked unique. Its scope follows the kind of type: all
// loaded assets of an asset type, the components of one scene or prefab file, the records of one array.
// Empty values are not compared.
//
//   t.Field("_id", &Resource::_id, platform::Unique)
//
// A reference, asset or template the type cannot work without is marked required: left empty (not
// written, null, or a text left blank) it is a data error at load and in the asset check, blamed on
// the file that wrote the field last (an instance's override, or the file that left it out). It is
// checked once the whole file is read; a prefab is checked on its own too, so it sets the field itself
// and its instances may only replace it. What a reference names may still be destroyed while the game
// runs: the code that uses it keeps its check for that. A text may be both required and unique
// (`platform::Required, platform::Unique`).
//
//   t.Field("_pooledObject", &GlobalObjectPool::_pooledObject, platform::Required)
//
// A number that must be above a value rather than at least it (a spacing, a radius) says so:
//
//   t.Field("_distanceBetweenActors", &ActorQueueBase::_distanceBetweenActors,
//           platform::FieldRange{.min = 0, .max = 1000, .aboveMin = true})
//
// A rule that one field cannot say alone (a path needs two distinct points, a trigger needs room
// inside) is a validation: it looks at the whole component, asset or record once its fields are read,
// at load and in the asset check, and reports what is wrong with the field it concerns. An error
// refuses the file as a bad field would; a warning is logged for a value that may be meant.
//
//   t.Validate([](const BezierPath& p, platform::Validation& v) {
//       if (DistinctPoints(p) < 2) v.Error("anchors", "a path needs at least two distinct points");
//   });
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/reflect/DataContext.h"

namespace platform {

// The values a number field may take, both ends included unless `aboveMin` leaves the minimum out.
struct FieldRange {
    double min = 0;
    double max = 0;
    bool aboveMin = false;

    bool Contains(double value) const { return (aboveMin ? value > min : value >= min) && value <= max; }
    // "must be from 1 to 100" or "must be above 0 and at most 100".
    std::string Describe() const;
};

// What the validations of one component, asset or record found. Fields are named as data writes them,
// relative to the validated instance ("anchors", "_upgrades[2]._price").
class Validation {
public:
    struct Finding {
        std::string field;
        std::string message;
        bool warning = false;
    };
    void Error(std::string field, std::string message) {
        _findings.push_back({std::move(field), std::move(message), false});
    }
    void Warning(std::string field, std::string message) {
        _findings.push_back({std::move(field), std::move(message), true});
    }
    const std::vector<Finding>& Findings() const { return _findings; }

private:
    std::vector<Finding> _findings;
};

struct UniqueTag {};
inline constexpr UniqueTag Unique{};
struct RequiredTag {};
inline constexpr RequiredTag Required{};

// The wording of an empty required field, one for every kind of file.
inline constexpr const char* kRequiredAndEmpty = "is required and is empty";

struct FieldInfo {
    std::string name;
    std::string typeName;  // for tools and messages
    std::function<void(void* instance, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* instance, SaveContext& ctx)> write;
    std::optional<FieldRange> range;  // a number outside is refused by `read`
    bool unique = false;
    std::function<std::string(const void* instance)> key;  // the value as text, for unique fields
    bool required = false;
    std::function<bool(const void* instance)> isEmpty;  // for required fields
};

struct OperationInfo {
    std::string name;
    int arity = 0;        // 0, 1 or 2
    std::string argType;  // "bool", "int", "float", "string", "object" or "" when arity is 0; for two
                          // arguments both, as "int, float"
    std::vector<std::string> argTypes;  // one entry per argument
    // Converts the argument value (null for arity 0; an array of both values for arity 2) and calls.
    // Throws DataException on a bad value.
    std::function<void(void* instance, const Json* argument)> call;
    // Operations whose one argument is an engine object (argType "object": a component or a scene
    // object, handed on by the event or fixed in the call as a reference). `pickArgument` gives the
    // object as the wanted type (a scene object stands for its first component of that type) or null;
    // `callWithObject` calls with what it picks.
    std::function<Object*(Object* candidate)> pickArgument;
    std::function<void(void* instance, Object* argument)> callWithObject;
};

enum class TypeKind { Component, Asset, Record, Abstract };

struct TypeInfo {
    std::string name;
    TypeKind kind = TypeKind::Record;
    std::type_index type = typeid(void);
    std::vector<std::type_index> bases;
    std::vector<FieldInfo> fields;          // own fields, in declaration order
    std::vector<OperationInfo> operations;  // own operations
    // Own validations; `instance` points to this type's part of the object or to the record.
    std::vector<std::function<void(const void* instance, Validation&)>> validations;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::unique_ptr<Asset>()> createAsset;
    uint8_t hooks = kHookAll;
    // Adjusts an Object* of the most-derived type to a pointer to this type (for field access).
    std::function<void*(Object*)> fromObject;

    // Fields and operations including those of the bases, bases first.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
    // The object seen as the type that declares the field or operation (a base may sit at another
    // address).
    void* InstanceFor(const FieldInfo* field, Object* object) const;
    void* InstanceFor(const OperationInfo* operation, Object* object) const;
    // Runs the validations of a loaded component or asset (those of its bases first) or of a record.
    void Validate(Object& object, Validation& validation) const;
    void ValidateRecord(const void* record, Validation& validation) const;
    // The required fields of a loaded component or asset (its bases' included) or of a record that
    // are empty.
    std::vector<const FieldInfo*> EmptyRequiredFields(Object& object) const;
    std::vector<const FieldInfo*> EmptyRequiredFieldsOfRecord(const void* record) const;
};

// The values of unique fields seen so far in one scope (one load of a file, the asset database).
class UniqueKeyIndex {
public:
    struct Clash {
        const FieldInfo* field;
        std::string value;
        std::string otherPlace;  // where the object noted earlier with that value is
    };
    // Notes the unique fields of `object` (a component or an asset of `type`), which sits at `place`;
    // returns those whose value an object noted earlier has already.
    std::vector<Clash> Add(const TypeInfo& type, Object& object, const std::string& place);

private:
    std::map<std::pair<const FieldInfo*, std::string>, std::string> _seen;
};

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    TypeBuilder<T> Component(std::string name);
    template <class T>
    TypeBuilder<T> Asset(std::string name);
    template <class T>
    TypeBuilder<T> Record(std::string name);
    template <class T>
    TypeBuilder<T> Abstract(std::string name);

    // Enumerations are named in data by their enumerator names (integers are accepted too).
    template <class E>
    void Enum(std::string name, std::vector<std::pair<std::string, int>> values) {
        RegisterEnum(typeid(E), std::move(name), std::move(values));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(std::type_index(typeid(T)));
    }
    // The registered type of an engine object (its most-derived class).
    const TypeInfo* TypeOf(const Object& object) const { return Find(std::type_index(typeid(object))); }

    struct EnumInfo {
        std::string name;
        std::vector<std::pair<std::string, int>> values;
    };
    const EnumInfo* FindEnum(std::type_index type) const;

    const std::vector<std::unique_ptr<TypeInfo>>& Types() const { return _types; }

    TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);

private:
    void RegisterEnum(std::type_index type, std::string name,
                      std::vector<std::pair<std::string, int>> values);
    std::vector<std::unique_ptr<TypeInfo>> _types;
    std::unordered_map<std::string, TypeInfo*> _byName;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::unordered_map<std::type_index, EnumInfo> _enums;
};

}  // namespace platform

#include "platform/reflect/Codec.h"

namespace platform {

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        _info.bases.push_back(typeid(B));
        return *this;
    }

    // A field: a data member of T or of one of its bases.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.typeName = Codec<M>::TypeName();
        f.read = [member](void* instance, const Json& value, LoadContext& ctx) {
            Codec<M>::Read(static_cast<T*>(instance)->*member, value, ctx);
        };
        f.write = [member](const void* instance, SaveContext& ctx) {
            return Codec<M>::Write(static_cast<const T*>(instance)->*member, ctx);
        };
        _info.fields.push_back(std::move(f));
        return *this;
    }

    // A number field with the range its values must lie in.
    template <class C, class M>
    TypeBuilder& Field(std::string name, M C::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>, "a range is for numbers");
        Field(name, member);
        FieldInfo& f = _info.fields.back();
        f.range = range;
        f.read = [member, range](void* instance, const Json& value, LoadContext& ctx) {
            M v{};
            Codec<M>::Read(v, value, ctx);
            const double d = static_cast<double>(v);
            if (!range.Contains(d))
                throw DataException{range.Describe() + ", found " + detail::NumberText(d)};
            static_cast<T*>(instance)->*member = v;
        };
        return *this;
    }

    // An identifier no two instances may share, a reference that must be set, or both (see the top of
    // this file).
    template <class C, class M, class... Marks>
    requires(sizeof...(Marks) > 0 &&
             ((std::is_same_v<Marks, UniqueTag> || std::is_same_v<Marks, RequiredTag>)&&...))
        TypeBuilder& Field(std::string name, M C::*member, Marks... marks) {
        Field(name, member);
        (Mark(_info.fields.back(), member, marks), ...);
        return *this;
    }

    // A rule over the whole instance, run once its fields are read (see the top of this file). `rule`
    // is called as rule(const T&, Validation&).
    template <class F>
    TypeBuilder& Validate(F rule) {
        _info.validations.push_back([rule](const void* instance, Validation& validation) {
            rule(*static_cast<const T*>(instance), validation);
        });
        return *this;
    }

    // An operation scene events may call: no argument, or one or two bool/int/float/string/enum
    // arguments. Two arguments come from the call's fixed argument, a list of both ([1, 0.5]).
    template <class C>
    TypeBuilder& Operation(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T>);
        OperationInfo op;
        op.name = std::move(name);
        op.call = [method](void* instance, const Json*) { (static_cast<T*>(instance)->*method)(); };
        _info.operations.push_back(std::move(op));
        return *this;
    }
    template <class C, class A>
    TypeBuilder& Operation(std::string name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_pointer_v<Arg>) {
            return ObjectOperation(std::move(name), method);
        } else {
            OperationInfo op;
            op.name = std::move(name);
            op.arity = 1;
            op.argType = Codec<Arg>::TypeName();
            op.call = [method](void* instance, const Json* argument) {
                Arg value{};
                if (argument) Codec<Arg>::ReadArgument(value, *argument);
                (static_cast<T*>(instance)->*method)(value);
            };
            op.argTypes = {op.argType};
            _info.operations.push_back(std::move(op));
            return *this;
        }
    }
    template <class C, class A, class B>
    TypeBuilder& Operation(std::string name, void (C::*method)(A, B)) {
        static_assert(std::is_base_of_v<C, T>);
        using ArgA = std::remove_cvref_t<A>;
        using ArgB = std::remove_cvref_t<B>;
        OperationInfo op;
        op.name = std::move(name);
        op.arity = 2;
        op.argTypes = {Codec<ArgA>::TypeName(), Codec<ArgB>::TypeName()};
        op.argType = op.argTypes[0] + ", " + op.argTypes[1];
        op.call = [method](void* instance, const Json* argument) {
            if (!argument || !argument->is_array() || argument->size() != 2)
                detail::WrongType(argument ? *argument : Json(), "a list of two arguments");
            ArgA a{};
            ArgB b{};
            Codec<ArgA>::ReadArgument(a, (*argument)[0]);
            Codec<ArgB>::ReadArgument(b, (*argument)[1]);
            (static_cast<T*>(instance)->*method)(a, b);
        };
        _info.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& Info() { return _info; }

private:
    template <class C, class M>
    static void Mark(FieldInfo& f, M C::*member, UniqueTag) {
        static_assert(std::is_same_v<M, std::string> || std::is_integral_v<M>,
                      "a unique key is text or a number");
        f.unique = true;
        f.key = [member](const void* instance) -> std::string {
            const M& v = static_cast<const T*>(instance)->*member;
            if constexpr (std::is_same_v<M, std::string>) {
                return v;
            } else {
                return std::to_string(v);
            }
        };
    }
    template <class C, class M>
    static void Mark(FieldInfo& f, M C::*member, RequiredTag) {
        static_assert(detail::IsRef<M>::value || std::is_same_v<M, std::string>,
                      "a required field is a reference (to an object, a component, an asset or a template) "
                      "or a text");
        f.required = true;
        f.isEmpty = [member](const void* instance) {
            const M& v = static_cast<const T*>(instance)->*member;
            if constexpr (std::is_same_v<M, std::string>) {
                return v.empty();
            } else {
                return !v;
            }
        };
    }

    template <class C, class A>
    TypeBuilder& ObjectOperation(std::string name, void (C::*method)(A)) {
        using Wanted = std::remove_cv_t<std::remove_pointer_t<A>>;
        constexpr bool kTransform = std::is_same_v<Wanted, Transform>;
        static_assert(std::is_base_of_v<Object, Wanted> || kTransform,
                      "an object argument is a component, a scene object or a transform");
        OperationInfo op;
        op.name = std::move(name);
        op.arity = 1;
        op.argType = "object";
        op.argTypes = {op.argType};
        // A transform is picked as its scene object (it is no engine object of its own).
        op.pickArgument = [](Object* o) -> Object* {
            if (!o) return nullptr;
            if constexpr (kTransform) {
                if (auto* c = dynamic_cast<platform::Component*>(o)) return &c->GetSceneObject();
                return dynamic_cast<SceneObject*>(o);
            } else {
                if (auto* wanted = dynamic_cast<Wanted*>(o)) return wanted;
                if constexpr (std::is_base_of_v<platform::Component, Wanted>) {
                    if (auto* so = dynamic_cast<SceneObject*>(o)) return so->template GetComponent<Wanted>();
                }
                return nullptr;
            }
        };
        op.callWithObject = [method, pick = op.pickArgument](void* instance, Object* argument) {
            Object* picked = pick(argument);
            if constexpr (kTransform) {
                auto* so = static_cast<SceneObject*>(picked);
                (static_cast<T*>(instance)->*method)(so ? &so->GetTransform() : nullptr);
            } else {
                (static_cast<T*>(instance)->*method)(static_cast<Wanted*>(picked));
            }
        };
        op.call = [](void*, const Json*) {
            throw DataException{"the operation takes an object, and the event passes none"};
        };
        _info.operations.push_back(std::move(op));
        return *this;
    }

    TypeInfo& _info;
};

namespace detail {
template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

template <class T>
void Describe(TypeInfo& info) {
    info.fromObject = [](Object* o) -> void* {
        if constexpr (std::is_base_of_v<Object, T>) {
            return dynamic_cast<T*>(o);
        } else if constexpr (std::is_polymorphic_v<T>) {
            // An interface a component implements beside its engine base.
            return o ? static_cast<void*>(dynamic_cast<T*>(o)) : nullptr;
        } else {
            return nullptr;
        }
    };
    TypeBuilder<T> b(info);
    if constexpr (Describable<T>) T::Describe(b);
}
}  // namespace detail

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
    static_assert(std::is_base_of_v<platform::Component, T>);
    TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
    info.createComponent = [] { return std::unique_ptr<platform::Component>(new T()); };
    info.hooks = HooksOf<T>();
    detail::Describe<T>(info);
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Asset(std::string name) {
    static_assert(std::is_base_of_v<platform::Asset, T>);
    TypeInfo& info = Add(std::move(name), TypeKind::Asset, typeid(T));
    info.createAsset = [] { return std::unique_ptr<platform::Asset>(new T()); };
    detail::Describe<T>(info);
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Record(std::string name) {
    TypeInfo& info = Add(std::move(name), TypeKind::Record, typeid(T));
    detail::Describe<T>(info);
    return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Abstract(std::string name) {
    TypeInfo& info = Add(std::move(name), TypeKind::Abstract, typeid(T));
    detail::Describe<T>(info);
    return TypeBuilder<T>(info);
}

}  // namespace platform
