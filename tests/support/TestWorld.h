#pragma once
// A headless engine for tests: fixed frame time, objects built in code, frames stepped by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"

namespace testing_support {

class TestWorld : public ::testing::Test {
protected:
    platform::Engine engine;

    platform::SceneObject& Make(std::string name = "Object", platform::Transform* parent = nullptr) {
        return platform::SceneObject::Create(std::move(name), parent);
    }
    void Frames(int n = 1) { engine.StepFrames(n); }
    void Seconds(double s) { engine.StepSeconds(s); }
};

}  // namespace testing_support
