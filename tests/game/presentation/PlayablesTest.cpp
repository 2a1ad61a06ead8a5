// The concrete playables (floating text, one-shot effect, audio, particles), the audio manager and
// the money text.
#include "PresentationTestSupport.h"
#include "game/demo/Demo_TextOnMoneyCollect.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PlayableAudio.h"
#include "game/presentation/PlayablePooledEffect.h"
#include "game/presentation/PlayablePooledParticleSystem.h"
#include "game/presentation/PlayableTextFadeAway.h"
#include "game/stacks/Demo_MoneyObject.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"

namespace presentation_test {
namespace {

using spdlog::level::err;

// Plays the concrete playables through pooled copies and checks what reaches the label, the null
// mixer, the haptics counter and the particle system. Derived classes set the protected fields,
// and SetUp registers them as components before any template is built. Templates are put together
// on inactive objects, handed to MakeManager, and then used through their ids. The audio manager
// and the money text are tested here too, the latter with a fake receiver whose events the test
// raises itself.
class TestText final : public PlayableTextFadeAway {
public:
    static void Describe(platform::TypeBuilder<TestText>& t) { t.Base<PlayableTextFadeAway>(); }
    void Configure(float duration, float maxAlpha) {
        _text.Reset(GetComponent<platform::TextLabel>());
        _duration = duration;
        _maxAlpha = maxAlpha;
    }
};

class TestEffect final : public PlayablePooledEffect {
public:
    static void Describe(platform::TypeBuilder<TestEffect>& t) { t.Base<PlayablePooledEffect>(); }
    // A null clip and no haptic give an effect that plays without any sound or tap, as the silent
    // template needs.
    void Configure(platform::AudioClip* clip, bool haptic) {
        _clip.Reset(clip);
        _haptic = haptic;
    }
};

class TestAudioManager final : public AudioManager {};

// Stands for a stack that receives money notes with a flight.
class FakeReceiver final : public platform::Behaviour, public IDelayedObjectReceiver<Demo_MoneyObject> {
public:
    // The test raises the complete event by hand, so a note can land without a stack or a flight
    // to simulate.
    platform::Event<Demo_MoneyObject*> begin, complete;
    platform::Event<Demo_MoneyObject*>& OnObjectReceiveBegin() override { return begin; }
    platform::Event<Demo_MoneyObject*>& OnObjectReceiveComplete() override { return complete; }
};

class TestMoneyText final : public Demo_TextOnMoneyCollect {
public:
    // Has to be called before the object is activated if the id is to be in place from the start.
    void Configure(std::string id) { _playableTextObjectId = std::move(id); }
};

class PlayablesTest : public PresentationWorld {
protected:
    void SetUp() override {
        PresentationWorld::SetUp();
        auto& r = platform::TypeRegistry::Instance();
        r.Component<TestText>("PresentationTest_Text");
        r.Component<TestEffect>("PresentationTest_Effect");
        r.Component<FakeReceiver>("PresentationTest_FakeReceiver");
        r.Component<TestMoneyText>("PresentationTest_MoneyText");
        // The null mixer and the haptics counter are shared by the whole process. Records left by
        // an earlier test would break the exact counts the tests compare.
        platform::Audio::Null().Clear();
        platform::Haptics::Clear();
    }

    // The name is also what the mixer records, so tests recognise a play by this string.
    platform::AudioClip& Clip(const std::string& name) {
        return platform::AssetDatabase::Instance().Add<platform::AudioClip>(name);
    }

    // A floating-text template under the "fade_text" id.
    TestText& MakeTextTemplate(float duration, float maxAlpha) {
        platform::SceneObject& o = Make("Text");
        // Stays inactive after it is built, so the template itself does not run. Only its pooled
        // copies do.
        o.SetActive(false);
        // The label has to be there before Configure, which looks it up on the same object.
        o.AddComponent<platform::TextLabel>();
        auto& text = o.AddComponent<TestText>();
        text.Configure(duration, maxAlpha);
        return text;
    }

    // Returns a copy of the records so far. Plays made later need a new call.
    static std::vector<platform::NullMixer::Record> Plays() { return platform::Audio::Null().Plays().All(); }
};

TEST_F(PlayablesTest, AFloatingTextRisesAndFadesOverItsDuration) {
    MakeManager({Entry("fade_text", MakeTextTemplate(0.8f, 1))});
    auto* text = PlayableManager::GetPool("fade_text")->GetObject<PlayableTextFadeAway>();
    ASSERT_TRUE(text);
    text->GetTransform().SetPosition(Vec3(0, 7, 0));  // where it was left last time: Play moves it
    text->Play(Vec3(1, 2, 3), "+" + std::to_string(5), platform::Color{1, 0.8f, 0, 1});
    platform::TextLabel& label = *text->Text();
    EXPECT_EQ(label.Text(), "+5");
    EXPECT_EQ(label.GetColor(), (platform::Color{1, 0.8f, 0, 1}));
    EXPECT_FLOAT_EQ(label.Alpha(), 1);

    // Halfway through the 0.8 second duration the text has risen half of its one unit, from y 2 to
    // 2.5. The alpha bounds are wide, so they only require that the fade is under way and do not
    // fix its curve.
    Seconds(0.4);
    EXPECT_NEAR(text->GetTransform().Position().y, 2.5f, 0.03f) << "linear rise by default";
    EXPECT_GT(label.Alpha(), 0.05f);
    EXPECT_LT(label.Alpha(), 0.95f);
    // At 0.85 seconds the rise and the fade are over. The object goes back only after 1 second, so
    // for a moment it is active but invisible.
    Seconds(0.45);
    EXPECT_TRUE(Near(text->GetTransform().Position(), Vec3(1, 3, 3)));
    EXPECT_FLOAT_EQ(label.Alpha(), 0);
    EXPECT_TRUE(text->GetSceneObject().ActiveSelf()) << "its lifetime (1 s) is not over yet";
}

TEST_F(PlayablesTest, ATextTakenAgainShowsAtFullAlphaAndIsNotMovedByItsLastRise) {
    MakeManager({Entry("fade_text", MakeTextTemplate(2, 0.9f))});  // fades longer than it lives
    auto pool = PlayableManager::GetPool("fade_text");
    auto* text = pool->GetObject<PlayableTextFadeAway>();
    ASSERT_TRUE(text);
    text->Play(Vec3(0.0f), "+1");
    // The lifetime of 1 second ends before the 2 second fade, so the text goes back halfway
    // through its animation, partly faded and still rising.
    Seconds(1.1);
    ASSERT_FALSE(text->GetSceneObject().ActiveSelf());

    auto* again = pool->GetObject<PlayableTextFadeAway>();
    ASSERT_EQ(again, text);
    // Taking the text out again restores the alpha to its maximum of 0.9, even before Play is
    // called.
    EXPECT_FLOAT_EQ(again->Text()->Alpha(), 0.9f);
    // A rise left over from the first hand-out would overwrite this position within the next
    // frames.
    again->GetTransform().SetPosition(Vec3(0, 10, 0));
    Frames(3);
    EXPECT_FLOAT_EQ(again->GetTransform().Position().y, 10) << "the earlier rise was stopped";
    EXPECT_FLOAT_EQ(again->Text()->Alpha(), 0.9f);
}

TEST_F(PlayablesTest, AnEffectPlaysItsClipOnceWithAHapticTapAndNeverByItself) {
    auto& pickup = Clip("pickup");
    platform::SceneObject& t = Make("Effect");
    t.SetActive(false);
    t.AddComponent<platform::AudioSource>().SetClip(&pickup);  // would play on every hand-out
    t.AddComponent<TestEffect>().Configure(&pickup, true);
    platform::SceneObject& silent = Make("SilentEffect");
    silent.SetActive(false);
    silent.AddComponent<TestEffect>().Configure(nullptr, false);  // its source is added for it
    MakeManager({Entry("fx_shield_pickup", *t.GetComponent<TestEffect>()),
                 Entry("silent", *silent.GetComponent<TestEffect>())});

    PlayableManager::PlayAtPosition("fx_shield_pickup", Vec3(1, 0, 0));
    PlayableManager::PlayAtPosition("silent", Vec3(0.0f));
    // Gives a source that plays on its own the time to do so before the records are read.
    Frames(2);
    auto plays = Plays();
    // One record covers three things: the effect played its clip, the source with the same clip
    // did not start by itself, and the silent effect played nothing.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "pickup");
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_EQ(platform::Haptics::Count(), 1u);
}

TEST_F(PlayablesTest, AnAudioPlayablePlaysItsSourcesClipAndAParticlePlayableItsCopysParticles) {
    auto& siren = Clip("siren");
    platform::SceneObject& a = Make("Audio");
    a.SetActive(false);
    auto& source = a.AddComponent<platform::AudioSource>();
    source.SetClip(&siren);
    // Keeps the source quiet on activation, so the single record below comes from the playable.
    source.SetPlayOnAwake(false);
    auto& audio = a.AddComponent<PlayableAudio>();

    platform::SceneObject& p = Make("Burst");
    p.SetActive(false);
    auto& particles = p.AddComponent<platform::ParticleSystem>();
    particles.SetPlayOnAwake(false);
    auto& burst = p.AddComponent<PlayablePooledParticleSystem>();
    burst.particles.Reset(&particles);
    MakeManager({Entry("siren", audio), Entry("car_hit", burst)});

    PlayableManager::PlayAtPosition("siren", Vec3(0.0f));
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "siren");
    // This playable starts the source itself, while the pooled effect above plays its clip as a
    // one-shot.
    EXPECT_FALSE(plays[0].oneShot);

    auto* copy = PlayableManager::GetPool("car_hit")->GetObject<PlayablePooledParticleSystem>();
    ASSERT_TRUE(copy);
    copy->Play();
    ASSERT_TRUE(copy->particles);
    EXPECT_EQ(&copy->particles->GetSceneObject(), &copy->GetSceneObject())
        << "the copy plays its own particles";
    EXPECT_TRUE(copy->particles->IsPlaying());
    // The template's own system has to stay idle. If the copy still referred to it, the burst
    // would play on the template.
    EXPECT_FALSE(particles.IsPlaying());
}

TEST_F(PlayablesTest, TheAudioManagerPlaysNamedClipsAtTheirVolumeAndReportsUnknownNames) {
    platform::SceneObject& o = Make("Audio");
    o.SetActive(false);
    auto& manager = o.AddComponent<TestAudioManager>();
    // Two entries share a name on purpose. They differ in clip and volume, so the records show
    // which one was used.
    manager.audioClips = {{"coin", platform::Ref<platform::AudioClip>(&Clip("coin")), 0.3f},
                          {"coin", platform::Ref<platform::AudioClip>(&Clip("coin2")), 0.9f}};
    // The clip list is filled in while the object is inactive, so it is complete when the manager
    // becomes active and can be found through Instance.
    o.SetActive(true);
    EXPECT_EQ(AudioManager::Instance(), &manager);

    manager.PlayAudio("coin");
    manager.PlayAudio("coin");  // one-shots overlap
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    for (auto& play : plays) {
        EXPECT_EQ(play.clip, "coin") << "the first entry of that name";
        EXPECT_FLOAT_EQ(play.volume, 0.3f);
        EXPECT_TRUE(play.oneShot);
    }

    manager.PlayAudio("Coin");
    EXPECT_EQ(log.Count(err, "AUDIO NOT FOUND!"), 1) << "names are case-sensitive";

    manager.muteAll = true;
    // Muting is checked before the name is looked up. Neither call adds a record or a log line, so
    // the counts stay at 2 plays and 1 error.
    manager.PlayAudio("coin");
    manager.PlayAudio("nothing");
    EXPECT_EQ(log.Count(err, "AUDIO NOT FOUND!"), 1) << "muted, not even a missing name is reported";
    EXPECT_EQ(Plays().size(), 2u);
}

TEST_F(PlayablesTest, TheMoneyTextShowsEachLandedNotesSignedValueAboveIt) {
    MakeManager({Entry("money_text", MakeTextTemplate(1, 1))});
    platform::SceneObject& pile = Make("Pile");
    // Activated only once the receiver and the text id are both in place.
    pile.SetActive(false);
    auto& receiver = pile.AddComponent<FakeReceiver>();
    pile.AddComponent<TestMoneyText>().Configure("money_text");
    pile.SetActive(true);

    struct Case {
        int value;
        const char* text;
    };
    // Zero counts as a gain and gets a plus sign. A negative value already brings its own sign, so
    // -5 shows as "-5" and not "+-5".
    for (Case c : {Case{5, "+5"}, Case{-5, "-5"}, Case{0, "+0"}}) {
        SCOPED_TRACE(c.text);
        platform::SceneObject& n = Make("Note");
        n.GetTransform().SetPosition(Vec3(2, 0, 1));
        auto& note = n.AddComponent<Demo_MoneyObject>();
        note.SetValue(c.value);
        // The note is at (2, 0, 1) when it lands, so its text has to appear at (2, 1, 1).
        receiver.complete.Invoke(&note);
        std::vector<PlayableTextFadeAway*> texts;
        engine.FindAll(texts, false);
        ASSERT_FALSE(texts.empty());
        // No time passes between the rounds, so the earlier texts are still out. The newest one is
        // expected at the end of the list.
        PlayableTextFadeAway* shown = texts.back();
        EXPECT_EQ(shown->Text()->Text(), c.text);
        EXPECT_TRUE(Near(shown->GetTransform().Position(), Vec3(2, 1, 1)))
            << "the default offset is one unit up";
    }

    pile.SetActive(false);
    platform::SceneObject& n = Make("Late");
    auto& late = n.AddComponent<Demo_MoneyObject>();
    // All three texts are still out, so one more request would have to create a fourth object. An
    // unchanged total therefore shows that no text was asked for.
    const auto before = Inner("money_text")->CountAll();
    receiver.complete.Invoke(&late);
    EXPECT_EQ(Inner("money_text")->CountAll(), before) << "disabled, it no longer listens";
}

}  // namespace
}  // namespace presentation_test
