#pragma once
// A headless engine for tests: fixed frame time, objects built in code, frames stepped by hand. Each
// world's engine gets a fresh set of the game's systems, as the app's does.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/runtime/EngineSystems.h"

namespace testing_support {

class TestWorld : public ::testing::Test {
protected:
    platform::Engine engine;

    TestWorld() { platform::InstallEngineSystems(engine); }

    platform::SceneObject& Make(std::string name = "Object", platform::Transform* parent = nullptr) {
        return platform::SceneObject::Create(std::move(name), parent);
    }
    void Frames(int n = 1) { engine.StepFrames(n); }
    void Seconds(double s) { engine.StepSeconds(s); }
};

}  // namespace testing_support
