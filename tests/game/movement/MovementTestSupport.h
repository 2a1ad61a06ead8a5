#pragma once
// A headless world for walking characters: real physics (ground, walls, capsule movers) and a real
// navigation surface over the same boxes, with helpers to build the walkers the game uses.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/foundation/ValueAsset.h"
#include "game/movement/BezierPathFollower.h"
#include "game/movement/CharacterControllerDestination.h"
#include "game/movement/CharacterControllerDirection.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshModifier.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/paths/BezierPath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

namespace movement_test {

using platform::Quat;
using platform::Vec2;
using platform::Vec3;

// The protected tuning of the controllers, reachable from tests.
class TestDirectionController final : public CharacterControllerDirection {
public:
    using CharacterControllerDirection::_gravityMultiplier;
    using CharacterControllerDirection::_moveSpeedAffectsRotationSpeed;
    using CharacterControllerDirection::_rotationSpeed;
    using CharacterControllerDirection::_updateRotation;
};

class TestDestinationController final : public CharacterControllerDestination {
public:
    using CharacterControllerDestination::_moveSpeedAffectsRotationSpeed;
    using CharacterControllerDestination::_rotationSpeed;
};

class MovementWorld : public testing_support::TestWorld {
protected:
    MovementWorld() {
        platform::AssetDatabase::Instance().Clear();
        platform::Input::Reset();  // physics and navigation come with the TestWorld's engine systems
    }
    ~MovementWorld() override {
        platform::Input::Reset();
        platform::AssetDatabase::Instance().Clear();
    }

    // A solid box that is also ground (or an obstacle) for the navigation surface.
    platform::SceneObject& Block(const std::string& name, Vec3 center, Vec3 size, bool walkable) {
        platform::SceneObject& o = Make(name);
        o.GetTransform().SetPosition(center);
        o.AddComponent<platform::BoxCollider>().SetSize(size);
        auto& m = o.AddComponent<platform::NavMeshModifier>();
        m.size = size;
        m.area = walkable ? platform::NavMeshArea::Walkable : platform::NavMeshArea::NotWalkable;
        return o;
    }
    // Flat ground whose top is at y = top.
    platform::SceneObject& Ground(float sizeX, float sizeZ, Vec3 middle = Vec3{0}, float top = 0) {
        return Block("Ground", {middle.x, top - 0.5f, middle.z}, {sizeX, 1, sizeZ}, true);
    }
    platform::NavMeshSurface& Surface() { return Make("Surface").AddComponent<platform::NavMeshSurface>(); }

    // A capsule walker standing at `position` (its feet), at `speed` units per second.
    TestDirectionController& DirectWalker(Vec3 position, float speed = 4) {
        platform::SceneObject& o = Make("Walker");
        o.GetTransform().SetPosition(position);
        auto& mover = o.AddComponent<platform::CharacterController>();
        mover.SetRadius(0.4f);
        auto& c = o.AddComponent<TestDirectionController>();
        c.SetMover(&mover);
        c.BaseMoveSpeedReference().SetValue(speed);
        return c;
    }

    TestDestinationController& NavWalker(Vec3 position, float speed = 3.5f) {
        platform::SceneObject& o = Make("NavWalker");
        o.GetTransform().SetPosition(position);
        auto& agent = o.AddComponent<platform::NavMeshAgent>();
        agent.SetStoppingDistance(0.1f);
        auto& c = o.AddComponent<TestDestinationController>();
        c.SetAgent(&agent);
        c.BaseMoveSpeedReference().SetValue(speed);
        c.UpdateAgentSpeed();
        return c;
    }

    platform::Camera& MainCamera(float yawDegrees) {
        platform::SceneObject& o = Make("Main Camera");
        o.GetTransform().SetPosition({0, 10, -10});
        o.GetTransform().SetEulerAngles({45, yawDegrees, 0});
        auto& camera = o.AddComponent<platform::Camera>();
        camera.SetMain(true);
        return camera;
    }

    platform::BezierPath& StraightPath(Vec3 from, Vec3 to) {
        auto& path = Make("Path").AddComponent<platform::BezierPath>();
        path.SetAnchors({from, to});
        return path;
    }

    static Vec3 Pos(const platform::Component& c) { return c.GetTransform().Position(); }
    static float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }
    static float Yaw(const platform::Component& c) {
        return platform::ToEuler(c.GetTransform().Rotation()).y;
    }

    // Frames until `done` holds or `seconds` pass; returns whether it held.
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

}  // namespace movement_test
