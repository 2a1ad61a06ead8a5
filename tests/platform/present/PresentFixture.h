#pragma once
// A headless world with the presentation types registered and the process-wide presentation state
// (input, mixer log, haptics, screen size, assets) reset, so each test starts from nothing.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"
#include "platform/input/Input.h"
#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/render/PresentationTypes.h"
#include "platform/render/Screen.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

class PresentTest : public testing_support::TestWorld {
protected:
    testsupport::TempDir dir;

    void SetUp() override {
        platform::RegisterEngineTypes(platform::TypeRegistry::Instance());
        platform::RegisterPresentationTypes(platform::TypeRegistry::Instance());
        platform::Input::Reset();
        platform::Audio::SetMixer(nullptr);
        platform::Audio::Null().Clear();
        platform::Haptics::Clear();
        platform::Haptics::SetEnabled(true);
        platform::Screen::SetSize(platform::Screen::kDefaultWidth, platform::Screen::kDefaultHeight);
        platform::AssetDatabase::Instance().Clear();
        platform::SceneData::SetDataRoot(dir.Path());
    }
    void TearDown() override { platform::AssetDatabase::Instance().Clear(); }

    // Loads an asset file written from the given text; fails the test on any data error.
    void LoadAssets(const std::string& text) {
        std::ofstream(dir.Path() / "assets.json") << text;
        std::vector<platform::DataError> errors;
        const bool ok = platform::AssetDatabase::Instance().LoadFiles({"assets.json"}, errors);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }
    // Builds a scene from the given text into a fresh active scene; fails the test on any data error.
    void LoadScene(const std::string& text) {
        std::vector<platform::DataError> errors;
        platform::Scene& s = engine.BeginScene("Test", 0);
        const bool ok =
            platform::SceneData::BuildSceneFromJson(platform::Json::parse(text), "test.json", errors);
        engine.FinishSceneLoad(s);
        ASSERT_TRUE(ok) << (errors.empty() ? std::string("?") : errors[0].ToString());
    }
};
