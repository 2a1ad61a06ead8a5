#pragma once
// A headless world with real physics: one fixed step per frame, so each Frames(1) is one step.
#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

// Writes down every contact hook its object receives, as "enter Other", "exit Other", "hit Other".
class ContactLog : public platform::Behaviour {
public:
    std::vector<std::string> events;
    std::vector<platform::Collision> hits;
    void OnTriggerEnter(platform::Collider& other) override {
        events.push_back("enter " + other.GetSceneObject().Name());
    }
    void OnTriggerExit(platform::Collider& other) override {
        events.push_back("exit " + other.GetSceneObject().Name());
    }
    void OnCollisionEnter(const platform::Collision& c) override {
        events.push_back("hit " + c.collider->GetSceneObject().Name());
        hits.push_back(c);
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& e : events) n += e == event;
        return n;
    }
};

class PhysicsTest : public testing_support::TestWorld {
protected:
    platform::PhysicsWorld& physics = platform::PhysicsWorld::Get();

    PhysicsTest() { engine.SetFixedDeltaTime(engine.HeadlessFrameTime()); }

    platform::SceneObject& Box(std::string name, platform::Vec3 position, platform::Vec3 size,
                               bool trigger = false) {
        platform::SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        return o;
    }
    platform::SceneObject& Ball(std::string name, platform::Vec3 position, float radius, bool kinematic) {
        platform::SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(position);
        o.AddComponent<platform::SphereCollider>().SetRadius(radius);
        o.AddComponent<platform::Rigidbody>().SetIsKinematic(kinematic);
        return o;
    }
    // A floor whose top is at y = 0.
    platform::SceneObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {100, 1, 100}); }
    // A character standing on the floor at (x, 0, z), grounded after its first move.
    platform::CharacterController& Character(platform::Vec3 feet, std::string name = "Officer") {
        platform::SceneObject& o = Make(std::move(name));
        o.GetTransform().SetPosition(feet + platform::Vec3{0, 0.15f, 0});
        auto& cc = o.AddComponent<platform::CharacterController>();
        cc.Move({0, -0.5f, 0});
        return cc;
    }
    // One move per frame (pressing down a little, as walking code does), as game code moves in Update.
    void Walk(platform::CharacterController& cc, platform::Vec3 step, int moves) {
        for (int i = 0; i < moves; ++i) {
            cc.Move(step + platform::Vec3{0, -0.2f, 0});
            Frames(1);
        }
    }
};
