/*
 * Registers the physics types with the type registry and answers lookups between layer names and
 * numbers. The validator registered with the settings checks their ignored pairs against the
 * settings' own layer list, so it needs no physics world. Once loaded, the settings are handed to
 * the physics world if there is one. The layer lookups also ask that world first, and without one
 * they fall back to the names of a default-constructed settings object.
 */
#include "platform/physics/PhysicsTypes.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void IgnoredLayerPair::Describe(TypeBuilder<IgnoredLayerPair>& t) {
    t.Field("a", &IgnoredLayerPair::a).Field("b", &IgnoredLayerPair::b);
}

namespace {
// Whether `name` names a layer of these settings, as the physics world reads it: by its entry in the
// names or as a layer number.
bool IsLayer(const PhysicsSettings& settings, const std::string& name) {
    if (name.empty()) return false;
    if (std::find(settings.layerNames.begin(), settings.layerNames.end(), name) != settings.layerNames.end())
        return true;
    // At most two digits get through, so std::stoi sees 99 at the largest: "31" is a layer, "32"
    // fails the range test and "abc" is refused here.
    if (name.size() > 2 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(name) < 32;
}
}  // namespace

void PhysicsSettings::Describe(TypeBuilder<PhysicsSettings>& t) {
    t.Field("gravity", &PhysicsSettings::gravity)
        .Field("layerNames", &PhysicsSettings::layerNames)
        .Field("ignoredCollisions", &PhysicsSettings::ignoredCollisions)
        .Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers)
        // A pair naming no layer would be dropped by the world, and the two layers kept colliding.
        .Validate([](const PhysicsSettings& s, Validation& v) {
            // Each side is checked on its own, so a pair with two bad names gives two errors, for
            // example at ignoredCollisions[0].a and ignoredCollisions[0].b.
            for (size_t i = 0; i < s.ignoredCollisions.size(); ++i)
                for (const std::string* name : {&s.ignoredCollisions[i].a, &s.ignoredCollisions[i].b})
                    if (!IsLayer(s, *name))
                        v.Error("ignoredCollisions[" + std::to_string(i) + "]." +
                                    (name == &s.ignoredCollisions[i].a ? "a" : "b"),
                                "no layer is named '" + *name + "'");
        });
}

// The engine may have made its physics before the project's assets were read.
void PhysicsSettings::OnLoaded() {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) w->ApplySettings(*this);
}

// Without a world only the default names are known, and an empty name must not match the unnamed
// entry at index 3. Returns -1 when nothing matches.
int LayerMask::NameToLayer(std::string_view name) {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) return w->NameToLayer(name);
    const PhysicsSettings defaults;
    for (size_t i = 0; i < defaults.layerNames.size(); ++i)
        if (!name.empty() && defaults.layerNames[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (PhysicsWorld* w = PhysicsWorld::TryGet()) return w->LayerToName(layer);
    const PhysicsSettings defaults;
    // The number wraps into 0 to 31, so 33 reads as layer 1. Layers past the end of the default
    // names give an empty string.
    const size_t i = static_cast<size_t>(layer & 31);
    return i < defaults.layerNames.size() ? defaults.layerNames[i] : std::string();
}

// Unknown names are left out of the mask. With the default names, "Water" (4) and "UI" (5) give 16
// + 32 = 48.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    return mask;
}

void RegisterPhysicsTypes(TypeRegistry& r) {
    r.Enum<ForceMode>("ForceMode",
                      {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}});
    // The values are bits that add up: FreezePosition is 2 + 4 + 8 = 14, FreezeRotation is 16 + 32
    // + 64 = 112 and FreezeAll is both, 126.
    r.Enum<RigidbodyConstraints>("RigidbodyConstraints", {{"None", 0},
                                                          {"FreezePositionX", 2},
                                                          {"FreezePositionY", 4},
                                                          {"FreezePositionZ", 8},
                                                          {"FreezeRotationX", 16},
                                                          {"FreezeRotationY", 32},
                                                          {"FreezeRotationZ", 64},
                                                          {"FreezePosition", 14},
                                                          {"FreezeRotation", 112},
                                                          {"FreezeAll", 126}});
    r.Record<IgnoredLayerPair>("IgnoredLayerPair");
    r.Asset<PhysicsSettings>("PhysicsSettings");

    r.Abstract<Collider>("Collider");
    r.Component<BoxCollider>("BoxCollider");
    r.Component<SphereCollider>("SphereCollider");
    r.Component<CapsuleCollider>("CapsuleCollider");
    r.Component<CharacterController>("CharacterController");
    r.Component<Rigidbody>("Rigidbody");
}

}  // namespace platform
