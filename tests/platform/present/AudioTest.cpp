/*
 * Checks audio sources, the mixer's levels, haptic taps and the log that keeps recent records.
 * Plays go to a null mixer, which records the clip, source, volume, channel and one-shot flag, and
 * the tests read those records back with Recent, where 0 is the newest. Audio levels, the time
 * scale and the haptic backend are global, so a test that changes one puts it back at the end.
 */
#include <gtest/gtest.h>

#include "PresentFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Time.h"
#include "support/AllocationCounting.h"

using namespace platform;

namespace {

// Switches play-at-start off in its creation hook, as pooled effects do.
class Silencer : public Behaviour {
public:
    void Awake() override { GetComponent<AudioSource>()->SetPlayOnAwake(false); }
};

class AudioTest : public PresentTest {
protected:
    AudioClip* coin = nullptr;
    AudioClip* music = nullptr;
    void SetUp() override {
        PresentTest::SetUp();
        // The clips get a name and a length and no sound data. The lengths, 0.5 s and 2 s, decide
        // how long a source counts as playing.
        coin = &AssetDatabase::Instance().Add<AudioClip>("coin");
        coin->SetLength(0.5f);
        music = &AssetDatabase::Instance().Add<AudioClip>("music");
        music->SetLength(2);
    }
    const NullMixer& Mixer() { return Audio::Null(); }
};

TEST_F(AudioTest, NullMixerRecordsPlaysWithTheirVolumes) {
    SceneObject& o = Make("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(music);
    source.SetVolume(0.5f);
    source.Play();
    source.PlayOneShot(coin, 0.5f);
    source.SetMute(true);
    source.PlayOneShot(coin);
    source.PlayOneShot(nullptr);  // nothing to play

    // Three of the four calls are recorded: the muted one counts as a play at volume 0, while the
    // null clip leaves no record.
    ASSERT_EQ(Mixer().Plays().Total(), 3u);
    const auto& first = Mixer().Plays().Recent(2);
    EXPECT_EQ(first.clip, "music");
    EXPECT_EQ(first.source, "Speaker");
    EXPECT_FLOAT_EQ(first.volume, 0.5f);
    EXPECT_FALSE(first.oneShot);
    EXPECT_EQ(Mixer().Plays().Recent(1).clip, "coin");
    EXPECT_FLOAT_EQ(Mixer().Plays().Recent(1).volume, 0.25f) << "one-shots scale the source's volume";
    EXPECT_TRUE(Mixer().Plays().Recent(1).oneShot);
    EXPECT_EQ(Mixer().Plays().Recent(0).volume, 0) << "a muted source plays silence";
    EXPECT_EQ(first.channel, AudioChannel::Effects) << "a source plays on the effects unless told";

    // Volume is clamped to 1, which is also the volume the play on the music channel records
    // below.
    source.SetVolume(3);
    EXPECT_EQ(source.Volume(), 1);

    // The player's levels are the mixer's business: the source's own volume is played as it is.
    source.SetMute(false);
    source.SetChannel(AudioChannel::Music);
    Audio::SetLevels({.effects = 1, .music = 0});
    source.Play();
    EXPECT_EQ(Mixer().Plays().Recent().channel, AudioChannel::Music);
    EXPECT_FLOAT_EQ(Mixer().Plays().Recent().volume, 1);
    EXPECT_EQ(Audio::Levels().Of(AudioChannel::Music), 0.f);
    // Muting leaves the stored levels alone: `effects` reads 1 after clamping, while Of, which
    // takes the mute into account, gives 0.
    Audio::SetLevels({.effects = 2, .music = NAN, .muted = true});
    EXPECT_EQ(Audio::Levels().effects, 1.f) << "levels are clamped";
    EXPECT_EQ(Audio::Levels().music, 0.f) << "a NaN level is silence";
    EXPECT_EQ(Audio::Levels().Of(AudioChannel::Effects), 0.f) << "muted, every channel is silent";
    Audio::SetLevels({});
}

TEST_F(AudioTest, NullMixerKeepsTheLastPlaysAndAllocatesNothingOnceItsRingIsFull) {
    if (!testing_support::kCountsAllocations) GTEST_SKIP() << "allocations are not counted in this build";
    // Names past the short-string room, so a record that copied them would allocate.
    AudioClip& cash = AssetDatabase::Instance().Add<AudioClip>("sfx_cash_register_long_name");
    auto& source = Make("Counter speaker with a long name").AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    // 200 plays go well past the 64 records the log keeps, so whatever it allocates while filling
    // up has happened before counting starts.
    for (int i = 0; i < 200; ++i) source.PlayOneShot(i % 2 ? &cash : coin);
    long allocations = 0;
    {
        const testing_support::AllocationScope scope;
        for (int i = 0; i < 1000; ++i) source.PlayOneShot(i % 2 ? &cash : coin);
        // The count is taken inside the scope and checked outside it, so that the test's own
        // expectations do not add to it.
        allocations = scope.Count();
    }
    EXPECT_EQ(allocations, 0);
    // 200 + 1000 plays. The last index, 999, is odd, so the newest record is the cash clip and the
    // one before it the coin.
    EXPECT_EQ(Mixer().Plays().Total(), 1200u);
    EXPECT_EQ(Mixer().Plays().Size(), 64u);
    EXPECT_EQ(Mixer().Plays().Recent(0).clip, "sfx_cash_register_long_name");
    EXPECT_EQ(Mixer().Plays().Recent(1).clip, "coin");
    EXPECT_EQ(Mixer().Plays().Recent(0).source, "Counter speaker with a long name");
}

TEST_F(AudioTest, PlayingLastsTheClipsLengthInRealTimeUnlessLooping) {
    auto& source = Make().AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(music);
    Time::SetTimeScale(0.25f);  // slow motion does not stretch sounds
    source.Play();
    // The clip lasts 2 s: it is still playing after 1.5 s and over after 2.1 s. Were it measured
    // in game time at a scale of 0.25, only about 0.5 s would have passed and it would still be
    // playing.
    Seconds(1.5);
    EXPECT_TRUE(source.IsPlaying());
    Seconds(0.6);
    EXPECT_FALSE(source.IsPlaying());
    Time::SetTimeScale(1);

    source.SetLoop(true);
    source.Play();
    Seconds(5);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    // The first play ran out by itself, and that is not counted as a stop.
    EXPECT_EQ(Mixer().StopCount(), 1u);

    source.SetClip(nullptr);
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "without a clip nothing plays";
}

TEST_F(AudioTest, PlayOnAwakeWaitsUntilTheObjectsCreationHooksRan) {
    SceneObject& quiet = Make("Quiet");
    // Deactivated before its components are added, so that the source and the Silencer come to
    // life together further down. The Silencer is added second, so the source must not decide to
    // play before the Silencer's hook has run.
    quiet.SetActive(false);
    quiet.AddComponent<AudioSource>().SetClip(coin);
    quiet.AddComponent<Silencer>();
    SceneObject& loud = Make("Loud");
    loud.SetActive(false);
    auto& source = loud.AddComponent<AudioSource>();
    source.SetClip(coin);

    quiet.SetActive(true);
    loud.SetActive(true);
    EXPECT_EQ(Mixer().Plays().Total(), 0u) << "nothing plays during the activation itself";
    Frames(1);
    ASSERT_EQ(Mixer().Plays().Total(), 1u);
    EXPECT_EQ(Mixer().Plays().Recent().source, "Loud");
    EXPECT_TRUE(source.IsPlaying());

    loud.SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "deactivating stops the sound";
    // On and off again within one frame: the pending play has to be dropped.
    loud.SetActive(true);
    loud.SetActive(false);
    Frames(1);
    EXPECT_EQ(Mixer().Plays().Total(), 1u) << "an object gone again before the frame plays nothing";
}

TEST_F(AudioTest, HapticTapsAreCountedUnlessSwitchedOff) {
    int felt = 0;
    Haptics::SetBackend([&](HapticKind) { ++felt; });
    Haptics::LightTap();
    Frames(1);
    Haptics::LightTap();
    EXPECT_EQ(Haptics::Count(), 2u);
    // The first tap was made in frame 0; one frame has passed since, so the newest is stamped 1.
    EXPECT_EQ(Haptics::Recent().Recent().frame, 1u);
    EXPECT_EQ(felt, 2);
    Haptics::SetEnabled(false);
    Haptics::LightTap();
    EXPECT_EQ(Haptics::Count(), 2u);
    // The backend holds a reference to the local `felt`, so it must be removed before the test
    // returns.
    Haptics::SetBackend(nullptr);
}

TEST(RecentLogTest, KeepsTheNewestAndCountsAll) {
    RecentLog<int> log(3);
    // With room for 3, adding 1 to 5 drops 1 and 2. Recent counts back from the newest, so
    // Recent(2) is 3, while All lists the oldest first.
    for (int i = 1; i <= 5; ++i) log.Add(i);
    EXPECT_EQ(log.Total(), 5u);
    EXPECT_EQ(log.Size(), 3u);
    EXPECT_EQ(log.Recent(0), 5);
    EXPECT_EQ(log.Recent(2), 3);
    EXPECT_EQ(log.All(), (std::vector<int>{3, 4, 5}));
}

}  // namespace
