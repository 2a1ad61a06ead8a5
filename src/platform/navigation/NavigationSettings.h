#pragma once
// The kinds of walkers the navigation knows: people on foot, cars on the roads. Each agent type has
// its size, what ground it can take (slope, step height) and the movement its agents start with. A
// surface is built for one agent type; agents name the type they are. The values live in the
// `NavigationSettings` asset; a run without one (tests, tools) gets the built-in "Humanoid" and "Car".
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

namespace platform {

template <class T>
class TypeBuilder;

// The widest, tallest and fastest agents data may ask for; anything beyond is refused at load. A
// crowd's work each frame grows with the size of its agents (one agent a kilometre wide made every
// frame last a tenth of a second), and no walker of this game comes near these.
struct NavigationLimits {
    static constexpr double kMaxAgentRadius = 10;     // metres
    static constexpr double kMaxAgentHeight = 20;     // metres
    static constexpr double kMaxSpeed = 100;          // metres per second
    static constexpr double kMaxAcceleration = 1000;  // metres per second squared
};

struct NavMeshAgentType {
    std::string name = "Humanoid";
    float radius = 0.5f;
    float height = 2.0f;
    float maxSlope = 45.0f;  // degrees
    float maxClimb = 0.4f;   // the highest step an agent walks up
    float speed = 3.5f;
    float acceleration = 8.0f;
    float angularSpeed = 360.0f;  // degrees per second
    float stoppingDistance = 0.0f;

    // The widest agent a crowd built for this type makes room for: agents may be somewhat wider than
    // their type, up to twice as wide. A wider one walks in the crowd as this wide.
    float CrowdRadius() const { return radius * 2.0f > 0.5f ? radius * 2.0f : 0.5f; }

    static void Describe(TypeBuilder<NavMeshAgentType>& t);
};

class NavigationSettings : public Asset {
public:
    std::vector<NavMeshAgentType> agentTypes;

    const NavMeshAgentType* Find(std::string_view name) const;

    static void Describe(TypeBuilder<NavigationSettings>& t);

    // The agent type of that name: from the first NavigationSettings asset loaded, else built in. An
    // unknown name is reported once per call site's caller (the log says which) and gets "Humanoid".
    static NavMeshAgentType Lookup(std::string_view name);
    static const NavMeshAgentType& BuiltIn(std::string_view name);
};

}  // namespace platform
