// `shieldstation generate-data-class TYPE`: the generated text on standard output for a record type,
// a refusal with the list of record types for anything else.
#include <gtest/gtest.h>

#include <sstream>

#include "app/App.h"
#include "app/CommandLine.h"
#include "game/persistence/DataClassGenerator.h"

namespace {

TEST(GenerateDataClassCommand, PrintsTheGeneratedClassOfARecordType) {
    const app::CommandLine line = app::ParseCommandLine({"generate-data-class", "GameData"});
    ASSERT_EQ(line.command, app::CommandLine::Command::GenerateDataClass);
    EXPECT_EQ(line.dataClassType, "GameData");

    std::ostringstream out, err;
    EXPECT_EQ(app::GenerateDataClass(line.dataClassType, out, err), 0);
    const DataClassInfo* gameData = DataClassRegistry::Instance().Find("GameData");
    ASSERT_NE(gameData, nullptr);
    EXPECT_EQ(out.str(), DataClassGenerator::GenerateClass(*gameData));
    EXPECT_NE(out.str().find("public partial class GameData \r\n"), std::string::npos);
    EXPECT_EQ(err.str(), "");
}

TEST(GenerateDataClassCommand, ANameThatIsNoSavedRecordIsRefused) {
    for (const char* name : {"NoSuchRecord", "SaveManager", ""}) {
        SCOPED_TRACE(name);
        std::ostringstream out, err;
        EXPECT_EQ(app::GenerateDataClass(name, out, err), app::kRefusedExitCode);
        EXPECT_EQ(out.str(), "") << "nothing half-generated on standard output";
        EXPECT_NE(err.str().find(name), std::string::npos);
        EXPECT_NE(err.str().find("GameData"), std::string::npos) << "the message lists the record types";
    }
    // Without a type the command line itself refuses.
    const app::CommandLine line = app::ParseCommandLine({"generate-data-class"});
    EXPECT_EQ(line.command, app::CommandLine::Command::Exit);
    EXPECT_NE(line.exitCode, 0);
}

}  // namespace
