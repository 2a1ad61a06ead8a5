/*
 * Converts between JSON values and engine values: numbers, vectors, rotations, colours, curves,
 * enumerations, records and scene events. A reader reports a bad value by throwing DataException,
 * and ctx.field is left naming the nested place, which the loader's catch block puts in its error.
 * Records go through the type registry, with each field reading or writing itself. Scene events
 * are read in two steps: the calls are stored at once, and a deferred function later finds their
 * targets and builds the callables.
 */
#include "platform/reflect/Codec.h"

#include <cstdio>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/reflect/DataFile.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform::detail {

namespace {
// Shortens long values for error messages: a dump of more than 60 bytes becomes its first 57 plus
// three dots, 60 in all.
std::string Describe(const Json& v) {
    std::string text = v.dump();
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}
}  // namespace

// Must never return: value-returning readers such as ReadWrap end with this call and have no
// return statement after it.
void WrongType(const Json& value, std::string_view expected) {
    throw DataException{"expected " + std::string(expected) + ", found " + Describe(value)};
}

double ReadDouble(const Json& v) {
    if (!v.is_number()) WrongType(v, "a number");
    double d = v.get<double>();
    // JSON text cannot spell NaN or infinity, but a value made in code can; no field wants them.
    if (!std::isfinite(d)) WrongType(v, "a finite number");
    return d;
}

// The range test comes before the cast, so 1e39 is an error. A value too small for a float, such
// as 1e-50, passes and rounds to 0.
float ReadFloat(const Json& v) {
    double d = ReadDouble(v);
    // Narrowing a double beyond the float range is undefined, and would be infinity at best.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        WrongType(v, "a number that fits a float");
    return static_cast<float>(d);
}

// Whole numbers print without a decimal point or exponent: 3.0 gives "3". The 1e15 limit also
// keeps the cast within long long. Other values get six significant digits, so 1234.5678 gives
// "1234.57" and 1e15 gives "1e+15"; the text is not exact enough to read the number back.
std::string NumberText(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", d);
    return buffer;
}

ValueDepthGuard::ValueDepthGuard(LoadContext& ctx) : _ctx(ctx) {
    if (++_ctx.valueDepth > DataLimits::kMaxValueDepth) {
        // A constructor that throws gets no destructor call, so the count is taken back here.
        // Otherwise later values read with the same context would seem nested one level deeper.
        --_ctx.valueDepth;
        throw DataException{"values are nested more than " + std::to_string(DataLimits::kMaxValueDepth) +
                            " levels deep"};
    }
}

// Works on an array of records without knowing their C++ type: `first` is the address of element 0
// and `stride` the distance in bytes between elements. With keys "a", "b", "a" it throws for [2]
// and [0]. Types that are not registered records pass unchecked.
void CheckUniqueElements(std::type_index type, const void* first, size_t stride, size_t count) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info || info->kind != TypeKind::Record || count < 2) return;
    for (const FieldInfo* f : info->AllFields()) {
        if (!f->unique || !f->key) continue;
        // One map per field, so equal values in two different unique fields do not clash.
        std::unordered_map<std::string, size_t> seen;
        for (size_t i = 0; i < count; ++i) {
            std::string key = f->key(static_cast<const char*>(first) + i * stride);
            if (key.empty()) continue;  // not set yet: nothing to confuse
            auto [it, added] = seen.emplace(key, i);
            if (!added)
                throw DataException{"[" + std::to_string(i) + "] and [" + std::to_string(it->second) +
                                    "] have the same " + f->name + " '" + key + "'; each needs its own"};
        }
    }
}

// `size` is at most 4. An array must have exactly that many numbers, while an object may leave
// components out and they stay 0: with size 3, {"y": 2} gives (0, 2, 0). A name beyond the size,
// such as "z" for size 2, is an unknown component.
glm::vec4 ReadVector(const Json& v, int size) {
    static const char* names[] = {"x", "y", "z", "w"};
    glm::vec4 out(0.f);
    if (v.is_array()) {
        if (static_cast<int>(v.size()) != size)
            WrongType(v, "an array of " + std::to_string(size) + " numbers");
        for (int i = 0; i < size; ++i) out[i] = ReadFloat(v[static_cast<size_t>(i)]);
        return out;
    }
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            int index = -1;
            for (int i = 0; i < size; ++i)
                if (it.key() == names[i]) index = i;
            if (index < 0) throw DataException{"unknown vector component '" + it.key() + "'"};
            out[index] = ReadFloat(it.value());
        }
        return out;
    }
    if (size == 1 || v.is_number()) WrongType(v, "an array of " + std::to_string(size) + " numbers");
    WrongType(v, "an array of " + std::to_string(size) + " numbers");
}

Json WriteVector(const float* v, int size) {
    Json a = Json::array();
    for (int i = 0; i < size; ++i) a.push_back(v[i]);
    return a;
}

glm::quat ReadRotation(const Json& v) {
    // Data writes rotations as Euler angles in degrees; four numbers are a quaternion (x, y, z, w).
    if (v.is_array() && v.size() == 4) {
        glm::vec4 q = ReadVector(v, 4);
        // The constructor takes w first, while the data has it last. Normalizing turns [0, 0, 0,
        // 2] into the identity, so hand-written or rounded numbers still give a unit rotation.
        return glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
    }
    // Everything but a four-element array ends here, so an object may name x, y and z in degrees,
    // and a "w" is refused.
    glm::vec4 e = ReadVector(v, 3);
    return Euler(Vec3(e));
}

// Written as four numbers, which ReadRotation takes as a quaternion, so saving and loading does
// not pass through Euler angles.
Json WriteRotation(const glm::quat& q) {
    return Json::array({q.x, q.y, q.z, q.w});
}

// Three numbers get an alpha of 1. An object uses the names x, y, z, w for red, green, blue and
// alpha, and an omitted w means alpha 0. Numbers are not clamped to 0..1.
Color ReadColor(const Json& v) {
    if (v.is_string()) {
        if (auto c = Color::FromHex(v.get<std::string>())) return *c;
        WrongType(v, "a colour like \"#RRGGBB\" or [r, g, b, a]");
    }
    if (v.is_array() && v.size() == 3) {
        glm::vec4 c = ReadVector(v, 3);
        return Color{c.x, c.y, c.z, 1.f};
    }
    glm::vec4 c = ReadVector(v, 4);
    return Color{c.x, c.y, c.z, c.w};
}

namespace {
// The match is case-sensitive; a value that is not a string equals none of the names and is
// refused as well.
WrapMode ReadWrap(const Json& v) {
    if (v == "Clamp") return WrapMode::Clamp;
    if (v == "Loop") return WrapMode::Loop;
    if (v == "PingPong") return WrapMode::PingPong;
    WrongType(v, "\"Clamp\", \"Loop\" or \"PingPong\"");
}
const char* WrapName(WrapMode m) {
    switch (m) {
        case WrapMode::Loop:
            return "Loop";
        case WrapMode::PingPong:
            return "PingPong";
        default:
            return "Clamp";
    }
}
}  // namespace

AnimationCurve ReadCurve(const Json& v) {
    // [[time, value, inTangent?, outTangent?], ...] or {"keys": [...], "preWrap": .., "postWrap": ..}
    AnimationCurve curve;
    // Points into `v`, so both forms share the loop below without a copy. In the bare array form
    // the wrap modes keep the defaults of AnimationCurve.
    const Json* keys = &v;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "keys" && it.key() != "preWrap" && it.key() != "postWrap")
                throw DataException{"unknown curve member '" + it.key() + "'"};
        if (!v.contains("keys")) throw DataException{"a curve needs \"keys\""};
        keys = &v["keys"];
        if (v.contains("preWrap")) curve.preWrap = ReadWrap(v["preWrap"]);
        if (v.contains("postWrap")) curve.postWrap = ReadWrap(v["postWrap"]);
    }
    if (!keys->is_array()) WrongType(*keys, "an array of keys");
    for (const Json& k : *keys) {
        if (!k.is_array() || k.size() < 2 || k.size() > 4) WrongType(k, "a key [time, value, in?, out?]");
        // Omitted tangents are 0: [0, 1] is a key at time 0 with value 1 and flat tangents. A
        // third number alone sets just the incoming tangent.
        Keyframe key{ReadFloat(k[0]), ReadFloat(k[1]), 0.f, 0.f};
        if (k.size() > 2) key.inTangent = ReadFloat(k[2]);
        if (k.size() > 3) key.outTangent = ReadFloat(k[3]);
        curve.keys.push_back(key);
    }
    // Keys may stand in any order in the data; they are sorted once, after the last one is added.
    curve.SortKeys();
    return curve;
}

// Uses the object form with all four numbers per key and both wrap modes, so ReadCurve gets
// everything back without relying on defaults.
Json WriteCurve(const AnimationCurve& curve) {
    Json keys = Json::array();
    for (const Keyframe& k : curve.keys)
        keys.push_back(Json::array({k.time, k.value, k.inTangent, k.outTangent}));
    return Json{{"keys", keys}, {"preWrap", WrapName(curve.preWrap)}, {"postWrap", WrapName(curve.postWrap)}};
}

// Accepts an enumerator's name or its exact integer. A number written as 2.0 is not an integer in
// JSON terms and is refused, and a combination of flags passes only if it is itself a listed
// value.
int ReadEnumValue(std::type_index type, const Json& v) {
    const auto* info = TypeRegistry::Instance().FindEnum(type);
    if (!info) throw DataException{"enumeration type is not registered"};
    // Only the enumerators: code indexes tables and switches by them, so another number is no value.
    if (v.is_number_integer()) {
        for (auto& [name, value] : info->values)
            if (v == value) return value;
    }
    if (v.is_string()) {
        for (auto& [name, value] : info->values)
            if (name == v.get<std::string>()) return value;
    }
    std::string names;
    for (auto& [name, value] : info->values) names += (names.empty() ? "" : ", ") + name;
    WrongType(v, "one of " + names + " (" + info->name + ")");
}

// Prefers the name, so data survives renumbering. If two names share a value, the first listed is
// written; an unregistered type or unlisted value is written as the plain number.
Json WriteEnumValue(std::type_index type, int value) {
    if (const auto* info = TypeRegistry::Instance().FindEnum(type))
        for (auto& [name, v] : info->values)
            if (v == value) return name;
    return value;
}

std::string EnumTypeName(std::type_index type) {
    const auto* info = TypeRegistry::Instance().FindEnum(type);
    return info ? info->name : "enum";
}

std::string RecordTypeName(std::type_index type) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    return info ? info->name : "record";
}

// `instance` must point to an object of the registered `type`. Members absent from the JSON keep
// the value the instance already has. An exception leaves the fields read so far in place.
void ReadRecord(std::type_index type, void* instance, const Json& v, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) throw DataException{std::string("record type is not registered: ") + type.name()};
    if (!v.is_object()) WrongType(v, "an object (" + info->name + ")");
    ValueDepthGuard depth(ctx);
    std::string outer = ctx.field;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        if (!f) throw DataException{"unknown field '" + it.key() + "' of " + info->name};
        // Builds the path for error reports: with outer "costs[1]" and member "amount" it is
        // "costs[1].amount". It is not restored when a read throws, because the catching code
        // needs it.
        ctx.field = outer + "." + it.key();
        f->read(instance, it.value(), ctx);
    }
    // Without this, the caller's next messages would still name the last member read here.
    ctx.field = outer;
    if (!ctx.validate) return;
    // Unlike the asset loader, which lists all empty fields, a record stops at the first, since an
    // exception carries one error.
    for (const FieldInfo* f : info->EmptyRequiredFieldsOfRecord(instance)) {
        ctx.field = outer + "." + f->name;  // where the error is reported
        throw DataException{kRequiredAndEmpty};
    }
    Validation validation;
    info->ValidateRecord(instance, validation);
    for (const Validation::Finding& finding : validation.Findings()) {
        // A finding without a field name concerns the record as a whole and is reported at the
        // record's own path.
        const std::string field = finding.field.empty() ? outer : outer + "." + finding.field;
        if (finding.warning) {
            log::Warn("{}",
                      DataError{ctx.file, ctx.objectPath, ctx.component, field, finding.message}.ToString());
            continue;
        }
        ctx.field = field;  // where the error is reported
        throw DataException{finding.message};
    }
}

// Writes all fields, including those at their default values. An unregistered type gives null.
Json WriteRecord(std::type_index type, const void* instance, SaveContext& ctx) {
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    if (!info) return nullptr;
    Json o = Json::object();
    for (const FieldInfo* f : info->AllFields()) o[f->name] = f->write(instance, ctx);
    return o;
}

// Replaces the event's calls. The shape of each call is checked at once; whether its target exists
// and has the operation is found out in the deferred part. A shape error throws before anything is
// deferred, so the calls stored until then stay unbound.
void ReadSceneEvent(SceneEventBase& event, const Json& v, LoadContext& ctx) {
    // [{"target": <reference>, "operation": "Name", "argument": value?}, ...]
    if (!v.is_array()) WrongType(v, "an array of calls");
    event.PersistentCalls().clear();
    for (const Json& call : v) {
        if (!call.is_object() || !call.contains("target") || !call.contains("operation"))
            WrongType(call, "a call {\"target\": ..., \"operation\": \"Name\", \"argument\": ...}");
        for (auto it = call.begin(); it != call.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                throw DataException{"unknown call member '" + it.key() + "'"};
        if (!call["operation"].is_string()) WrongType(call["operation"], "an operation name");
        PersistentCall pc;
        pc.operation = call["operation"].get<std::string>();
        pc.argument = call.contains("argument") ? call["argument"] : Json();
        event.PersistentCalls().push_back(std::move(pc));
    }
    // Targets are resolved once every object of the file exists.
    size_t count = event.PersistentCalls().size();
    // Copied because the context moves on to other fields and objects before the deferred function
    // runs; it puts them back so errors name the right place.
    std::string file = ctx.file, object = ctx.objectPath, component = ctx.component, field = ctx.field;
    int scope = ctx.scope;
    Json calls = v;
    LoadContext* c = &ctx;
    // The event is captured by reference and the context by pointer, so both must stay at the same
    // address until the deferred work has run. The JSON is copied, since the document may be gone
    // by then. An exception inside leaves this and the remaining calls of the event unbound.
    ctx.deferred.push_back([&event, calls, count, file, object, component, field, scope, c] {
        c->scope = scope;
        c->file = file;
        c->objectPath = object;
        c->component = component;
        // The second test covers an event whose list has become shorter since it was read.
        for (size_t i = 0; i < count && i < event.PersistentCalls().size(); ++i) {
            c->field = field + "[" + std::to_string(i) + "]";
            PersistentCall& pc = event.PersistentCalls()[i];
            // The target is the object, or the first of its components, that has the operation.
            const std::string& opName = pc.operation;
            Object* target = c->ResolveReference(
                calls[i]["target"],
                [&opName](Object* o) {
                    const TypeInfo* t = TypeRegistry::Instance().TypeOf(*o);
                    return t && t->FindOperation(opName);
                },
                "something with an operation '" + opName + "'");
            const TypeInfo* info = TypeRegistry::Instance().TypeOf(*target);
            // Relies on ResolveReference returning only an object the predicate accepted, so
            // neither the target nor `op` is tested for null.
            const OperationInfo* op = info->FindOperation(pc.operation);
            if (op->arity == 0 && !pc.argument.is_null())
                throw DataException{"operation '" + pc.operation + "' takes no argument"};
            // A missing argument is allowed when the event passes a value itself, which then
            // becomes the argument.
            if (op->arity == 1 && pc.argument.is_null() && event.ArgumentCount() == 0)
                throw DataException{"operation '" + pc.operation + "' needs an argument (" + op->argType +
                                    ")"};
            // Check the fixed argument now, so a bad value is a load error and not a surprise later.
            auto fits = [](const std::string& type, const Json& value) {
                return !((type == "bool" && !value.is_boolean()) ||
                         (type == "int" && !value.is_number_integer()) ||
                         (type == "float" && !value.is_number()) || (type == "string" && !value.is_string()));
            };
            if (op->arity == 1 && !pc.argument.is_null() && !fits(op->argType, pc.argument))
                throw DataException{"operation '" + pc.operation + "' takes " + op->argType + ", found " +
                                    pc.argument.dump()};
            if (op->arity == 2) {
                // An event passes one value at most, so both arguments are written in the call.
                if (!pc.argument.is_array() || pc.argument.size() != 2 ||
                    !fits(op->argTypes[0], pc.argument[0]) || !fits(op->argTypes[1], pc.argument[1]))
                    throw DataException{"operation '" + pc.operation + "' takes a list of two arguments (" +
                                        op->argType + "), found " +
                                        (pc.argument.is_null() ? std::string("none") : pc.argument.dump())};
            }
            pc.target.Reset(target);
            // A raw address captured by the callables below. It does not keep the target alive, so
            // they must not run after the target is destroyed.
            void* self = info->InstanceFor(op, target);
            const OperationInfo* opPtr = op;
            Json fixed = pc.argument;
            std::string where = file + ": " + object;
            if (op->callWithObject) {
                // The object comes from the call (a reference, resolved like the target) or from the
                // event that carries one.
                const bool hasFixed = !fixed.is_null();
                Ref<Object> fixedObject;
                if (hasFixed) {
                    // The predicate accepts only objects from which pickArgument gets something,
                    // so the outer pickArgument finds the same object again instead of null.
                    fixedObject.Reset(op->pickArgument(c->ResolveReference(
                        fixed, [opPtr](Object* o) { return opPtr->pickArgument(o) != nullptr; },
                        "something operation '" + opName + "' takes")));
                    // Kept so that WriteSceneEvent can write the argument as a reference.
                    pc.argumentObject = fixedObject;
                }
                pc.invoke = [opPtr, self, hasFixed, fixedObject, where](const Json*) {
                    if (hasFixed) {
                        opPtr->callWithObject(self, fixedObject.Get());
                    } else {
                        log::Error(
                            "scene event call '{}' ({}) skipped: the operation takes an object, and the "
                            "event passes none",
                            opPtr->name, where);
                    }
                };
                // An object fixed in the data wins over the one the event carries.
                pc.invokeWithObject = [opPtr, self, hasFixed, fixedObject](Object* eventObject) {
                    opPtr->callWithObject(self, hasFixed ? fixedObject.Get() : eventObject);
                };
                // Object operations are complete here; the callable below passes JSON values and
                // would replace the one just set.
                continue;
            }
            // The captured strings and JSON are copies, because this outlives the deferred
            // function. An operation without arguments ignores the event's value, a fixed argument
            // wins over it, and with neither present the call does nothing.
            pc.invoke = [opPtr, self, fixed, where](const Json* eventArg) {
                try {
                    if (opPtr->arity == 0) {
                        opPtr->call(self, nullptr);
                    } else if (!fixed.is_null()) {
                        opPtr->call(self, &fixed);
                    } else if (eventArg) {
                        opPtr->call(self, eventArg);
                    }
                } catch (const DataException& e) {
                    // The event passed something the operation cannot take; skip this call.
                    log::Error("scene event call '{}' ({}) skipped: {}", opPtr->name, where, e.message);
                }
            };
        }
    });
}

// Produces the layout ReadSceneEvent reads. An object argument is written from the live reference
// rather than from the JSON it was loaded from, and a call without an argument omits the member,
// which reads back as null.
Json WriteSceneEvent(const SceneEventBase& event, SaveContext& ctx) {
    Json a = Json::array();
    for (const PersistentCall& pc : event.PersistentCalls()) {
        Json call{{"target", ctx.WriteReference(pc.target.Get())}, {"operation", pc.operation}};
        if (pc.argumentObject) {
            call["argument"] = ctx.WriteReference(pc.argumentObject.Get());
        } else if (!pc.argument.is_null()) {
            call["argument"] = pc.argument;
        }
        a.push_back(std::move(call));
    }
    return a;
}

}  // namespace platform::detail
