// The renderer's CPU side: generated meshes, text layout and overlay shapes (no GL needed).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/gl/Font.h"
#include "platform/render/gl/Meshes.h"
#include "platform/render/gl/Overlay.h"

using namespace platform;
using namespace platform::gl;

// Every primitive is a closed, convex surface (the plane and quad: one flat face) whose triangles
// face outwards and agree with their normals, so culling and lighting treat all of them alike.
TEST(Meshes, EveryPrimitiveFacesOutwardsAndIsClosed) {
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const MeshKind kind = static_cast<MeshKind>(k);
        const std::vector<MeshVertex> mesh = BuildMesh(kind);
        ASSERT_FALSE(mesh.empty());
        ASSERT_EQ(mesh.size() % 3, 0u);
        const bool flat = kind == MeshKind::Plane || kind == MeshKind::Quad;
        Vec3 areaSum{0};
        for (size_t i = 0; i < mesh.size(); i += 3) {
            const Vec3 a = mesh[i].position, b = mesh[i + 1].position, c = mesh[i + 2].position;
            const Vec3 face = glm::cross(b - a, c - a);
            areaSum += face;
            for (int v = 0; v < 3; ++v)
                EXPECT_GT(glm::dot(face, mesh[i + v].normal), 0) << "mesh " << k << " tri " << i / 3;
            if (!flat) {
                EXPECT_GT(glm::dot(face, a + b + c), 0) << "mesh " << k << " tri " << i / 3;
            }
        }
        if (!flat) {
            EXPECT_LT(glm::length(areaSum), 1e-3f) << "mesh " << k << " has a hole";
        }
    }
}

TEST(Meshes, NamesPickTheirShapesAndUnknownOnesAreCubes) {
    EXPECT_EQ(MeshKindFromName("capsule"), MeshKind::Capsule);
    EXPECT_EQ(MeshKindFromName("bevelledBox"), MeshKind::BevelledBox);
    EXPECT_EQ(MeshKindFromName("box"), MeshKind::Cube);
    EXPECT_EQ(MeshKindFromName("teapot"), MeshKind::Cube);
}

TEST(Text, MalformedUtf8ReadsAsQuestionMarksWithoutRunningOver) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xA9", {0xE9}},        // é
        {"\xE2\x82\xAC", {0x20AC}},  // €
        {"\xC3", {'?'}},             // cut short at the end
        {"\xE2\x82", {'?', '?'}},    // cut short: each stray byte on its own
        {"\xC3(", {'?', '('}},       // a continuation byte missing
        {"\xFF"
         "a",
         {'?', 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(Text, LongTextWrapsAndShrinksIntoItsBox) {
    Fonts fonts;
    ASSERT_TRUE(fonts.Load()) << "fonts-dejavu-core is needed";
    std::vector<PlacedGlyph> glyphs;
    const std::vector<TextRun> runs{{"Upgrade the exchange table to ", Color::White(), false},
                                    {"LEVEL 3", {1, 0.8f, 0.2f, 1}, true}};
    const TextBox box{200, 60, 40, TextAlign::Left};
    const float size = LayoutText(fonts, runs, box, glyphs);
    EXPECT_LT(size, 40) << "shrunk to fit";
    ASSERT_FALSE(glyphs.empty());
    float lowest = 1e9f, highest = -1e9f;
    for (const PlacedGlyph& g : glyphs) {
        EXPECT_GE(g.x0, -0.5f);
        EXPECT_LE(g.x1, box.width + 0.5f);
        EXPECT_GE(g.y0, -0.5f);
        EXPECT_LE(g.y1, box.height + 0.5f);
        lowest = std::min(lowest, g.y0);
        highest = std::max(highest, g.y1);
    }
    EXPECT_GT(highest - lowest, size) << "more than one line";
    EXPECT_TRUE(glyphs.back().bold) << "the markup's weight reaches the glyphs";
    // Every non-space character is placed: nothing was cut off.
    EXPECT_EQ(glyphs.size(), std::string("Upgradetheexchangetabletolevel3").size() + 0u);
}

// The rim is eight copies of every glyph around it, ahead of the glyphs (drawn first, so under them),
// in the rim's colour faded with the glyph; no width, or a clear colour, adds nothing.
TEST(Text, AnOutlineRingsEveryGlyphAndComesFirst) {
    const PlacedGlyph a{0, 0, 10, 20, 0, 0, 1, 1, {1, 1, 1, 0.5f}, false};
    const PlacedGlyph b{12, 0, 22, 20, 0, 0, 1, 1, {1, 0, 0, 1}, true};
    for (const auto& [width, color] : {std::pair{0.0f, Color::White()}, std::pair{2.0f, Color{0, 0, 0, 0}}}) {
        std::vector<PlacedGlyph> glyphs{a, b};
        AddOutline(glyphs, width, color);
        EXPECT_EQ(glyphs.size(), 2u);
    }
    std::vector<PlacedGlyph> glyphs{a, b};
    const Color rim{0.1f, 0.1f, 0.3f, 0.8f};
    AddOutline(glyphs, 2, rim);
    ASSERT_EQ(glyphs.size(), 18u);
    EXPECT_EQ(glyphs[16].x0, a.x0) << "the glyphs themselves come last, unmoved";
    EXPECT_EQ(glyphs[17].x0, b.x0);
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (int k = 0; k < 8; ++k) {
        const PlacedGlyph& r = glyphs[k * 2];
        EXPECT_NEAR(r.x1 - r.x0, a.x1 - a.x0, 1e-4f) << "a copy keeps the glyph's size";
        EXPECT_NEAR(std::hypot(r.x0 - a.x0, r.y0 - a.y0), 2, 1e-3f) << "moved the width away";
        EXPECT_NEAR(r.color.a, rim.a * a.color.a, 1e-5f);
        EXPECT_EQ(r.color.b, rim.b);
        EXPECT_EQ(glyphs[k * 2 + 1].bold, true) << "a bold glyph's rim is bold too";
        left = std::min(left, r.x0), right = std::max(right, r.x0);
        low = std::min(low, r.y0), high = std::max(high, r.y0);
    }
    EXPECT_NEAR(left, -2, 1e-4f);
    EXPECT_NEAR(right, 2, 1e-4f);
    EXPECT_NEAR(low, -2, 1e-4f);
    EXPECT_NEAR(high, 2, 1e-4f);
}

// Sprite names pick the overlay's shapes; a resource's icon is named "icon_" and what it shows.
TEST(OverlayShapes, SpriteNamesAndIconNamesPickTheirShape) {
    const struct {
        const char* sprite;
        OverlayShape shape;
    } cases[] = {
        {"", OverlayShape::Rect},
        {"coin", OverlayShape::Coin},
        {"icon_money", OverlayShape::Coin},
        {"icon_coin", OverlayShape::Coin},
        {"icon_circle", OverlayShape::Circle},
        {"icon_xp", OverlayShape::Rounded},
        {"icon_", OverlayShape::Rect},
        {"panel", OverlayShape::Rounded},
        {"money_icon", OverlayShape::Rounded},
        {"gear", OverlayShape::Gear},
        {"icon_car", OverlayShape::Car},
        {"icon_shield", OverlayShape::Shield},
        {"icon_speed", OverlayShape::Bolt},
        {"icon_music", OverlayShape::Note},
        {"icon_sound", OverlayShape::Speaker},
        {"icon_vibration", OverlayShape::Vibrate},
    };
    for (const auto& c : cases) EXPECT_EQ(ShapeForSprite(c.sprite), c.shape) << c.sprite;
}
