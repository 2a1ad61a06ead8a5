#pragma once
// A headless world with navigation: boxes for ground and obstacles, a surface built over them, and
// agents walked frame by frame through the navigation's crowd over real Recast/Detour meshes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/reflect/AssetDatabase.h"
#include "support/TestWorld.h"

namespace navtest {

using namespace platform;

class NavigationWorld : public testing_support::TestWorld {
protected:
    NavigationWorld() {
        AssetDatabase::Instance()
            .Clear();  // the engine's systems (navigation among them) come with TestWorld
    }
    ~NavigationWorld() override { AssetDatabase::Instance().Clear(); }

    // A box whose top face is at `top`, centred on (x, z) in the ground plane.
    NavMeshModifier& Box(const std::string& name, Vec3 position, Vec3 size,
                         NavMeshArea area = NavMeshArea::Walkable, Vec3 eulerDegrees = Vec3{0},
                         Vec3 scale = Vec3{1}) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(eulerDegrees);
        o.GetTransform().SetLocalScale(scale);
        auto& m = o.AddComponent<NavMeshModifier>();
        m.size = size;
        m.area = area;
        return m;
    }
    // A flat floor of the given size whose top is at y = 0.
    NavMeshModifier& Floor(float sizeX, float sizeZ, Vec3 middle = Vec3{0}) {
        return Box("Floor", middle + Vec3{0, -0.5f, 0}, {sizeX, 1.0f, sizeZ});
    }
    // Built once the boxes exist (built when added, like at a scene load).
    NavMeshSurface& Surface(const std::string& agentType = "Humanoid") {
        SceneObject& o = Make("Surface " + agentType);
        auto& s = o.AddComponent<NavMeshSurface>();
        if (s.agentTypeName != agentType) {
            s.agentTypeName = agentType;
            s.BuildNavMesh();
        }
        return s;
    }
    NavMeshAgent& Agent(const std::string& name, Vec3 position) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<NavMeshAgent>();
    }
    static Vec3 Pos(const NavMeshAgent& a) { return a.GetTransform().Position(); }
    static float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }
    static bool Arrived(const NavMeshAgent& a) {
        return !a.PathPending() && a.RemainingDistance() <= a.StoppingDistance() + 0.05f &&
               (!a.HasPath() || glm::dot(a.Velocity(), a.Velocity()) <= 20.0f);
    }

    // Frames until `done` holds or `seconds` pass; returns whether it held. `each` sees every frame.
    bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (each) each();
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace navtest
