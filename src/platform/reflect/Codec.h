/*
 * Converts field values to and from JSON, with the code picked at compile time by specialising
 * Codec on the field's type. Containers call the codec of their element type, so nested types
 * unfold by recursion while one context passes through the whole descent. Enums, scene events and
 * records fall to the primary template, which hands them to functions in detail. Plain values and
 * enums can also be read without a context, through ReadArgument. A value of the wrong JSON kind
 * ends in WrongType, which does not return, so code after such a check may rely on the kind.
 */
#pragma once
// How each field type is read from data and written back. Scalars, strings, vectors, quaternions
// (Euler angles in data), colours, enums by name, keyframed curves, eases, records, references and
// scene events; arrays of all of these.
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/events/SceneEvent.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Ease.h"
#include "platform/math/Math.h"
#include "platform/reflect/DataContext.h"

namespace platform {

template <class T>
class TypeBuilder;
struct TypeInfo;
class TypeRegistry;

namespace detail {
// Implemented in Codec.cpp so this header stays light.
[[noreturn]] void WrongType(const Json& value, std::string_view expected);
int ReadEnumValue(std::type_index type, const Json& value);
Json WriteEnumValue(std::type_index type, int value);
std::string EnumTypeName(std::type_index type);
void ReadRecord(std::type_index type, void* instance, const Json& value, LoadContext& ctx);
Json WriteRecord(std::type_index type, const void* instance, SaveContext& ctx);
std::string RecordTypeName(std::type_index type);
void ReadSceneEvent(SceneEventBase& event, const Json& value, LoadContext& ctx);
Json WriteSceneEvent(const SceneEventBase& event, SaveContext& ctx);
// A finite number that a float holds; anything else (1e300, NaN) is a DataException.
float ReadFloat(const Json& value);
double ReadDouble(const Json& value);
// Numbers in messages: whole numbers without an exponent.
std::string NumberText(double value);
// Records inside arrays inside records ... are read recursively; this keeps that recursion bounded
// whatever built the value (a parsed file is bounded already, a value made in code need not be).
class ValueDepthGuard {
public:
    // Opens one level of nesting; the destructor closes it on every way out, also when reading an
    // element throws. If this constructor itself throws, no destructor runs, so valueDepth must
    // then be left as it was found.
    explicit ValueDepthGuard(LoadContext& ctx);
    ~ValueDepthGuard() { --_ctx.valueDepth; }
    ValueDepthGuard(const ValueDepthGuard&) = delete;
    ValueDepthGuard& operator=(const ValueDepthGuard&) = delete;

private:
    LoadContext& _ctx;
};
// Refuses an array of records in which two records share the value of a field marked unique.
void CheckUniqueElements(std::type_index type, const void* first, size_t stride, size_t count);
glm::vec4 ReadVector(const Json& value, int size);
Json WriteVector(const float* v, int size);
glm::quat ReadRotation(const Json& value);
Json WriteRotation(const glm::quat& q);
Color ReadColor(const Json& value);
AnimationCurve ReadCurve(const Json& value);
Json WriteCurve(const AnimationCurve& curve);

// The general case answers false and has no Target. The vector and map traits work the same way,
// so Target, Element or Value may be named only after the trait has answered true.
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsStringMap : std::false_type {};
template <class V>
struct IsStringMap<std::map<std::string, V>> : std::true_type {
    using Value = V;
};
}  // namespace detail

// The second parameter serves the enable_if specialisations: it is void when their condition
// holds, and they drop out otherwise. A type that matches none of them compiles as a record, so a
// forgotten codec does not show at compile time in Read or Write.
template <class T, class = void>
struct Codec {
    static std::string TypeName() {
        if constexpr (std::is_enum_v<T>) {
            return detail::EnumTypeName(typeid(T));
        } else {
            return detail::RecordTypeName(typeid(T));
        }
    }
    // The branches not taken are discarded at compile time, which matters because an ordinary
    // record would not convert to SceneEventBase&. The event test comes before the record branch,
    // since that one accepts whatever is left.
    static void Read(T& out, const Json& value, LoadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(detail::ReadEnumValue(typeid(T), value));
        } else if constexpr (std::is_base_of_v<SceneEventBase, T>) {
            detail::ReadSceneEvent(out, value, ctx);
        } else {
            detail::ReadRecord(typeid(T), &out, value, ctx);
        }
    }
    static Json Write(const T& v, SaveContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            return detail::WriteEnumValue(typeid(T), static_cast<int>(v));
        } else if constexpr (std::is_base_of_v<SceneEventBase, T>) {
            return detail::WriteSceneEvent(v, ctx);
        } else {
            return detail::WriteRecord(typeid(T), &v, ctx);
        }
    }
    static void ReadArgument(T& out, const Json& value) {
        if constexpr (std::is_enum_v<T>) {
            out = static_cast<T>(detail::ReadEnumValue(typeid(T), value));
        } else {
            // The condition depends on T, so it fails only when ReadArgument is instantiated for a
            // non-enum type, not for every record that has a Codec.
            static_assert(sizeof(T) == 0, "operations take bool, int, float, string or enum arguments");
        }
    }
};

template <>
struct Codec<bool> {
    static std::string TypeName() { return "bool"; }
    static void ReadArgument(bool& out, const Json& v) {
        if (!v.is_boolean()) detail::WrongType(v, "a boolean");
        out = v.get<bool>();
    }
    static void Read(bool& out, const Json& v, LoadContext&) { ReadArgument(out, v); }
    static Json Write(bool v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return "int"; }
    static void ReadArgument(T& out, const Json& v) {
        // Whole numbers only, and only those the field can hold: a value that would wrap is an error.
        // Integers are compared as integers (a double cannot tell 2^63 - 1 from 2^63).
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (!std::in_range<T>(u)) detail::WrongType(v, "an integer that fits the field");
            out = static_cast<T>(u);
        } else if (v.is_number_integer()) {
            // is_number_integer is true for unsigned values too, so the unsigned branch has to
            // come first; 2^63 fetched as int64_t would turn negative.
            int64_t i = v.get<int64_t>();
            if (!std::in_range<T>(i)) detail::WrongType(v, "an integer that fits the field");
            out = static_cast<T>(i);
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            // [min, 2^digits): both bounds are exact doubles, and every whole double in between fits.
            const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
            // For an 8-bit signed T, digits is 7 and upper is 128: 127.0 and -128.0 pass, 128.0
            // and 1.5 are refused. The range has to be checked before the cast, because converting
            // a double that does not fit is undefined behaviour.
            if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= upper)
                detail::WrongType(v, "an integer that fits the field");
            out = static_cast<T>(d);
        } else {
            detail::WrongType(v, "an integer");
        }
    }
    static void Read(T& out, const Json& v, LoadContext&) { ReadArgument(out, v); }
    static Json Write(T v, SaveContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return "float"; }
    static void ReadArgument(T& out, const Json& v) {
        if constexpr (std::is_same_v<T, float>) {
            out = detail::ReadFloat(v);
        } else {
            out = static_cast<T>(detail::ReadDouble(v));
        }
    }
    static void Read(T& out, const Json& v, LoadContext&) { ReadArgument(out, v); }
    static Json Write(T v, SaveContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string TypeName() { return "string"; }
    static void ReadArgument(std::string& out, const Json& v) {
        if (!v.is_string()) detail::WrongType(v, "a string");
        out = v.get<std::string>();
    }
    static void Read(std::string& out, const Json& v, LoadContext&) { ReadArgument(out, v); }
    static Json Write(const std::string& v, SaveContext&) { return v; }
};

template <int N>
struct VectorCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static std::string TypeName() { return "vector" + std::to_string(N); }
    static void Read(V& out, const Json& v, LoadContext&) {
        // ReadVector hands back four components whatever N is, so N can be at most 4; the ones
        // past N are dropped.
        glm::vec4 r = detail::ReadVector(v, N);
        for (int i = 0; i < N; ++i) out[i] = r[i];
    }
    static Json Write(const V& v, SaveContext&) { return detail::WriteVector(&v[0], N); }
};
template <>
struct Codec<glm::vec2> : VectorCodec<2> {};
template <>
struct Codec<glm::vec3> : VectorCodec<3> {};
template <>
struct Codec<glm::vec4> : VectorCodec<4> {};

template <>
struct Codec<glm::quat> {
    static std::string TypeName() { return "rotation"; }
    static void Read(glm::quat& out, const Json& v, LoadContext&) { out = detail::ReadRotation(v); }
    static Json Write(const glm::quat& q, SaveContext&) { return detail::WriteRotation(q); }
};

template <>
struct Codec<Color> {
    static std::string TypeName() { return "color"; }
    static void Read(Color& out, const Json& v, LoadContext&) { out = detail::ReadColor(v); }
    static Json Write(const Color& c, SaveContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct Codec<AnimationCurve> {
    static std::string TypeName() { return "curve"; }
    static void Read(AnimationCurve& out, const Json& v, LoadContext&) { out = detail::ReadCurve(v); }
    static Json Write(const AnimationCurve& c, SaveContext&) { return detail::WriteCurve(c); }
};

template <class T>
struct Codec<Ref<T>> {
    static std::string TypeName() { return "reference"; }
    static Object* Adjust(Object* o) { return o; }
    static void Read(Ref<T>& out, const Json& v, LoadContext& ctx) {
        // Null stands for an empty reference, matching what Write produces for one; it does not
        // reach the resolver.
        if (v.is_null()) {
            out.Reset();
            return;
        }
        // The predicate is the same Pick that converts the result below, so a candidate passes the
        // test just when it can be turned into a T*.
        Object* o = ctx.ResolveReference(
            v, [](Object* candidate) { return Pick(candidate) != nullptr; }, WantedName());
        out.Reset(Pick(o));
    }
    static Json Write(const Ref<T>& r, SaveContext& ctx) {
        T* t = r.Get();
        if (!t) return nullptr;
        return ctx.WriteReference(detail::AsObject(t));
    }
    // A Transform is reached through its SceneObject, so data refers to the object and the field
    // receives that object's transform. Other types need a successful dynamic_cast; a mismatch
    // gives null, as a null input does.
    static T* Pick(Object* o) {
        if (!o) return nullptr;
        if constexpr (std::is_same_v<T, Transform>) {
            auto* so = dynamic_cast<SceneObject*>(o);
            return so ? &so->GetTransform() : nullptr;
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    static std::string WantedName() {
        if constexpr (std::is_same_v<T, Transform> || std::is_same_v<T, SceneObject>) {
            return "a scene object";
        } else {
            // typeid names are implementation-defined and may be mangled, so this text is fit for
            // messages only.
            return "a " + std::string(typeid(T).name());
        }
    }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static std::string TypeName() { return "array of " + Codec<T>::TypeName(); }
    static void Read(std::vector<T, A>& out, const Json& v, LoadContext& ctx) {
        if (!v.is_array()) detail::WrongType(v, "an array");
        detail::ValueDepthGuard depth(ctx);
        // Clearing before resizing makes every element default-built, so nothing of an old element
        // shows through where the data omits a field. The array check comes first, so a value of
        // another kind leaves the old contents in place.
        out.clear();
        out.resize(v.size());
        std::string field = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            // With field "waves" the third element is read under "waves[2]", and the first entry
            // of an array directly inside it under "waves[2][0]".
            ctx.field = field + "[" + std::to_string(i) + "]";
            Codec<T>::Read(out[i], v[i], ctx);
        }
        // Reached only when all elements were read. After a throw, ctx.field still names the place
        // that failed, so whoever catches it must set the field anew before going on.
        ctx.field = field;
        // Runs once the array is complete, since it compares elements with each other. It sees
        // them as raw memory, stepping sizeof(T) bytes from one to the next, for class types only.
        if constexpr (std::is_class_v<T> && !std::is_same_v<T, bool>)
            detail::CheckUniqueElements(typeid(T), out.data(), sizeof(T), out.size());
    }
    static Json Write(const std::vector<T, A>& v, SaveContext& ctx) {
        // Starts as an array so that an empty vector is written as [] and not as null, which Read
        // would refuse.
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::Write(e, ctx));
        return a;
    }
};

template <class V>
struct Codec<std::map<std::string, V>> {
    static std::string TypeName() { return "map of " + Codec<V>::TypeName(); }
    static void Read(std::map<std::string, V>& out, const Json& v, LoadContext& ctx) {
        if (!v.is_object()) detail::WrongType(v, "an object");
        detail::ValueDepthGuard depth(ctx);
        out.clear();
        for (auto it = v.begin(); it != v.end(); ++it) Codec<V>::Read(out[it.key()], it.value(), ctx);
    }
    static Json Write(const std::map<std::string, V>& m, SaveContext& ctx) {
        // Likewise an empty map is written as {}, which Read accepts, rather than null.
        Json o = Json::object();
        for (auto& [k, e] : m) o[k] = Codec<V>::Write(e, ctx);
        return o;
    }
};

}  // namespace platform
