// Hostile and broken data files: each must end as data errors that say what is wrong, never as a
// crash, a hang or an exhausted memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/reflect/AssetDatabase.h"
#include "platform/reflect/DataFile.h"
#include "platform/reflect/EngineTypes.h"
#include "platform/reflect/Project.h"
#include "platform/reflect/SceneData.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/LogCapture.h"
#include "support/InMemoryDataFiles.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Registered in SetUp as 0 and 1, so a 1 in the data loads and a 7 is refused.
enum class Level { Low, High };

// An array element with both kinds of rule: elements of one array may not share a Key unless it is
// empty, and Size has to be from 0 to 100.
struct Slot {
    std::string Key;
    int Size = 0;
    static void Describe(TypeBuilder<Slot>& t) {
        t.Field("Key", &Slot::Key, Unique).Field("Size", &Slot::Size, FieldRange{0, 100});
    }
};

// A record that holds more of itself: how deep a value goes is up to the data.
struct Branch {
    // The vector names Branch while Branch is still incomplete, which std::vector allows since
    // C++17.
    std::vector<Branch> more;
    static void Describe(TypeBuilder<Branch>& t) { t.Field("more", &Branch::more); }
};

// Gives the tests one field for each kind of value they push past its limit. _count has a range of
// its own while _plain has none, so _plain shows the limit of int itself. Data and error messages
// use the names given in Describe, with the underscore, not the C++ member names.
class Limited : public Behaviour {
public:
    int count = 0;
    int plain = 0;
    int64_t wide = 0;
    uint8_t tiny = 0;
    float weight = 0;
    Level level = Level::Low;
    std::string id;
    std::vector<Slot> slots;
    Branch branch;
    Ref<SceneObject> templ;
    static void Describe(TypeBuilder<Limited>& t) {
        t.Field("_count", &Limited::count, FieldRange{0, 100})
            .Field("_plain", &Limited::plain)
            .Field("_wide", &Limited::wide)
            .Field("_tiny", &Limited::tiny)
            .Field("_weight", &Limited::weight)
            .Field("_level", &Limited::level)
            .Field("_id", &Limited::id, Unique)
            .Field("_slots", &Limited::slots)
            .Field("_branch", &Limited::branch)
            .Field("_template", &Limited::templ);
    }
};

// An asset whose id has to be unique among all the assets loaded, even when they come from
// different files.
class Tagged : public Asset {
public:
    std::string id;
    static void Describe(TypeBuilder<Tagged>& t) { t.Field("_id", &Tagged::id, Unique); }
};

// Makes one chain of objects, each the single child of the one before. A level costs two levels of
// JSON, an object and an array, on top of two for the document. So Nested(60) is 122 deep, which
// passes the document limit of 128 and meets the object limit of 48, while Nested(20000) is
// stopped by the document limit.
std::string Nested(int levels) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return s + "]}";
}

// The value is pasted in as raw JSON, so a caller can write numbers that fit no C++ type, and a
// string value would have to bring its own quotes.
std::string OneField(const std::string& field, const std::string& value) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Limited", ")" + field + R"(": )" + value +
           "}]}]}";
}

class DataFileLimitsTest : public testing_support::TestWorld {
protected:
    std::map<std::string, std::string> files;  // the data files of the test, by the name data uses
    // Has to stay below the map it is constructed from, because members are built in the order
    // they are declared.
    testsupport::InMemoryDataFiles reader{files};

    void SetUp() override {
        auto& r = TypeRegistry::Instance();
        RegisterEngineTypes(r);
        r.Record<Slot>("Slot");
        r.Record<Branch>("Branch");
        r.Component<Limited>("Limited");
        r.Asset<Tagged>("Tagged");
        r.Enum<Level>("Level", {{"Low", 0}, {"High", 1}});
        // The asset database is shared by the whole process, so it is emptied before and after
        // each test to keep the unique ids of one from clashing with those of another.
        AssetDatabase::Instance().Clear();
    }
    void TearDown() override {
        AssetDatabase::Instance().Clear();
    }

    // Builds the scene file `name` as a scene load does; returns every error as text.
    std::vector<std::string> Load(const std::string& name) {
        std::vector<DataError> errors;
        Scene& scene = engine.BeginScene("Test", 0);
        bool ok = SceneData::BuildScene(name, errors);
        // These tests judge just the errors, and a failed build can leave part of a tree, so
        // whatever was built is destroyed before the load is finished.
        for (SceneObject* root : scene.Roots()) engine.DestroyImmediate(*root);
        engine.FinishSceneLoad(scene);
        std::vector<std::string> text;
        for (auto& e : errors) text.push_back(e.ToString());
        // The result and the error list must agree in each load. A failure without an error, or an
        // error beside a success, fails the test that called this.
        EXPECT_EQ(ok, errors.empty());
        return text;
    }
    // The text is stored under one fixed name, replacing the scene before it, which is why
    // expected messages start with scenes/s.json.
    std::vector<std::string> LoadText(const std::string& sceneText) {
        files["scenes/s.json"] = sceneText;
        return Load("scenes/s.json");
    }
};

std::string Joined(const std::vector<std::string>& errors) {
    std::string all;
    for (auto& e : errors) all += e + "\n";
    return all;
}

struct BadScene {
    const char* what;
    std::string text;
    std::string expected;  // a part of the one error
};

// Many of the numbers are the first ones that no longer fit: 2147483648 is one past the largest
// 32-bit int, 9223372036854775808 one past the largest int64_t, and 256 one past a byte. 1e300
// still fits a double but not a float, while 1e400 fits neither. Some are written with a decimal
// point or an exponent too, because such numbers are read as floating point and have to be checked
// before they are converted.
TEST_F(DataFileLimitsTest, BadScenesAreOneClearErrorEach) {
    const std::vector<BadScene> cases = {
        {"deep document", Nested(20000), "scenes/s.json: nested deeper than 128 levels"},
        {"deep objects", Nested(60), "objects are nested more than 48 levels deep"},
        {"huge number", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "scenes/s.json: a number is out of range"},
        {"huge negative number", R"({"objects": [{"name": "A", "scale": [-1e400, 1, 1]}]})",
         "a number is out of range"},
        {"not JSON", R"({"objects": [)", "not valid JSON"},
        {"float too big for a float", OneField("_weight", "1e300"),
         "field _weight: expected a number that fits a float, found 1e+300"},
        {"int too big for an int", OneField("_plain", "2147483648"),
         "field _plain: expected an integer that fits"},
        {"int too big as a float", OneField("_plain", "2147483648.0"), "expected an integer that fits"},
        {"int64 just past its end", OneField("_wide", "9223372036854775808"),
         "expected an integer that fits"},
        {"int64 past its end as a float", OneField("_wide", "9.3e18"), "expected an integer that fits"},
        {"huge integer", OneField("_plain", "99999999999999999999999"), "expected an integer that fits"},
        {"byte too big", OneField("_tiny", "256"), "field _tiny: expected an integer that fits"},
        {"below a range", OneField("_count", "-1"), "field _count: must be from 0 to 100, found -1"},
        {"above a range", OneField("_count", "2e9"), "field _count: must be from 0 to 100, found 2000000000"},
        {"range inside an array",
         OneField("_slots", R"([{"Key": "a", "Size": 5}, {"Key": "b", "Size": 500}])"),
         "field _slots[1].Size: must be from 0 to 100, found 500"},
        {"enum number that is no enumerator", OneField("_level", "7"),
         "field _level: expected one of Low, High"},
        {"duplicate keys in an array", OneField("_slots", R"([{"Key": "a"}, {"Key": "b"}, {"Key": "a"}])"),
         "field _slots: [2] and [0] have the same Key 'a'; each needs its own"},
        {"duplicate ids in a file",
         R"({"objects": [{"name": "A", "components": [{"type": "Limited", "_id": "t1"}]},
                         {"name": "B", "children": [{"name": "C", "components": [{"type": "Limited", "_id": "t1"}]}]}]})",
         "object 'B/C', component Limited, field _id: 't1' is also the _id of object 'A'"},
    };
    for (const BadScene& c : cases) {
        auto errors = LoadText(c.text);
        // The count matters as much as the text: a problem reported again at each outer level, or
        // a second error caused by the first, fails here. The ASSERT also guards errors[0] and
        // ends the test at the first row that fails it.
        ASSERT_EQ(errors.size(), 1u) << c.what << "\n" << Joined(errors);
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.what << ": " << errors[0];
    }
}

TEST_F(DataFileLimitsTest, ValuesWithinTheLimitsLoad) {
    // The edges of each limit are values like any other.
    EXPECT_TRUE(LoadText(Nested(48)).empty()) << Joined(LoadText(Nested(48)));
    EXPECT_TRUE(LoadText(OneField("_count", "100")).empty());
    EXPECT_TRUE(LoadText(OneField("_wide", "9223372036854775807")).empty());
    // The smallest int64_t has a magnitude one greater than the largest, so reading the digits as
    // a positive number first and negating it would overflow.
    EXPECT_TRUE(LoadText(OneField("_wide", "-9223372036854775808")).empty());
    // Written with a decimal point, but whole and within a byte, so an integer field takes it.
    EXPECT_TRUE(LoadText(OneField("_tiny", "255.0")).empty());
    EXPECT_TRUE(LoadText(OneField("_level", "1")).empty());
    EXPECT_TRUE(LoadText(OneField("_slots", R"([{"Key": ""}, {"Key": ""}])")).empty())
        << "unset keys are not compared";
}

TEST_F(DataFileLimitsTest, DeepValuesMadeInCodeAreBoundedToo) {
    // A parsed file cannot nest this deep; a document made in code (a tool, a copy) can.
    Json branch = Json::object();
    // Wraps the value from the inside out until it is 200 levels deep, past the limit of 64. In a
    // file, 64 levels would already take 128 levels of JSON, an object and an array for each, so
    // the document limit would step in first.
    for (int i = 0; i < 200; ++i) branch = Json{{"more", Json::array({branch})}};
    Json doc{
        {"objects",
         Json::array({Json{{"name", "A"},
                           {"components", Json::array({Json{{"type", "Limited"}, {"_branch", branch}}})}}})}};
    std::vector<DataError> errors;
    Scene& scene = engine.BeginScene("Test", 0);
    // The document goes in without being parsed from text, so the depth check on values is the one
    // that has to stop it.
    EXPECT_FALSE(SceneData::BuildSceneFromJson(doc, "code", errors));
    engine.FinishSceneLoad(scene);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("values are nested more than 64 levels deep"), std::string::npos)
        << errors[0].ToString();
}

// One set of prefab files and the chain its error must name. A chain starts and ends with the same
// file, which shows where the cycle closes.
struct Cycle {
    const char* what;
    std::map<std::string, std::string> prefabs;
    std::string chain;
    std::string otherChain = {};  // built from the other end, when a scene's instance starts there
};

TEST_F(DataFileLimitsTest, APrefabThatIncludesItselfIsAnErrorNamingTheChain) {
    // A field that names a prefab needs that prefab built too, just as a child instance does, so
    // these fields can close a cycle without any children.
    const std::string fieldToA =
        R"("components": [{"type": "Limited", "_template": {"prefab": "prefabs/a.json"}}])";
    const std::string fieldToB =
        R"("components": [{"type": "Limited", "_template": {"prefab": "prefabs/b.json"}}])";
    // The second case refers to ./prefabs/a.json but expects the chain to say prefabs/a.json. Both
    // spellings have to be taken as one file, or the return to it would not be recognised.
    const std::vector<Cycle> cases = {
        {"a child instance of itself",
         {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/a.json"}]})"}},
         "prefabs/a.json -> prefabs/a.json"},
        {"through another prefab",
         {{"prefabs/a.json", R"({"name": "A", "children": [{"prefab": "prefabs/b.json"}]})"},
          {"prefabs/b.json", R"({"name": "B", "children": [{"prefab": "./prefabs/a.json"}]})"}},
         "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
        {"a field naming its own prefab",
         {{"prefabs/a.json", R"({"name": "A", )" + fieldToA + "}"}},
         "prefabs/a.json -> prefabs/a.json"},
        {"fields naming each other",
         {{"prefabs/a.json", R"({"name": "A", )" + fieldToB + "}"},
          {"prefabs/b.json", R"({"name": "B", )" + fieldToA + "}"}},
         "prefabs/a.json -> prefabs/b.json -> prefabs/a.json",
         "prefabs/b.json -> prefabs/a.json -> prefabs/b.json"},
        {"a root built on itself through another",
         {{"prefabs/a.json", R"({"prefab": "prefabs/b.json"})"},
          {"prefabs/b.json", R"({"prefab": "prefabs/a.json"})"}},
         "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
        {"a root built on a prefab that holds it",
         {{"prefabs/a.json", R"({"prefab": "prefabs/b.json", "name": "A"})"},
          {"prefabs/b.json", R"({"name": "B", "children": [{"prefab": "prefabs/a.json"}]})"}},
         "prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
    };
    for (const Cycle& c : cases) {
        files = c.prefabs;
        // As a scene's field names it, and as the asset check builds each prefab file.
        for (const std::string& scene : {std::string(R"({"objects": [{"name": "S", )") + fieldToA + "}]}",
                                         std::string(R"({"objects": [{"prefab": "prefabs/a.json"}]})")}) {
            auto errors = LoadText(scene);
            ASSERT_FALSE(errors.empty()) << c.what;
            std::string all = Joined(errors);
            // The same cycle can be met from more than one place, so further errors are allowed as
            // long as one of them names the chain.
            bool named = all.find("prefab include cycle: " + c.chain) != std::string::npos ||
                         (!c.otherChain.empty() &&
                          all.find("prefab include cycle: " + c.otherChain) != std::string::npos);
            EXPECT_TRUE(named) << c.what << "\n" << Joined(errors);
        }
        // Asked for on its own, without a scene around it, the prefab must give null and an error,
        // not a partly built object.
        std::vector<DataError> errors;
        EXPECT_EQ(SceneData::Prefab("prefabs/a.json", errors), nullptr) << c.what;
        EXPECT_FALSE(errors.empty()) << c.what;
    }
}

TEST_F(DataFileLimitsTest, AnInstanceMayNameItsOwnPrefabAsATemplate) {
    // Not a cycle: the template is built once the instance is complete (a spawner of its own kind).
    files["prefabs/a.json"] = R"({"name": "A", "components": [{"type": "Limited"}]})";
    // The reference is in the overrides of this instance. The prefab file has no _template of its
    // own, so building the template ends after one step. The same reference inside prefabs/a.json
    // would be the cycle tested above.
    auto errors = LoadText(R"({"objects": [{"prefab": "prefabs/a.json", "name": "I",
        "overrides": {"": {"Limited": {"_template": {"prefab": "prefabs/a.json"}}}}}]})");
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(DataFileLimitsTest, DuplicateAssetIdsNameBothAssets) {
    files["config/a.json"] = R"({"assets": [{"type": "Tagged", "name": "First", "_id": "money"}]})";
    files["config/b.json"] = R"({"assets": [{"type": "Tagged", "name": "Other", "_id": "xp"},
                                            {"type": "Tagged", "name": "Second", "_id": "money"}]})";
    std::vector<DataError> errors;
    // Both files go through one call, and the second one repeats an id of the first. The message
    // is compared whole because it must name the later asset with its file and the earlier one
    // with its file. The asset with the id xp shares it with no other and adds no error.
    EXPECT_FALSE(AssetDatabase::Instance().LoadFiles({"config/a.json", "config/b.json"}, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "config/b.json: object 'Second', component Tagged, field _id: 'money' is also the _id of asset "
              "'First' (config/a.json)");
}

TEST_F(DataFileLimitsTest, CopyingATreeDeeperThanAnyFileIsRefusedNotACrash) {
    Scene& scene = engine.BeginScene("Test", 0);
    engine.FinishSceneLoad(scene);
    SceneObject* root = &engine.NewObject("Root", nullptr);
    SceneObject* leaf = root;
    // Hangs each new object under the last, 2000 deep. A scene file could not give such a tree,
    // since it is refused beyond 48 levels.
    for (int i = 0; i < 2000; ++i) {
        SceneObject& next = engine.NewObject("n", &leaf->GetTransform());
        leaf = &next;
    }
    // Capturing starts once the tree is built, so the messages counted below come from the copy.
    testing_support::LogCapture log;
    SceneObject& copy = Instantiate(*root);
    EXPECT_EQ(copy.Name(), "Root");
    // Instantiate returns a reference, so a refused copy is still an object: it has the root's
    // name and no children. The error is logged once for the whole tree, not once for each level.
    EXPECT_EQ(copy.GetTransform().ChildCount(), 0u);
    EXPECT_EQ(log.Count(spdlog::level::err, "nested more than 48 levels"), 1);
}

// Files on disk: only regular files of a sane size are read.
class DataFileReadTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

TEST_F(DataFileReadTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    // Opening a named pipe for reading normally waits until something opens it for writing. A
    // reader that opened it before looking at the file type would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    { std::ofstream big(dir / "big.json"); }
    // Stretches the empty file to one byte past the limit without writing that much data.
    std::filesystem::resize_file(dir / "big.json", DataLimits::kMaxFileBytes + 1);
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(dir / "ok.json") << R"({"objects": []})";
    struct Case {
        std::filesystem::path path;
        const char* expected;
    };
    // /dev/zero never comes to an end, so reading it until end of file would use up the memory.
    // Its type, not its size, has to rule it out.
    for (const Case& c :
         {Case{dir / "fifo.json", "not a regular file"}, Case{"/dev/zero", "not a regular file"},
          Case{dir / "folder.json", "not a regular file"}, Case{dir / "big.json", "is larger than"},
          Case{dir / "missing.json", "cannot open file"}}) {
        // A fresh list for each path, so that the count of one belongs to this file alone.
        std::vector<DataError> errors;
        EXPECT_FALSE(SceneData::ReadDataFile(c.path, errors)) << c.path;
        ASSERT_EQ(errors.size(), 1u) << c.path;
        EXPECT_NE(errors[0].message.find(c.expected), std::string::npos) << errors[0].ToString();
    }
    // The counterpart to the refusals: an ordinary small file in the same folder is read.
    std::vector<DataError> errors;
    EXPECT_TRUE(SceneData::ReadDataFile(dir / "ok.json", errors));
}

}  // namespace
