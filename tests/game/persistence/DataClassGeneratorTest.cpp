// The data-class generator's text, character for character: the type names it writes, the imports,
// and whole classes for the game database's records and for a sample with every kind of mark.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/persistence/DataClassGenerator.h"
#include "game/persistence/GameData.h"

namespace {

using namespace DataClassGenerator;
using FieldType = DataFieldType;

// A record in a namespace of its own, to show which fields' namespaces are imported.
struct GeneratorSampleInner {
    int value = 0;
    static void DescribeData(DataClassBuilder<GeneratorSampleInner>& t) {
        t.Field("value", &GeneratorSampleInner::value);
    }
};

// One field of each kind the generator treats differently.
class GeneratorSample {
public:
    // The marks decide what is written: GetAttribute gives a getter, SetAttribute a setter, and a
    // second argument of true asks for a change event as well. A plain SetAttribute gives a public
    // setter without an event. The order of the Field calls is the order of the properties in the
    // expected text, so moving one here means moving its block there.
    static void DescribeData(DataClassBuilder<GeneratorSample>& t) {
        t.Field("level", &GeneratorSample::level, GetAttribute{}, SetAttribute{Accessor::Private, true})
            .Field("speed", &GeneratorSample::speed, SetAttribute{})
            .Field("unmarked", &GeneratorSample::unmarked)
            .Field("names", &GeneratorSample::names, GetAttribute{}, SetAttribute{Accessor::Public, true})
            .Field("tables", &GeneratorSample::tables, GetAttribute{})
            .Field("counts", &GeneratorSample::counts, GetAttribute{});
    }

private:
    int level = 0;
    float speed = 0;
    GeneratorSampleInner unmarked;
    std::string names;
    // An array of dictionaries here and a dictionary of arrays below. The two nestings put the
    // brackets in different places: Dictionary<string, int>[] against Dictionary<string, long[]>.
    std::vector<std::map<std::string, int>> tables;
    std::map<std::string, std::vector<int64_t>> counts;
};

// Has a field but no marks, so nothing of it may show up in the generated class.
struct GeneratorEmpty {
    bool flag = false;
    static void DescribeData(DataClassBuilder<GeneratorEmpty>& t) { t.Field("flag", &GeneratorEmpty::flag); }
};

// Registers the sample records in the registry the generator reads, then offers two ways in: Type
// describes a C++ type for the naming functions, and Generate writes the whole class of a record
// found by its registered name.
class DataClassGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameTypes(platform::TypeRegistry::Instance());
        // SetUp runs before each test while the registry is shared through Instance(), so the same
        // records are registered repeatedly within one run and a repeat has to be harmless. The
        // namespace given here is the one the nested dictionary test expects last.
        registry.Register<GeneratorSampleInner>("GeneratorSampleInner")
            .Namespace("Samples.Inner")
            .ValueType();
        registry.Register<GeneratorSample>("GeneratorSample");
        registry.Register<GeneratorEmpty>("GeneratorEmpty");
    }
    template <class T>
    FieldType Type() const {
        return DataFieldTypeOf<T>::Get(registry);
    }
    // Uses EXPECT because the fatal ASSERT macros return without a value and cannot be used in a
    // function that returns one. The test therefore goes on after an unknown name, and the empty
    // string keeps the null pointer from being dereferenced.
    std::string Generate(const char* name) const {
        const DataClassInfo* type = registry.Find(name);
        EXPECT_NE(type, nullptr) << name;
        return type ? GenerateClass(*type, registry) : std::string();
    }
    DataClassRegistry& registry = DataClassRegistry::Instance();
};

TEST_F(DataClassGeneratorTest, PascalCaseUpperCasesTheFirstCharacterOnly) {
    // The empty string must come back empty instead of having its first character read. An
    // underscore has no upper case, and the letter after it is left alone, so _x stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"a", "A"}, {"resourceData", "ResourceData"}, {"Already", "Already"}, {"_x", "_x"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(ToPascalCase(in), out) << in;
}

TEST_F(DataClassGeneratorTest, TypeNamesUseTheShortNamesOfBuiltInsAndSpellOutGenericsAndArrays) {
    // int8_t and char are distinct types in C++, so each needs its own entry: sbyte and char. The
    // container cases check that cleaning goes down into the arguments, since the inner int has to
    // come out as int and not as Int32, and that an array's brackets follow the complete element
    // name.
    const std::pair<FieldType, std::string> cases[] = {
        {Type<bool>(), "bool"},
        {Type<uint8_t>(), "byte"},
        {Type<int8_t>(), "sbyte"},
        {Type<char>(), "char"},
        {Type<int16_t>(), "short"},
        {Type<uint16_t>(), "UInt16"},  // no short name in the table: its own name
        {Type<int>(), "int"},
        {Type<uint32_t>(), "uint"},
        {Type<int64_t>(), "long"},
        {Type<uint64_t>(), "ulong"},
        {Type<float>(), "float"},
        {Type<double>(), "double"},
        {Type<std::string>(), "string"},
        {Type<std::map<std::string, int>>(), "Dictionary<string, int>"},
        {Type<std::vector<std::map<std::string, int>>>(), "Dictionary<string, int>[]"},
        {Type<std::map<std::string, std::vector<int>>>(), "Dictionary<string, int[]>"},
        {Type<std::optional<float>>(), "Nullable<float>"},
        {Type<ResourceData>(), "ResourceData"},
        {Type<StatUpgradeData>(), "StatUpgradeData"},
    };
    for (const auto& [type, name] : cases) EXPECT_EQ(CleanTypeName(type), name) << type.name;
    // Only the argument count that .NET appends to a generic type's name is dropped here. The
    // arguments are not written and the short names are not applied, which is why int is still
    // Int32.
    EXPECT_EQ(GetNameWithoutGenericArity(Type<std::map<std::string, int>>()), "Dictionary");
    EXPECT_EQ(GetNameWithoutGenericArity(Type<int>()), "Int32");
}

TEST_F(DataClassGeneratorTest, NamespacesComeTypeFirstThenEachArgumentDepthFirst) {
    using Nested = std::map<std::string, std::map<int, GeneratorSampleInner>>;
    // Traced through the type: the outer dictionary gives System.Collections.Generic and its
    // string key System; the inner dictionary then gives System.Collections.Generic again, its int
    // key System, and its value Samples.Inner. Repeats are kept in this list; the generated
    // imports below name each namespace once.
    EXPECT_EQ(GetNamespaces(Type<Nested>()),
              (std::vector<std::string>{"System.Collections.Generic", "System", "System.Collections.Generic",
                                        "System", "Samples.Inner"}));
    // A type without a namespace yields one empty entry, not an empty list. The generator has to
    // leave that entry out, or the class would begin with an import of nothing.
    EXPECT_EQ(GetNamespaces(Type<GameData>()), std::vector<std::string>{""});
}

TEST_F(DataClassGeneratorTest, TheGameDatabaseRecordsGetReadOnlyProperties) {
    // Line ends are part of the expected text and are mixed. A property followed by another closes
    // with a bare \n, while the last one closes with \r\n; imports taken from field types end in
    // \n, and the JSON import ends in \r\n. The trailing spaces after the class name and the
    // opening brace count too. Both field types have an empty namespace, so the JSON import stands
    // alone.
    EXPECT_EQ(Generate("GameData"),
              "using Newtonsoft.Json;\r\n"
              "\r\n"
              "public partial class GameData \r\n"
              "{ \r\n"
              "    \r\n"
              "    [JsonIgnore]\r\n"
              "    public ResourceData ResourceData\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return resourceData;\r\n"
              "        }\r\n"
              "    }\n"
              "\r\n"
              "    [JsonIgnore]\r\n"
              "    public StatUpgradeData StatUpgradeData\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return statUpgradeData;\r\n"
              "        }\r\n"
              "    }\r\n"
              "}\r\n");
    // The single field is a dictionary from string to int, which yields
    // System.Collections.Generic, System and System. Each is imported once, in order of first
    // appearance, ahead of the JSON import.
    EXPECT_EQ(Generate("ResourceData"),
              "using System.Collections.Generic;\n"
              "using System;\n"
              "using Newtonsoft.Json;\r\n"
              "\r\n"
              "public partial class ResourceData \r\n"
              "{ \r\n"
              "    \r\n"
              "    [JsonIgnore]\r\n"
              "    public Dictionary<string, int> Resources\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return resources;\r\n"
              "        }\r\n"
              "    }\r\n"
              "}\r\n");
    // Only the class line of this record is compared, not its properties.
    EXPECT_NE(Generate("StatUpgradeData").find("public partial class StatUpgradeData \r\n"),
              std::string::npos);
}

TEST_F(DataClassGeneratorTest, EveryKindOfMarkWritesItsPartAndUnmarkedFieldsWriteNothing) {
    // System leads the imports here because the first marked field, level, is an int; in
    // ResourceData the dictionary came first and the order was the reverse. The generated setters
    // return early when the value is unchanged, so OnLevelChanged is raised only for a real
    // change, and only after the field holds the new value that it passes on.
    EXPECT_EQ(Generate("GeneratorSample"),
              // The unmarked field's namespace (Samples.Inner) is not imported.
              "using System;\n"
              "using System.Collections.Generic;\n"
              "using Newtonsoft.Json;\r\n"
              "\r\n"
              "public partial class GeneratorSample \r\n"
              "{ \r\n"
              "    \r\n"
              // A value with a getter and a private, observable setter.
              "    public event Action<int> OnLevelChanged;\r\n"
              "    [JsonIgnore]\r\n"
              "    public int Level\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return level;\r\n"
              "        }\r\n"
              "        private set\r\n"
              "        {\r\n"
              "            if (level == value) return;\r\n"
              "            level = value;\r\n"
              "            OnLevelChanged?.Invoke(level);\r\n"
              "        }\r\n"
              "    }\n"
              // A value with a public setter alone.
              "\r\n"
              "    [JsonIgnore]\r\n"
              "    public float Speed\r\n"
              "    {\r\n"
              "        set\r\n"
              "        {\r\n"
              "            if (speed == value) return;\r\n"
              "            speed = value;\r\n"
              "        }\r\n"
              "    }\n"
              // Text is shared by reference: its setter mark has no effect.
              "\r\n"
              "    [JsonIgnore]\r\n"
              "    public string Names\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return names;\r\n"
              "        }\r\n"
              "    }\n"
              "\r\n"
              "    [JsonIgnore]\r\n"
              "    public Dictionary<string, int>[] Tables\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return tables;\r\n"
              "        }\r\n"
              "    }\n"
              "\r\n"
              "    [JsonIgnore]\r\n"
              "    public Dictionary<string, long[]> Counts\r\n"
              "    {\r\n"
              "        get\r\n"
              "        {\r\n"
              "            return counts;\r\n"
              "        }\r\n"
              "    }\r\n"
              "}\r\n");
}

TEST_F(DataClassGeneratorTest, ARecordWithoutMarkedFieldsGetsTheJsonImportAndAnEmptyBody) {
    // The bool field would bring in System if it were marked. The indented blank line after the
    // opening brace is written even when no property follows.
    EXPECT_EQ(Generate("GeneratorEmpty"),
              "using Newtonsoft.Json;\r\n\r\npublic partial class GeneratorEmpty \r\n{ \r\n    \r\n}\r\n");
}

}  // namespace
