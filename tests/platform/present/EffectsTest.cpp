/*
 * Exercises particle playback, trail points, materials shared between renderers, and text markup
 * in a headless world. The tests build objects in code or from JSON text, move time on with Frames
 * and Seconds, and then read the components' own state, so nothing has to be drawn. The markup
 * table calls the parser directly, while the label tests check that a component keeps its runs in
 * step with its text, colour and rich-text setting. Field names and limits in the JSON are under
 * test as well, because the text goes through the ordinary scene and asset loaders.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PresentFixture.h"
#include "platform/reflect/SceneData.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLabel.h"
#include "platform/render/TrailRenderer.h"

using namespace platform;

namespace {

class EffectsTest : public PresentTest {};

TEST_F(EffectsTest, ParticlesStopAfterTheirDurationUnlessLooping) {
    SceneObject& o = Make("Burst");
    // Switched off before the component is added, so that the duration is in place before
    // activation starts the effect and the first play can be counted from SetActive below.
    o.SetActive(false);
    auto& burst = o.AddComponent<ParticleSystem>();
    burst.SetDuration(0.5f);
    auto& smoke = Make("Smoke").AddComponent<ParticleSystem>();
    smoke.SetLoop(true);
    smoke.SetDuration(0.5f);

    EXPECT_FALSE(burst.IsPlaying());
    o.SetActive(true);  // play on awake, at every activation
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_EQ(burst.PlayCount(), 1u);
    // 0.4 s lies inside the 0.5 s duration and 0.4 + 0.2 = 0.6 s lies past it, so a frame of
    // rounding either way changes nothing. The playback time must then rest at the duration
    // itself, not at the 0.6 s that has passed.
    Seconds(0.4);
    EXPECT_TRUE(burst.IsPlaying());
    Seconds(0.2);
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_FLOAT_EQ(burst.PlaybackTime(), 0.5f);
    EXPECT_TRUE(smoke.IsPlaying());

    burst.Play();
    EXPECT_TRUE(burst.IsPlaying()) << "playing again starts over";
    EXPECT_EQ(burst.PlayCount(), 2u);
    burst.Stop();
    smoke.Stop();
    EXPECT_FALSE(burst.IsPlaying());
    EXPECT_FALSE(smoke.IsPlaying());

    // The third play: the first activation and the explicit Play gave two, and the Stop in between
    // does not keep a new activation from starting the effect again.
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(burst.PlayCount(), 3u);
}

TEST_F(EffectsTest, PausedParticlesKeepTheirTime) {
    auto& p = Make().AddComponent<ParticleSystem>();
    p.SetDuration(1);
    // Half of the one-second duration runs, then two seconds pass while paused. If paused time
    // counted, the effect would be over. The tolerance of 0.02 s is a little more than one frame
    // at 60 frames a second.
    Seconds(0.5);
    p.Pause();
    Seconds(2);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsPaused());
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_NEAR(p.PlaybackTime(), 0.5f, 0.02f);
    EXPECT_EQ(p.PlayCount(), 1u) << "resuming is not a new burst";
}

TEST_F(EffectsTest, PlayAndStopReachChildEffectsAndSceneEventsCallThem) {
    // Flash does not play on awake, so nothing but its parent's Play can start it. Smoke would
    // play on awake but is inactive, so a play count of zero shows that the parent's call passed
    // it by.
    LoadScene(R"({"objects": [
        {"name": "Rifle", "components": [{"type": "ParticleSystem", "playOnAwake": false, "duration": 0.1}],
         "children": [{"name": "Flash", "components": [{"type": "ParticleSystem", "playOnAwake": false}]},
                      {"name": "Smoke", "active": false, "components": [{"type": "ParticleSystem"}]}]}]})");
    SceneObject* rifle = engine.FindObject("Rifle");
    ASSERT_TRUE(rifle);
    auto* root = rifle->GetComponent<ParticleSystem>();
    auto* flash = rifle->GetTransform().GetChild(0)->GetSceneObject().GetComponent<ParticleSystem>();
    auto* smoke = rifle->GetTransform().GetChild(1)->GetSceneObject().GetComponent<ParticleSystem>();
    EXPECT_FALSE(root->IsPlaying());

    // Looks the operations up by name in the registry, the way scene data names them, so the test
    // also fails if Play or Stop is no longer registered. The ASSERT guards the pointers used
    // next.
    const TypeInfo* type = TypeRegistry::Instance().TypeOf(*root);
    ASSERT_TRUE(type && type->FindOperation("Play") && type->FindOperation("Stop"));
    type->FindOperation("Play")->call(root, nullptr);
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_TRUE(flash->IsPlaying());
    EXPECT_EQ(smoke->PlayCount(), 0u) << "a switched-off child is not reached";
    root->Stop();
    EXPECT_FALSE(flash->IsPlaying());

    // On a switched-off object the effect still plays itself, and only itself.
    rifle->SetActive(false);
    root->Play();
    EXPECT_TRUE(root->IsPlaying());
    EXPECT_FALSE(flash->IsPlaying());
}

TEST_F(EffectsTest, TrailKeepsRecentPointsWhileEmittingAndForgetsThemOnClear) {
    SceneObject& car = Make("Car");
    auto& trail = car.AddComponent<TrailRenderer>();
    trail.SetTrailTime(0.25f);
    for (int i = 0; i < 30; ++i) {
        // The object moves before each frame because a trail that stands still adds no points. The
        // last of the 30 moves puts it at x = 29, which has to be the newest point, at the back.
        car.GetTransform().SetPosition({i * 1.0f, 0, 0});
        Frames(1);
    }
    // 0.25 s at 60 frames a second: the last 15 or 16 frames.
    EXPECT_GE(trail.Points().size(), 15u);
    EXPECT_LE(trail.Points().size(), 16u);
    EXPECT_EQ(trail.Points().back().position.x, 29);

    trail.SetEmitting(false);
    // Jumps while emission is off, then waits twice the trail time of 0.25 s, so that all the old
    // points age out and a point wrongly added at the jump would have to do so as well.
    car.GetTransform().SetPosition({100, 0, 0});
    Seconds(0.5);
    EXPECT_TRUE(trail.Points().empty()) << "not emitting, the trail fades away";

    trail.SetEmitting(true);
    // The first frame adds the point where the object stands and the second, at the same place,
    // adds none.
    Frames(2);
    EXPECT_EQ(trail.Points().size(), 1u) << "standing still adds no points";
    trail.Clear();
    EXPECT_TRUE(trail.Points().empty());
}

TEST_F(EffectsTest, RendererDrawsSharedMaterialUntilItTakesItsOwnCopy) {
    LoadAssets(R"({"assets": [{"type": "Material", "name": "Paint", "color": "#FF0000",
        "vectors": {"_Wind": [1, 2, 3, 4]}}]})");
    auto* paint = AssetDatabase::Instance().Find<Material>("Paint");
    ASSERT_TRUE(paint);
    // A property can be read by number or by name. A name the material does not hold gives a zero
    // vector instead of an error.
    const int wind = Shader::PropertyToID("_Wind");
    EXPECT_EQ(paint->GetVector(wind), Vec4(1, 2, 3, 4));
    EXPECT_EQ(paint->GetVector("_Missing"), Vec4(0));

    auto& a = Make("A").AddComponent<MeshRenderer>();
    auto& b = Make("B").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(paint);
    b.SetSharedMaterial(paint);
    EXPECT_EQ(a.DrawColor(), (Color{1, 0, 0, 1}));

    // The first GetMaterial call gives this renderer its own copy, and the second has to return
    // that same copy. If it copied the shared material again, the vector set here would be lost
    // before DrawMaterial is read.
    a.GetMaterial().SetVector(wind, {0, 0, 1, 0});
    a.GetMaterial().SetColor(Shader::PropertyToID("_Color"), Color{0, 1, 0, 1});
    EXPECT_EQ(a.DrawMaterial()->GetVector(wind), Vec4(0, 0, 1, 0));
    EXPECT_EQ(a.DrawColor(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(b.DrawMaterial(), paint) << "the other renderer keeps the shared material";
    EXPECT_EQ(paint->GetVector(wind), Vec4(1, 2, 3, 4));

    // The tint multiplies the material's colour channel by channel: (1, 0, 0, 1) times (0.5, 0.5,
    // 0.5, 1) is (0.5, 0, 0, 1).
    b.SetTint({0.5f, 0.5f, 0.5f, 1});
    EXPECT_EQ(b.DrawColor(), (Color{0.5f, 0, 0, 1}));
    a.SetEnabled(false);
    EXPECT_FALSE(a.IsEnabled());
}

// One row of the table: the raw text, the runs it must give as text, colour and bold flag, and the
// plain text, which equals the texts of the runs joined in order.
struct MarkupCase {
    const char* text;
    std::vector<TextRun> runs;
    const char* plain;
};

// A new run starts where the style changes, and an inner tag changes just its own part of the
// style. In the nested row, a is green, b adds bold and stays green, and c turns red but is still
// bold.
TEST_F(EffectsTest, TextMarkupBecomesRuns) {
    const Color white = Color::White();
    const Color red{1, 0, 0, 1};
    const Color green{0, 1, 0, 1};
    // 0x80 is 128, so the alpha is 128 / 255, about 0.502. Writing 0.5 would describe a different
    // colour.
    const Color halfBlue{0, 0, 1, 0x80 / 255.0f};
    const std::vector<MarkupCase> cases = {
        {"+5", {{"+5", white, false}}, "+5"},
        {"", {}, ""},
        {"<color=#FF0000>-5</color> coins", {{"-5", red, false}, {" coins", white, false}}, "-5 coins"},
        {"<b>LEVEL</b> <b>UP</b>",
         {{"LEVEL", white, true}, {" ", white, false}, {"UP", white, true}},
         "LEVEL UP"},
        // Nesting, quotes, names, case and alpha.
        {"<COLOR=\"#00FF00\">a<b>b<color=red>c</color></b></color>",
         {{"a", green, false}, {"b", green, true}, {"c", red, true}},
         "abc"},
        {"<color=#0000FF80>x</color>", {{"x", halfBlue, false}}, "x"},
        // An unclosed tag runs to the end.
        {"<b>bold to the end", {{"bold to the end", white, true}}, "bold to the end"},
        // What is not a tag we know stays text.
        {"a < b", {{"a < b", white, false}}, "a < b"},
        {"<i>x</i>", {{"<i>x</i>", white, false}}, "<i>x</i>"},
        {"</b>x", {{"</b>x", white, false}}, "</b>x"},
        {"<color=#GG0000>x</color>",
         {{"<color=#GG0000>x</color>", white, false}},
         "<color=#GG0000>x</color>"},
        {"1 <b>2", {{"1 ", white, false}, {"2", white, true}}, "1 2"},
        {"x <", {{"x <", white, false}}, "x <"},
    };
    for (const MarkupCase& c : cases) {
        std::vector<TextRun> runs;
        std::string plain;
        // White is passed as the base colour, which text outside a colour tag takes.
        ParseMarkup(c.text, white, runs, plain);
        EXPECT_EQ(runs, c.runs) << c.text;
        EXPECT_EQ(plain, c.plain) << c.text;
    }
}

TEST_F(EffectsTest, TextLabelAlphaIsIndependentOfItsColourAndRunsFollowChanges) {
    auto& label = Make("Label").AddComponent<TextLabel>();
    label.SetText("<b>+1</b>");
    ASSERT_EQ(label.Runs().size(), 1u);
    EXPECT_TRUE(label.Runs()[0].bold);
    EXPECT_EQ(label.PlainText(), "+1");

    label.SetAlpha(0.25f);
    label.SetColor({1, 1, 0, 1});
    EXPECT_FLOAT_EQ(label.Alpha(), 0.25f) << "a new colour does not undo a fade";
    EXPECT_EQ(label.Runs()[0].color, (Color{1, 1, 0, 1}))
        << "runs outside colour tags take the label's colour";
    // Out-of-range alpha is clamped: 4 becomes 1.
    label.SetAlpha(4);
    EXPECT_EQ(label.Alpha(), 1);

    // The tags come back as visible characters, so the label has to keep the raw string and not
    // just the parsed runs.
    label.SetRichText(false);
    EXPECT_EQ(label.PlainText(), "<b>+1</b>");
    label.SetText("-5");
    EXPECT_EQ(label.Runs()[0].text, "-5");
}

// The rim is set in data as a colour and a fraction of the font size; a rim wider than a quarter of
// the size would fill the letters in, and is refused with the field named.
TEST_F(EffectsTest, ALabelsOutlineComesFromDataAndOneTooWideIsRefused) {
    LoadScene(R"({"objects": [
        {"name": "Price", "components": [{"type": "TextLabel", "text": "25",
          "outlineColor": "#1B2A55", "outlineWidth": 0.12}]},
        {"name": "Plain", "components": [{"type": "TextLabel", "text": "SERVE"}]}]})");
    const TextLabel* price = engine.FindObject("Price")->GetComponent<TextLabel>();
    EXPECT_FLOAT_EQ(price->OutlineWidth(), 0.12f);
    EXPECT_EQ(price->OutlineColor(), *Color::FromHex("#1B2A55"));
    EXPECT_EQ(engine.FindObject("Plain")->GetComponent<TextLabel>()->OutlineWidth(), 0)
        << "no rim unless asked";

    // Built directly and not through LoadScene, because that helper fails the test on a data
    // error, and here an error is the expected result.
    std::vector<DataError> errors;
    engine.BeginScene("Wide", 0);
    SceneData::BuildSceneFromJson(Json::parse(R"({"objects": [{"name": "Wide", "components": [
        {"type": "TextLabel", "text": "x", "outlineWidth": 0.9}]}]})"),
                                  "wide.json", errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].ToString().find("outlineWidth"), std::string::npos) << errors[0].ToString();

    auto& label = Make("Set").AddComponent<TextLabel>();
    // Set from code, a bad width is corrected instead of refused: NaN becomes 0 and 3 is cut to
    // the limit of 0.25.
    label.SetOutlineWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(label.OutlineWidth(), 0);
    label.SetOutlineWidth(3);
    EXPECT_EQ(label.OutlineWidth(), 0.25f);
}

}  // namespace
