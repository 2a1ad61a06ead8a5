/*
 * Checks the JSON reader against the nlohmann library: accepted text must give an equal document
 * with members in their written order, and refused text must give no document but a reason.
 * Duplicate keys and nesting depth are tried on both sides of the point where the handling
 * changes.
 */
#include "platform/storage/JsonDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::ParseJsonDocument;

TEST(JsonDocument, ReadsWhatTheLibraryReadsKeepingMemberOrder) {
    const std::string text =
        R"({"b": 1, "a": [true, null, 2.5, "x", {"z": -3, "y": 18446744073709551615}], "c": {}})";
    auto doc = ParseJsonDocument(text);
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, nlohmann::ordered_json::parse(text));
    // The text is compared too, to pin member order and numbers. 18446744073709551615 is 2^64 - 1,
    // which fits an unsigned 64-bit integer but neither a signed one nor, exactly, a double.
    EXPECT_EQ(doc->dump(), R"({"b":1,"a":[true,null,2.5,"x",{"z":-3,"y":18446744073709551615}],"c":{}})");
}

TEST(JsonDocument, ADuplicateKeyKeepsItsFirstPlaceAndItsLastValue) {
    // Small and large objects take different paths.
    for (int extra : {0, 40}) {
        std::string text = R"({"a": 1, "b": 2)";
        for (int i = 0; i < extra; ++i) text += ", \"k" + std::to_string(i) + "\": 0";
        text += R"(, "a": 3})";
        auto doc = ParseJsonDocument(text);
        ASSERT_TRUE(doc);
        // The repeated "a" adds no member: 2 without extras, 42 with 40 of them.
        EXPECT_EQ(doc->size(), 2u + extra);
        EXPECT_EQ(doc->begin().key(), "a");
        EXPECT_EQ((*doc)["a"], 3);
        EXPECT_EQ(*doc, nlohmann::ordered_json::parse(text));
    }
}

TEST(JsonDocument, RefusesWhatCannotBeReadWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"truncated", R"({"a": [1, 2)", "parse error"},
        {"garbage", "\x01\x02", "parse error"},
        {"empty", "", "parse error"},
        {"number overflow", R"({"a": 1e400})", "number overflow"},
        {"trailing text", R"({"a": 1} x)", "parse error"},
        {"too deep", std::string(201, '[') + std::string(201, ']'), "deeper than 200"},
        {"far too deep", "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
         "deeper than 200"},
    };
    // 1e400 is valid JSON but beyond the largest double, about 1.8e308. The 100000 brackets must
    // be turned down by the depth limit before recursion could exhaust the stack.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJsonDocument(c.text, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // The limit itself is allowed: 200 levels parse, while the 201 above do not.
    EXPECT_TRUE(ParseJsonDocument(std::string(200, '[') + std::string(200, ']')));
}

}  // namespace
