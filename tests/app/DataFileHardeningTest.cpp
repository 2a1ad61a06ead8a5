// The real game binary given broken or hostile data files: it must refuse them with a data error and a
// non-zero exit, never crash, hang or run out of memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

// What one run of the game left behind: its exit code and everything it printed, normal and error
// output in one string. If the shell can't be started at all, the defaults stand, -1 and no text.
struct Outcome {
    int exitCode = -1;  // -1: killed by a signal or by the time limit
    std::string output;
};

// Each test works on its own copy of the shipped assets in a temporary directory, so it can break
// files at will without touching the source tree. A test spoils files with Write or Replace,
// starts the real binary through Run or RunScene, and then looks at the exit code and the printed
// words.
class DataFileHardeningTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Built from `dir`, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    std::filesystem::path assets = dir / "assets";

    // The save data gets a directory beside the assets, not inside them, so Restore can throw the
    // assets away without touching it.
    void SetUp() override {
        std::filesystem::copy(SS_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
        std::filesystem::create_directory(dir / "data");
    }
    // Replaces a file that is already there. The stream is a temporary, so it is flushed and
    // closed at the end of the statement and the game finds the whole text. It creates no
    // directories: the parent has to exist among the copied assets.
    void Write(const std::string& name, const std::string& text) { std::ofstream(assets / name) << text; }
    // Changes only the first occurrence of `from` and writes the file back, so several calls on
    // one file add up. The text must match the shipped asset to the letter, spaces included; when
    // an asset is retuned, the tests that quote it have to follow.
    void Replace(const std::string& name, const std::string& from, const std::string& to) {
        std::ifstream in(assets / name);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t at = text.find(from);
        // Stops a case whose text is gone from running on unchanged data. ASSERT leaves only this
        // function: the test goes on, already marked as failed.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        Write(name, text);
    }
    // Runs the game with these arguments, at most 60 s (a hang ends as a failure, not a stuck suite).
    Outcome Run(const std::string& arguments) {
        // The shell splits this line, so paths stand in single quotes and `arguments` is passed on
        // as it is: callers quote their own paths. popen reads only standard output, hence 2>&1,
        // without which error messages printed to standard error would be missing from the output.
        std::string command = "timeout -s KILL 60 '" + std::string(SS_GAME_BINARY) + "' --assets '" +
                              assets.string() + "' " + arguments + " 2>&1";
        Outcome out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return out;
        std::array<char, 4096> buffer;
        // Read to the end before pclose: a game that prints more than the pipe holds would
        // otherwise block on writing. fread gives 0 at the end of the output, which ends the loop.
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
            out.output.append(buffer.data(), n);
        int status = ::pclose(pipe);
        // When the limit strikes, timeout itself exits with 124, or with 137 (128 + 9) when the
        // signal was KILL, so both count as a hang and leave -1. The tests ask for exactly 1
        // rather than "not 0", since -1 would pass that too.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 137 && WEXITSTATUS(status) != 124)
            out.exitCode = WEXITSTATUS(status);
        return out;
    }
    // The assets as they were before any change of the test.
    void Restore() {
        // The old tree has to go first: without an overwrite option the copy throws on files that
        // exist, and files a test added would stay behind.
        std::filesystem::remove_all(assets);
        std::filesystem::copy(SS_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    }
    // Two frames are enough to load and start the scene, and they let a run that wrongly accepts
    // its data end by itself with exit code 0. `scene` may be relative to the assets or an
    // absolute path such as /dev/zero.
    Outcome RunScene(const std::string& scene) {
        return Run("--headless --frames 2 --data-dir '" + (dir / "data").string() + "' --scene '" + scene +
                   "'");
    }
};

// Each file here is dangerous in its own way: endless recursion, a number no double can hold, a
// read that blocks and a read that never ends. Besides the exit code, each case looks for the
// words of its own error, so failing for some other reason doesn't pass.
TEST_F(DataFileHardeningTest, BadSceneFilesEndTheRunWithADataError) {
    std::string deep = R"({"objects": [)";
    // Every round opens an object and its children array, and the next loop closes both with "]}".
    // With one level the file would read {"objects": [{"name": "n", "children": []}]}, so the JSON
    // is well formed and only its depth of 20000 can be refused.
    for (int i = 0; i < 20000; ++i) deep += R"({"name": "n", "children": [)";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    Write("scenes/Deep.json", deep + "]}");
    // Correct JSON syntax, but a double ends near 1.8e308, so 1e400 has no finite value.
    Write("scenes/Huge.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})");
    // The prefab includes itself, so expanding it without watching for cycles would never end. The
    // scene on the next line is what makes a run load it.
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})");
    Write("scenes/Loop.json", R"({"objects": [{"prefab": "prefabs/Loop.json"}]})");
    // Opening a pipe for reading normally waits until somebody opens it for writing, and nobody
    // does here: the game has to look at the kind of file before it opens it. /dev/zero below
    // opens at once but never reaches an end.
    ASSERT_EQ(::mkfifo((assets / "scenes/Fifo.json").c_str(), 0600), 0);
    struct Case {
        std::string scene, expected;
    };
    for (const Case& c :
         {Case{"scenes/Deep.json", "nested deeper than"},
          Case{"scenes/Huge.json", "a number is out of range"},
          Case{"scenes/Loop.json", "prefab include cycle: prefabs/Loop.json -> prefabs/Loop.json"},
          Case{"scenes/Fifo.json", "not a regular file"}, Case{"/dev/zero", "not a regular file"}}) {
        Outcome out = RunScene(c.scene);
        EXPECT_EQ(out.exitCode, 1) << c.scene << "\n" << out.output;
        EXPECT_NE(out.output.find(c.expected), std::string::npos) << c.scene << "\n" << out.output;
    }
}

// The numbers are chosen to be plausible to a parser: 2000000000 still fits a 32-bit int (at most
// 2147483647), so only the range check of each field can turn it away.
TEST_F(DataFileHardeningTest, CheckAssetsRefusesValuesThatWouldKillTheGame) {
    Replace("scenes/StacksDemo.json", R"("_startSize": 20)", R"("_startSize": 2000000000)");
    Replace("scenes/StacksDemo.json", R"("_startingAmount": 10)", R"("_startingAmount": 2000000000)");
    // Gives the second resource the id of the first. Each file is fine by itself as JSON; the
    // error only shows when the assets are compared with one another.
    Replace("config/Resources.json", R"("_id": "xp")", R"("_id": "money")");
    // The closing brace is part of the searched text, and the first match belongs to 'Money', as
    // the expected error says. 2e9 is written in exponent form but reported as 2000000000.
    Replace("config/Resources.json", R"("_startingAmount": 0})", R"("_startingAmount": 2e9})");
    // No scene written by this test uses this prefab, yet its cycle is expected below: the check
    // has to read prefabs on their own as well.
    Write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/Loop.json"}]})");
    Outcome out = Run("check-assets");
    EXPECT_EQ(out.exitCode, 1) << out.output;
    // All five errors must come out of the one check above, so it may not stop at the first.
    for (const char* expected :
         {"field _startSize: must be from 0 to 10000, found 2000000000",
          "field _startingAmount: must be from 0 to 10000, found 2000000000",
          "object 'Money', component Resource, field _startingAmount: must be from 0 to 1000000000, found "
          "2000000000",
          "object 'Experience', component Resource, field _id: 'money' is also the _id of asset 'Money'",
          "prefab include cycle: prefabs/Loop.json -> prefabs/Loop.json"})
        EXPECT_NE(out.output.find(expected), std::string::npos) << expected << "\n" << out.output;

    // The same values would have been taken by a run of the scene.
    Outcome run = RunScene("scenes/StacksDemo.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
}

// One value that leaves a part of the station dead, where it is written and the words of its error.
struct DeadData {
    // `file` is relative to the assets and is also expected in the output, followed by a colon;
    // `from` has to occur in it, and its first occurrence becomes `to`.
    std::string file, from, to, expected;
};

TEST_F(DataFileHardeningTest, DataThatLeavesThePlayerNothingToDoIsADataErrorAtLoadAndInTheCheck) {
    // Zero and negative are not alike everywhere: a pad's price of 0 is an error, while a stat
    // step is refused only below 0. In the path case the three anchors become two equal ones,
    // which count as one distinct point, hence "found 1".
    const DeadData cases[] = {
        {"scenes/Gameplay.json", R"("_neededValue": {"useValue": true, "_value": 400})",
         R"("_neededValue": {"useValue": true, "_value": 0})",
         "component Demo_MoneyCollector, field _neededValue: a price must be above 0, found 0"},
        {"config/Stats.json", R"("_amount": 150)", R"("_amount": -150)",
         "component StatUpgradeSystem, field _upgrades[0]._upgrades[1]._price._amount: must be from 0 to "
         "1000000000, found -150"},
        {"config/Stats.json", R"({"_resource": {"asset": "Money"}, "_amount": 400})", R"({"_amount": 400})",
         "field _upgrades[0]._upgrades[2]._price._resource: a step after the first needs a resource"},
        {"scenes/Gameplay.json", R"("anchors": [[-1.2, 0, -5.0], [-4.6, 0, -3.2], [-4.6, 0, 0.9]])",
         R"("anchors": [[-1.2, 0, -5.0], [-1.2, 0, -5.0]])",
         "component BezierPath, field anchors: a path needs at least two distinct points, found 1"},
        {"scenes/Gameplay.json", R"("_distanceBetweenActors": 1.3)", R"("_distanceBetweenActors": 0)",
         "component Queue_ShieldGiver, field _distanceBetweenActors: must be above 0 and at most 1000, found "
         "0"},
        {"prefabs/ExchangeTable.json", R"("_maxBrokenShield": 4)", R"("_maxBrokenShield": -1)",
         "component ExchangeTable, field _maxBrokenShield: must be from 0 to 10000, found -1"},
        {"prefabs/ExchangeTable.json", R"({"capacity": 4,)", R"({"capacity": -4,)",
         "field _upgrades[0].capacity: must be from 0 to 10000, found -4"},
        {"prefabs/AssistantTaker.json", R"("_capacity": 4)", R"("_capacity": -1)",
         "component Worker_BrokenShieldCollector, field _capacity: must be from 0 to 10000, found -1"},
        {"scenes/Gameplay.json", R"("size": [2.4, 2, 2.0])", R"("size": [2.4, 0, 2.0])",
         "component BoxCollider, field size: a trigger needs room inside: every side of its size must be "
         "above "
         "0, found [2.4, 0, 2]"},
        {"scenes/Gameplay.json", R"("_maxSize": 80)", R"("_maxSize": 0)",
         "component ShieldObjectPool, field _maxSize: must be from 1 to 100000, found 0"},
        {"scenes/Gameplay.json", R"("_stringValue": "Worker_Cashier")", R"("_stringValue": "Worker_Casheir")",
         "component SimpleTrigger, field _stringValue: no type is named 'Worker_Casheir'"},
        {"config/Physics.json", R"("ignoredCollisions": [])",
         R"("ignoredCollisions": [{"a": "Default", "b": "Cars"}])",
         "component PhysicsSettings, field ignoredCollisions[0].b: no layer is named 'Cars'"},
        {"config/Playables.json", R"("Key": "car_hit", "Value": {"prefab": "prefabs/fx_car_hit.json"})",
         R"("Key": "car_hit", "Value": null)", "field _entries[2].Value: the playable 'car_hit' needs a template"},
        {"prefabs/Policeman.json", R"("_valuePerMoneyObject": 5)", R"("_valuePerMoneyObject": -5)",
         "component Actor_ShieldReceiver, field _valuePerMoneyObject: must be from 0 to 1000000, found -5"},
        {"scenes/Gameplay.json", R"("_spawnCount": 4)", R"("_spawnCount": -1)",
         "component Spawner_Policeman, field _spawnCount: must be from 0 to 1000, found -1"},
    };
    for (const DeadData& c : cases) {
        // Undoes the case before, so exactly one value is wrong at a time and the exit code can't
        // come from an earlier one.
        Restore();
        Replace(c.file, c.from, c.to);
        Outcome check = Run("check-assets");
        EXPECT_EQ(check.exitCode, 1) << c.to << "\n" << check.output;
        // The error has to name the file that holds the bad value, so a fault in a prefab isn't
        // put down to the scene that uses it.
        EXPECT_NE(check.output.find(c.file + ": "), std::string::npos) << c.to << "\n" << check.output;
        EXPECT_NE(check.output.find(c.expected), std::string::npos) << c.expected << "\n" << check.output;
        // A run with that data refuses to start rather than play a station that never moves.
        Outcome run = RunScene("scenes/Gameplay.json");
        // Whatever file was changed, the gameplay scene is the one started, so these cases also
        // need every changed prefab and config to be read when it loads.
        EXPECT_EQ(run.exitCode, 1) << c.to << "\n" << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.expected << "\n" << run.output;
    }
}

// The counterpart of the cases above: the same three fields that are errors when negative are set
// to 0 here. That must bring a warning with its reason, and an exit code of 0.
TEST_F(DataFileHardeningTest, ValuesThatMayBeMeantAreWarnedAboutAndStillLoad) {
    Replace("config/Stats.json", R"("_amount": 150)", R"("_amount": 0)");
    Replace("prefabs/AssistantTaker.json", R"("_capacity": 4)", R"("_capacity": 0)");
    Replace("scenes/Gameplay.json", R"("_spawnCount": 4)", R"("_spawnCount": 0)");
    Outcome check = Run("check-assets");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    for (const char* expected :
         {"[warning] config/Stats.json: object 'StatUpgradeSystem', component StatUpgradeSystem, field "
          "_upgrades[0]._upgrades[1]._price._amount: this step costs nothing",
          "[warning] prefabs/AssistantTaker.json: object 'AssistantTaker', component "
          "Worker_BrokenShieldCollector, "
          "field _capacity: a carrier of capacity 0 takes no shields until its capacity is set",
          "component Spawner_Policeman, field _spawnCount: with a count of 0 no policeman ever comes"})
        EXPECT_NE(check.output.find(expected), std::string::npos) << expected << "\n" << check.output;
}

TEST_F(DataFileHardeningTest, EveryErrorTheCheckPrintsMakesItFail) {
    // Mistakes in an animation state machine were once only logged: the check printed them and then
    // called the files valid.
    Replace("config/Characters.json", R"("defaultState": "Idle")", R"("defaultState": "Idel")");
    // The first match is the second transition of 'Idle', which is why the error below points to
    // states[0].transitions[1]. Both misspelt names must be reported, not just the first.
    Replace("config/Characters.json", R"({"to": "Walk",)", R"({"to": "Wlak",)");
    Outcome check = Run("check-assets");
    EXPECT_EQ(check.exitCode, 1) << check.output;
    // The success line must be missing too: a failing exit code under a message that the files are
    // valid would mislead whoever reads the output.
    EXPECT_EQ(check.output.find("are valid"), std::string::npos) << check.output;
    for (const char* expected :
         {"config/Characters.json: object 'CharacterAnimator', component RuntimeAnimatorController, field "
          "layers[0].defaultState: layer 'Base' has no state 'Idel'",
          "field layers[0].states[0].transitions[1].to: state 'Idle' has a transition to unknown state "
          "'Wlak'"})
        EXPECT_NE(check.output.find(expected), std::string::npos) << expected << "\n" << check.output;
    Outcome run = RunScene("scenes/Gameplay.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
}

TEST_F(DataFileHardeningTest, ARequiredReferenceLeftEmptyIsADataErrorOfTheFileThatLeftItEmpty) {
    // A pool without its template, a policeman without his receiving half (in his prefab), and a pad
    // whose instance blanks the key its progress is saved under.
    Replace("scenes/Gameplay.json", R"("_pooledObject": {"prefab": "prefabs/Shield.json"},)", "");
    // The comma goes with the field, so the file stays valid JSON and the missing reference is its
    // only fault.
    Replace("prefabs/Policeman.json", R"("_receiverActor": {"ref": ""},)", "");
    Replace("scenes/Gameplay.json", R"({"_databaseKey": "pad_cashier"})", R"({"_databaseKey": ""})");
    const char* expected[] = {
        "scenes/Gameplay.json: object 'Pools', component ShieldObjectPool, field _pooledObject: is required "
        "and "
        "is empty",
        "prefabs/Policeman.json: object 'Policeman', component Policeman, field _receiverActor: is required "
        "and "
        "is empty",
        "scenes/Gameplay.json: object 'Station/Hires/Cashier/Pad', component ResourceCollectorSaveHandler, "
        "field "
        "_databaseKey: is required and is empty"};
    // The three faults sit in two files and are checked together. Each expected text begins with
    // the file to blame: the policeman's is his prefab, the pad's is the scene, because the
    // instance there overrides the key.
    Outcome check = Run("check-assets");
    EXPECT_EQ(check.exitCode, 1) << check.output;
    for (const char* e : expected)
        EXPECT_NE(check.output.find(e), std::string::npos) << e << "\n" << check.output;
    // A run of the scene refuses to start on the same errors.
    Outcome run = RunScene("scenes/Gameplay.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The same full texts are looked for as in the check, so the load must report all three errors
    // too, with the same file and object.
    for (const char* e : expected)
        EXPECT_NE(run.output.find(e), std::string::npos) << e << "\n" << run.output;
}

}  // namespace
