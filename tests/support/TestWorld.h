#pragma once
// A headless engine for tests: fixed frame time, objects built in code, frames stepped by hand. Each
// world's engine gets a fresh set of systems, as the app's does: the engine's own, and in the tests of
// game code (SS_TEST_GAME_SYSTEMS, set by ss_test for tests that link the game) the game's as well.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#if SS_TEST_GAME_SYSTEMS
#include "game/foundation/GameSystems.h"
#else
#include "platform/runtime/EngineSystems.h"
#endif

namespace testing_support {

class TestWorld : public ::testing::Test {
protected:
    platform::Engine engine;

    TestWorld() {
#if SS_TEST_GAME_SYSTEMS
        InstallGameSystems(engine);
#else
        platform::InstallEngineSystems(engine);
#endif
    }

    platform::SceneObject& Make(std::string name = "Object", platform::Transform* parent = nullptr) {
        return platform::SceneObject::Create(std::move(name), parent);
    }
    void Frames(int n = 1) {
        engine.StepFrames(n);
    }
    void Seconds(double s) {
        engine.StepSeconds(s);
    }
};

}  // namespace testing_support
