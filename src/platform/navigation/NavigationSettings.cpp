/*
 * Resolves an agent type name to its values: first from the settings asset, then from two built-in
 * types, so a lookup yields usable values even without an asset or with an unknown name.
 */
#include "platform/navigation/NavigationSettings.h"

#include "platform/core/Log.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/TypeRegistry.h"

namespace platform {

namespace {
const NavMeshAgentType kHumanoid{};
// A car is wider, lower, faster and cannot take steps or steep ramps.
const NavMeshAgentType kCar{"Car", 1.2f, 1.6f, 30.0f, 0.2f, 8.0f, 10.0f, 180.0f, 0.5f};
}  // namespace

void NavMeshAgentType::Describe(TypeBuilder<NavMeshAgentType>& t) {
    using L = NavigationLimits;
    t.Field("name", &NavMeshAgentType::name)
        .Field("radius", &NavMeshAgentType::radius, FieldRange{0, L::kMaxAgentRadius})
        .Field("height", &NavMeshAgentType::height, FieldRange{0, L::kMaxAgentHeight})
        .Field("maxSlope", &NavMeshAgentType::maxSlope)
        .Field("maxClimb", &NavMeshAgentType::maxClimb)
        .Field("speed", &NavMeshAgentType::speed, FieldRange{0, L::kMaxSpeed})
        .Field("acceleration", &NavMeshAgentType::acceleration, FieldRange{0, L::kMaxAcceleration})
        .Field("angularSpeed", &NavMeshAgentType::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgentType::stoppingDistance);
}

void NavigationSettings::Describe(TypeBuilder<NavigationSettings>& t) {
    t.Field("agentTypes", &NavigationSettings::agentTypes);
}

// The first entry wins when names repeat. The pointer leads into `agentTypes` and is invalid once
// that vector changes.
const NavMeshAgentType* NavigationSettings::Find(std::string_view name) const {
    for (const auto& type : agentTypes)
        if (type.name == name) return &type;
    return nullptr;
}

const NavMeshAgentType& NavigationSettings::BuiltIn(std::string_view name) {
    return name == kCar.name ? kCar : kHumanoid;
}

NavMeshAgentType NavigationSettings::Lookup(std::string_view name) {
    std::vector<NavigationSettings*> all;
    AssetDatabase::Instance().FindAll(all);
    // Only the first settings asset found is consulted; a name missing from it goes straight to
    // the built-in types.
    if (!all.empty()) {
        if (const NavMeshAgentType* type = all.front()->Find(name)) return *type;
    }
    if (name != kHumanoid.name && name != kCar.name)
        log::Warn("navigation: unknown agent type '{}', using the values of \"Humanoid\"", name);
    NavMeshAgentType type = BuiltIn(name);
    // Keeps the name asked for: an unknown "Truck" comes back called "Truck" with the Humanoid
    // values.
    type.name = std::string(name);
    return type;
}

}  // namespace platform
