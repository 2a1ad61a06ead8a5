// The player's music, effects and vibration settings: kept in the preferences file across sessions of
// one process, read back as defaults from a missing or damaged file, applied to the process's sound
// and vibration, and shown and changed by the settings panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/foundation/GameSystems.h"
#include "game/foundation/PlayerSettings.h"
#include "game/presentation/UI_SettingsPanel.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Selectable.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// One run of the game: a new engine with the game's systems, its settings read from the file.
struct Session {
    // The session owns the engine, so leaving a Session's scope ends that run of the game. The
    // tests use inner blocks to close one session before the next one reads the file.
    std::optional<platform::Engine> engine;
    // The order matters: Settings() looks the system up in the engine, so the systems must be
    // installed first. Load then applies the values to sound and vibration at once.
    explicit Session(const std::filesystem::path& file) {
        engine.emplace();
        InstallGameSystems(*engine);
        Settings().Load(file);
    }
    PlayerSettings& Settings() { return engine->GetSystem<PlayerSettings>(); }
};

// Reads the text from disk and not through a KeyValueStore, so a check sees what was really
// written. A missing file gives an empty string.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PlayerSettingsTest : public ::testing::Test {
protected:
    // The directory must be declared before the path, because members are initialized in this
    // order and the path is built from it. The test framework makes a new fixture for each test,
    // so no test sees another's preferences.
    testsupport::TempDir dir;
    std::filesystem::path file = dir / platform::KeyValueStore::kFileName;
};

TEST_F(PlayerSettingsTest, EachSettingIsKeptInThePreferencesFileForTheNextSession) {
    {
        Session first(file);
        EXPECT_TRUE(first.Settings().Music() && first.Settings().Effects() && first.Settings().Vibration())
            << "a first launch has everything on";
        EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is written before a change";
        first.Settings().SetMusic(false);
        first.Settings().SetVibration(false);
        EXPECT_EQ(platform::Audio::Levels().music, 0.f) << "applied at once";
        EXPECT_EQ(platform::Audio::Levels().effects, 1.f);
        EXPECT_FALSE(platform::Haptics::Enabled());
        // The value is stored as a quoted word, and the search includes the space after the colon.
        // A change in how the file is formatted breaks this check and the similar ones below.
        EXPECT_NE(Read(file).find(R"("settings_music": "false")"), std::string::npos) << "written at once";
    }
    // Sound levels and the vibration switch are process-wide, so without this reset a session's
    // choices would still be in force after its engine is gone.
    EXPECT_EQ(platform::Audio::Levels(), platform::AudioLevels{})
        << "a session's end gives the defaults back";
    EXPECT_TRUE(platform::Haptics::Enabled());

    // The first session has ended and the defaults are back, so the values seen from here on can
    // only come from the file.
    Session second(file);
    EXPECT_FALSE(second.Settings().Music());
    EXPECT_TRUE(second.Settings().Effects());
    EXPECT_FALSE(second.Settings().Vibration());
    EXPECT_EQ(platform::Audio::Levels().music, 0.f) << "applied when read";
    EXPECT_FALSE(platform::Haptics::Enabled());
}

TEST_F(PlayerSettingsTest, TheMuteKeyIsRememberedAcrossTwoSessions) {
    {
        Session first(file);
        first.Settings().SetMusic(false);
        // Music is off and effects are on, and one sound being on is enough for the toggle to
        // silence both.
        first.Settings().ToggleMute();
        EXPECT_FALSE(first.Settings().Music());
        EXPECT_FALSE(first.Settings().Effects()) << "with some sound on, M turns all of it off";
        EXPECT_TRUE(first.Settings().Vibration()) << "M is the sound's alone";
    }
    Session second(file);
    EXPECT_FALSE(second.Settings().Music());
    EXPECT_FALSE(second.Settings().Effects());
    EXPECT_EQ(platform::Audio::Levels().Of(platform::AudioChannel::Effects), 0.f);
    // With both off the toggle turns both on. Music comes back too, although it was already off
    // before the first mute: the earlier mix is not remembered.
    second.Settings().ToggleMute();
    EXPECT_TRUE(second.Settings().Music() && second.Settings().Effects()) << "all off: M turns it back on";
    EXPECT_EQ(platform::Audio::Levels(), platform::AudioLevels{});
}

// The preferences file holds other keys too (the testers' menu keeps its amounts there): whoever
// writes it last must not drop what the other wrote.
TEST_F(PlayerSettingsTest, TheSettingsAndTheFilesOtherKeysKeepEachOther) {
    Session session(file);
    platform::KeyValueStore& other = platform::KeyValueStore::At(file);
    // The writes alternate on purpose: settings, other key, settings again. The second write must
    // keep settings_music and the third must keep Debug_SaveData, so each side is tested as the
    // last writer.
    session.Settings().SetMusic(false);
    other.SetString("Debug_SaveData", "{}");
    ASSERT_TRUE(other.Save());
    session.Settings().SetVibration(false);
    const std::string text = Read(file);
    EXPECT_NE(text.find(R"("settings_music": "false")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("settings_vibration": "false")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("Debug_SaveData": "{}")"), std::string::npos) << text;
}

TEST_F(PlayerSettingsTest, ADamagedFileOrValueMeansTheDefaultAndTheFileIsKeptAside) {
    // The last case shows that each value is judged on its own. The word "maybe" and the number 0
    // are not accepted as booleans and give the default true, while a bare false is accepted even
    // though the game writes it in quotes.
    struct Case {
        const char* text;
        bool music, effects, vibration;
    } cases[] = {
        {"{ this is not json", true, true, true},
        {"[1, 2, 3]", true, true, true},
        {R"({"settings_music": "maybe", "settings_effects": 0, "settings_vibration": false})", true, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::TempDir caseDir;
        const auto path = caseDir / platform::KeyValueStore::kFileName;
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the session opens the file.
        std::ofstream(path) << c.text;
        testing_support::LogCapture log;
        {
            Session session(path);
            EXPECT_EQ(session.Settings().Music(), c.music);
            EXPECT_EQ(session.Settings().Effects(), c.effects);
            EXPECT_EQ(session.Settings().Vibration(), c.vibration);
            // A change writes a sound file over whatever could be read.
            session.Settings().SetEffects(false);
        }
        // A further session proves that the rewritten file can be read. In the last case vibration
        // is still false here, so the rewrite also carried over the value that was readable.
        Session next(path);
        EXPECT_FALSE(next.Settings().Effects());
        EXPECT_EQ(next.Settings().Vibration(), c.vibration);
    }
    // The unreadable file is not lost: it lies beside the new one.
    testsupport::TempDir damagedDir;
    const auto path = damagedDir / platform::KeyValueStore::kFileName;
    std::ofstream(path) << "{ this is not json";
    { Session session(path); }
    // No setting is changed in the session above, so loading alone must have moved the file aside.
    // Only the start of the name is compared, and a second copy would fail the check as well.
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(damagedDir.Path()))
        keptAside += entry.path().filename().string().starts_with("Preferences.json.corrupt");
    EXPECT_EQ(keptAside, 1);
}

TEST_F(PlayerSettingsTest, AChangeIsRaisedOnceAndNotWhenNothingChanges) {
    Session session(file);
    std::vector<std::string> raised;
    session.Settings().OnChanged.Subscribe(this, this, [&](bool m, bool e, bool v) {
        // A capital letter means on and a small one off, so "MeV" is music on, effects off,
        // vibration on.
        raised.push_back(std::string(m ? "M" : "m") + (e ? "E" : "e") + (v ? "V" : "v"));
    });
    session.Settings().SetMusic(true);
    session.Settings().SetEffects(false);
    session.Settings().SetEffects(false);
    session.Settings().SetVibration(false);
    session.Settings().ToggleMute();
    // Five calls give three events. Setting music to on and repeating effects off change nothing;
    // the mute switches off music, the only sound left, and raises one event for the whole change.
    EXPECT_EQ(raised, (std::vector<std::string>{"MeV", "Mev", "mev"}));
}

TEST_F(PlayerSettingsTest, ThePanelShowsTheSettingsWhenOpenedAndItsTogglesChangeThem) {
    Session session(file);
    session.Settings().SetVibration(false);
    platform::SceneObject& panel = platform::SceneObject::Create("Panel");
    // The panel stays inactive while it is put together, so that its component is first enabled
    // after SetToggles has given it the three toggles.
    panel.SetActive(false);
    auto toggle = [&](const char* name) -> platform::Toggle& {
        return platform::SceneObject::Create(name, &panel.GetTransform()).AddComponent<platform::Toggle>();
    };
    platform::Toggle& music = toggle("Music");
    platform::Toggle& effects = toggle("Effects");
    platform::Toggle& vibration = toggle("Vibration");
    auto& ui = panel.AddComponent<UI_SettingsPanel>();
    ui.SetToggles(&music, &effects, &vibration);

    panel.SetActive(true);
    EXPECT_TRUE(music.IsOn());
    EXPECT_FALSE(vibration.IsOn()) << "the panel opens on the settings as they are";

    effects.Click();
    EXPECT_FALSE(session.Settings().Effects());
    // Vibration was switched off before the panel opened, so this click turns it on: the toggles
    // work in both directions.
    vibration.Click();
    EXPECT_TRUE(session.Settings().Vibration());
    EXPECT_NE(Read(file).find(R"("settings_effects": "false")"), std::string::npos);

    session.Settings().ToggleMute();  // M, with the panel open
    EXPECT_FALSE(music.IsOn());
    EXPECT_FALSE(effects.IsOn());
    panel.SetActive(false);
    // Both sounds are off at this point, so the toggle turns both on while the panel is shut.
    // Reopening has to read the settings again, or the toggles would still show off.
    session.Settings().ToggleMute();
    panel.SetActive(true);
    EXPECT_TRUE(music.IsOn() && effects.IsOn()) << "reopened, it shows what changed while it was shut";
}

}  // namespace
