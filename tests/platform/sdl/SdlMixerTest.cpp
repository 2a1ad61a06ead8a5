// Sound through SDL: the voices are listened to sample by sample, the clips read from real WAV files
// (the game's own among them), and the device is SDL's dummy one, so no sound card is needed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/present/PresentFixture.h"
#include "platform/sdl/SdlHaptics.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlMixer.h"
#include "support/LogCapture.h"

using namespace platform;

namespace {

// A clip whose samples all have the same value. What a voice adds to the mix can then be read from
// any output frame, and a sum shows which voices are in it.
std::shared_ptr<const ClipSamples> Constant(float value, size_t frames, int rate = 44100) {
    auto c = std::make_shared<ClipSamples>();
    c->samples.assign(frames, value);
    c->rate = rate;
    return c;
}

// Renders `frames` frames and returns the left channel, checking the right one is the same.
std::vector<float> Listen(VoiceMixer& mixer, int frames) {
    // Filled with 99, a value far outside the range of sound, so a frame that Render fails to
    // overwrite shows up in the checks.
    std::vector<float> stereo(2 * static_cast<size_t>(frames), 99.f);
    mixer.Render(stereo.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
        left[i] = stereo[2 * i];
    }
    return left;
}

// Counts the frames that are not exactly zero. For a constant clip that is the number of frames it
// was heard.
int Audible(const std::vector<float>& xs) {
    int n = 0;
    for (float x : xs) n += x != 0;
    return n;
}

const int kSourceA = 1, kSourceB = 2;  // only their addresses matter

TEST(VoiceMixerTest, AOneShotSoundsAtItsVolumeForItsLengthScaledByPitchAndRate) {
    struct Case {
        float pitch;
        int clipRate;
        int frames;  // heard at 44.1 kHz
    };
    // The expected length is 100 clip frames divided by the step, pitch * clipRate / 44100. In the
    // last case the step is 0.75 and 100 / 0.75 = 133.3, so the 134th frame, at position 99.75, is
    // still inside the clip.
    const Case cases[] = {
        {1, 44100, 100}, {2, 44100, 50}, {0.5f, 44100, 200}, {1, 22050, 200}, {1.5f, 22050, 134}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", clip at " << c.clipRate << " Hz");
        VoiceMixer mixer(44100);
        // The two flags at the end are loop and one-shot. A sample of 0.5 at volume 0.5 is heard
        // as 0.25.
        mixer.Start(Constant(0.5f, 100, c.clipRate), &kSourceA, 0.5f, c.pitch, false, true);
        const std::vector<float> heard = Listen(mixer, 512);
        EXPECT_EQ(Audible(heard), c.frames);
        EXPECT_FLOAT_EQ(heard[0], 0.25f);
        EXPECT_EQ(mixer.Sounding(), 0) << "over within the buffer";
    }
}

TEST(VoiceMixerTest, ALoopGoesOnUntilStoppedThenFadesWhileItsOneShotsPlayOut) {
    VoiceMixer mixer(44100);
    mixer.Start(Constant(0.5f, 10), &kSourceA, 1, 1, true, false);
    mixer.Start(Constant(0.25f, 2500), &kSourceA, 1, 1, false, true);
    EXPECT_EQ(Audible(Listen(mixer, 1000)), 1000);
    // Stop ends the source's own clip only. The one-shot was started for the same source and must
    // play to its end.
    mixer.Stop(&kSourceA);
    const std::vector<float> after = Listen(mixer, 1000);
    EXPECT_EQ(mixer.Sounding(), 1) << "the one-shot still sounds";
    EXPECT_LT(after[0], 0.75f) << "the loop fades rather than clicks";
    // Before the stop the sum was 0.5 + 0.25 = 0.75. The first frame after it lies just below, as
    // the loop has only begun to fade.
    EXPECT_GT(after[0], 0.5f);
    EXPECT_FLOAT_EQ(after[mixer.FadeFrames() + 1], 0.25f) << "then only the one-shot is left";
    // Of the one-shot's 2500 frames, 2000 went by in the two buffers above, which leaves 500.
    EXPECT_EQ(Audible(Listen(mixer, 1000)), 500);
    EXPECT_EQ(mixer.Sounding(), 0);

    // A source's own clip started again replaces the old one; another source is not touched.
    mixer.Start(Constant(0.1f, 10), &kSourceA, 1, 1, true, false);
    mixer.Start(Constant(0.2f, 10), &kSourceB, 1, 1, true, false);
    Listen(mixer, 10);
    mixer.Start(Constant(0.4f, 10), &kSourceA, 1, 1, true, false);
    const std::vector<float> replaced = Listen(mixer, 1000);
    // Read at the end of a long buffer, when the replaced clip has faded out: 0.4 from the new
    // clip and 0.2 from the other source.
    EXPECT_FLOAT_EQ(replaced.back(), 0.6f);
    EXPECT_EQ(mixer.Sounding(), 2);
    // So does silence: a muted play still ends what the source played.
    mixer.Start(Constant(0.4f, 10), &kSourceA, 0, 1, true, false);
    EXPECT_FLOAT_EQ(Listen(mixer, 1000).back(), 0.2f);
}

TEST(VoiceMixerTest, MutedNothingIsHeardButTimeGoesOn) {
    VoiceMixer mixer(44100);
    auto ramp = std::make_shared<ClipSamples>();
    // A ramp rather than a constant, so that the value heard tells the position in the clip: frame
    // i has the value i / 1000.
    for (int i = 0; i < 400; ++i) ramp->samples.push_back(static_cast<float>(i) / 1000);
    mixer.Start(ramp, &kSourceA, 1, 1, false, true);
    mixer.SetMuted(true);
    EXPECT_EQ(Audible(Listen(mixer, 200)), 0);
    EXPECT_EQ(mixer.Sounding(), 1);
    mixer.SetMuted(false);
    // 200 frames passed while muted, so the next one is frame 200 with the value 0.2. Had the clip
    // been held, this would be 0.
    EXPECT_FLOAT_EQ(Listen(mixer, 1)[0], 0.2f) << "the clip went on while muted";
}

TEST(VoiceMixerTest, AChannelsLevelActsOnItsVoicesAloneGlidingOverOneBuffer) {
    VoiceMixer mixer(44100);
    mixer.Start(Constant(0.5f, 10), &kSourceA, 1, 1, true, false, AudioChannel::Music);
    mixer.Start(Constant(0.25f, 10), &kSourceB, 1, 1, true, false, AudioChannel::Effects);
    EXPECT_FLOAT_EQ(Listen(mixer, 100).back(), 0.75f);

    // The new level is reached over the next buffer rendered, not at once, since a jump in level
    // is heard as a click.
    mixer.SetChannelGain(AudioChannel::Music, 0);
    const std::vector<float> gliding = Listen(mixer, 100);
    EXPECT_FLOAT_EQ(gliding.front(), 0.75f) << "no jump at the switch";
    // The music's 0.5 goes down over 100 frames, about 0.005 a frame, so the last frame may still
    // be a step away from 0.25.
    EXPECT_NEAR(gliding.back(), 0.25f, 0.01f);
    // The level may only fall on the way down; the small allowance is for float rounding.
    for (size_t i = 1; i < gliding.size(); ++i) EXPECT_LE(gliding[i], gliding[i - 1] + 1e-6f);
    EXPECT_FLOAT_EQ(Listen(mixer, 100).back(), 0.25f) << "the effects sound on without the music";
    EXPECT_EQ(mixer.Sounding(), 2) << "the music loop goes on, unheard";

    mixer.SetChannelGain(AudioChannel::Music, 1);
    // This buffer carries the glide back up; the full level is checked in the one after it.
    Listen(mixer, 100);
    EXPECT_FLOAT_EQ(Listen(mixer, 100).back(), 0.75f);
    // A NaN kept as a gain would turn every sample it is multiplied with into NaN.
    mixer.SetChannelGain(AudioChannel::Effects, NAN);
    EXPECT_EQ(mixer.ChannelGain(AudioChannel::Effects), 0.f) << "a NaN level is silence";
}

TEST(VoiceMixerTest, FullVoicesGiveWayOldestOneShotFirstAndTheSumIsLimited) {
    // Room for two voices only, so the third start below has to push one out.
    VoiceMixer mixer(44100, 2);
    mixer.Start(Constant(0.1f, 5000), &kSourceA, 1, 1, true, false);
    mixer.Start(Constant(0.2f, 5000), &kSourceA, 1, 1, false, true);
    mixer.Start(Constant(0.4f, 5000), &kSourceA, 1, 1, false, true);
    // 0.1 from the loop and 0.4 from the newer one-shot. Had the loop been dropped, the sum would
    // be 0.6.
    EXPECT_FLOAT_EQ(Listen(mixer, 10)[5], 0.5f) << "the older one-shot gave way, the loop stayed";
    EXPECT_EQ(mixer.Sounding(), 2);

    VoiceMixer loud(44100);
    for (int i = 0; i < 4; ++i) loud.Start(Constant(0.9f, 100), &kSourceA, 1, 1, false, true);
    // The sum is 4 * 0.9 - 0.9 = 2.7, limited to 1. The negative voice comes last to show that the
    // limit applies to the finished sum: limiting after each voice would give 1 - 0.9 = 0.1.
    loud.Start(Constant(-0.9f, 100), &kSourceB, 1, 1, false, true);
    EXPECT_FLOAT_EQ(Listen(loud, 10)[0], 1.f) << "clipped to full scale, never past it";

    VoiceMixer silent(44100);
    // Each start below is silent for a reason of its own: no clip, no volume, a pitch of zero, a
    // negative pitch, a NaN volume and a clip without samples. A pitch of zero would otherwise
    // hold a voice that never moves on.
    silent.Start(nullptr, &kSourceA, 1, 1, false, true);
    silent.Start(Constant(0.5f, 100), &kSourceA, 0, 1, false, true);
    silent.Start(Constant(0.5f, 100), &kSourceA, 1, 0, true, false);
    silent.Start(Constant(0.5f, 100), &kSourceA, 1, -1, false, true);
    silent.Start(Constant(0.5f, 100), &kSourceA, NAN, 1, false, true);
    silent.Start(std::make_shared<ClipSamples>(), &kSourceA, 1, 1, false, true);
    EXPECT_EQ(Audible(Listen(silent, 100)), 0);
    EXPECT_EQ(silent.Sounding(), 0) << "silent plays take no voice";
}

// ---- Files ---------------------------------------------------------------------------------------

void WriteWav(const std::filesystem::path& path, int rate, int channels, const std::vector<int16_t>& pcm) {
    // Writes a 16-bit PCM file with its header put together by hand. pcm holds the channels
    // interleaved, so its size is frames times channels. Numbers go out in the machine's own byte
    // order, which is the one WAV wants on a little-endian machine.
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    f.write("RIFF", 4);
    // The size of all that follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, and below it bytes per frame; the 2 is the size of one 16-bit sample.
    u32(static_cast<uint32_t>(rate * channels * 2));
    u16(static_cast<uint16_t>(channels * 2));
    u16(16);
    f.write("data", 4);
    u32(bytes);
    f.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

TEST(SdlClipTest, AWavIsReadAsMonoAtTheMixersRateAndBadFilesAreRefused) {
    testsupport::TempDir dir;
    // Stereo at half the rate: left at +half scale, right at zero.
    std::vector<int16_t> pcm;
    // 2205 frames at 22050 Hz last 0.1 s. 16384 of 32768 is 0.5, and averaged with the silent
    // right channel it gives 0.25.
    for (int i = 0; i < 2205; ++i) pcm.insert(pcm.end(), {16384, 0});
    WriteWav(dir / "stereo.wav", 22050, 2, pcm);
    std::string error;
    auto clip = LoadWavSamples(dir / "stereo.wav", 44100, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->rate, 44100);
    EXPECT_NEAR(clip->Seconds(), 0.1f, 0.002f);
    // Taken from the middle, away from the ends, where the change of rate may bend the values.
    EXPECT_NEAR(clip->samples[clip->samples.size() / 2], 0.25f, 0.01f) << "the channels are averaged";

    std::ofstream(dir / "noise.wav") << "RIFF this is not a sound at all";
    WriteWav(dir / "cut.wav", 44100, 1, std::vector<int16_t>(1000, 1));
    // 30 bytes end inside the header, which is 44 bytes long, so not even the format can be
    // trusted to be complete.
    std::filesystem::resize_file(dir / "cut.wav", 30);
    // A path that exists and has the right ending but cannot be read as a file.
    std::filesystem::create_directory(dir / "folder.wav");
    for (const char* name : {"missing.wav", "noise.wav", "cut.wav", "folder.wav"}) {
        SCOPED_TRACE(name);
        // Emptied each time, so that every file has to give its own reason.
        error.clear();
        EXPECT_FALSE(LoadWavSamples(dir / name, 44100, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(SdlClipTest, OnlyAPlainRecipeNameLeadsToAFileAndOnlyInTheAudioFolder) {
    AudioClip clip;
    // Only the path is compared and nothing is opened, so this folder need not exist.
    const std::filesystem::path assets = "/game/assets";
    clip.SetSynth("cash");
    EXPECT_EQ(ClipFile(clip, assets), assets / "audio" / "cash.wav");
    clip.SetSynth("level_up-2");
    EXPECT_EQ(ClipFile(clip, assets), assets / "audio" / "level_up-2.wav");
    // The recipe becomes part of a path, so a slash, backslash, dot, colon, space or an empty name
    // gives an empty path instead of leading elsewhere.
    for (const char* bad : {"", "../../etc/passwd", "/tmp/x", "sub/dir", "a.b", "c:\\x", "name with space"}) {
        clip.SetSynth(bad);
        EXPECT_TRUE(ClipFile(clip, assets).empty()) << bad;
    }
}

// The clips the game plays: every one has its file, as long as the clip says, small and not silent;
// and no file lies in the folder that no clip plays.
class GameClipsTest : public PresentTest {
protected:
    // A loop played over and over, as the mixer has it (read at the mixer's rate): its last sample
    // leads into its first no harder than any two neighbours inside it do, so there is no click at
    // the seam, and it is not faded out into the seam either.
    static void ExpectSeamless(const ClipSamples& clip) {
        const std::vector<float>& s = clip.samples;
        // Also keeps the subtraction of edge below from going under zero: 10 ms at 44100 Hz are
        // 441 samples.
        ASSERT_GT(s.size(), 4000u);
        // The clip is measured against itself: a loud, rough sound may have a larger step at the
        // seam than a soft one before it is heard as a click.
        float largestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "a click where the loop starts again";
        const size_t edge = static_cast<size_t>(clip.rate / 100);  // 10 ms
        float tail = 0;
        for (size_t i = s.size() - edge; i < s.size(); ++i) tail = std::max(tail, std::abs(s[i]));
        EXPECT_GT(tail, 0.01f) << "faded to silence before the seam";
    }
};

TEST_F(GameClipsTest, EveryClipHasItsSynthesisedFileOfItsLength) {
    SceneData::SetDataRoot(SS_ASSETS_DIR);
    std::vector<DataError> errors;
    AssetDatabase::Instance().LoadFiles({"config/Playables.json"}, errors);  // the clips, whatever the rest
    std::vector<AudioClip*> clips;
    AssetDatabase::Instance().FindAll(clips);
    // Without clips the loop below would check nothing and still pass.
    ASSERT_GE(clips.size(), 7u);
    // The names of the files that some clip uses, compared at the end with what the folder really
    // holds.
    std::set<std::filesystem::path> played;
    for (const AudioClip* clip : clips) {
        SCOPED_TRACE(clip->Name());
        const std::filesystem::path file = ClipFile(*clip, SS_ASSETS_DIR);
        ASSERT_FALSE(file.empty()) << "recipe '" << clip->Synth() << "'";
        played.insert(file.filename());
        std::string error;
        auto samples = LoadWavSamples(file, 44100, error);
        ASSERT_TRUE(samples) << file << ": " << error;
        EXPECT_NEAR(samples->Seconds(), clip->Length(), 0.001f) << "headless and heard, it lasts as long";
        const bool loop = clip->Synth() == "music" || clip->Synth() == "ambience";
        // Loops run longer and may take up to 768 KiB, the short effects up to 100 KiB.
        EXPECT_LT(std::filesystem::file_size(file), (loop ? 768u : 100u) * 1024);
        // The loudest sample must be above half scale, so the clip is clearly heard, and not above
        // full scale.
        float peak = 0;
        for (float x : samples->samples) peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.5f);
        EXPECT_LE(peak, 1.f);
        if (loop) ExpectSeamless(*samples);
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SS_ASSETS_DIR) / "audio"))
        EXPECT_TRUE(played.count(entry.path().filename())) << entry.path() << " is played by no clip";
}

// ---- The device ----------------------------------------------------------------------------------

class SdlMixerTest : public PresentTest {
protected:
    void TearDown() override {
        Audio::SetMixer(nullptr);  // closes the device before the world goes
        PresentTest::TearDown();
    }
    // Polls until done is true or five seconds have gone. Voices start and end on the audio
    // thread, so the tests cannot know the moment. A condition that already holds returns at once.
    static bool WaitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
};

TEST_F(SdlMixerTest, WithADeviceSourcesAreHeardUntilStoppedAndMCanMuteThem) {
    // SDL picks its audio driver from the environment when audio is started, so this must come
    // before the mixer is installed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<DataError> errors;
    SceneData::SetDataRoot(SS_ASSETS_DIR);
    AssetDatabase::Instance().LoadFiles({"config/Playables.json"}, errors);
    ASSERT_TRUE(InstallSdlMixer()) << "SDL's dummy driver opens without a sound card";
    // Shows that installing put the SDL mixer in place as the one all sources play through, and
    // gives access to its voices.
    auto* mixer = dynamic_cast<SdlMixer*>(&Audio::GetMixer());
    ASSERT_TRUE(mixer);

    SceneObject& o = Make("Siren");
    auto& source = o.AddComponent<AudioSource>();
    // Otherwise the source could start by itself, and the voices counted below would not come from
    // the two plays here alone.
    source.SetPlayOnAwake(false);
    source.SetClip(AssetDatabase::Instance().Find<AudioClip>("sfx_car_explosion"));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot(AssetDatabase::Instance().Find<AudioClip>("sfx_button"));
    // At least one, not exactly two: the short click may be over by the time the count is read.
    ASSERT_TRUE(WaitFor([&] { return mixer->Voices().Sounding() >= 1; })) << "the audio thread mixes";
    EXPECT_TRUE(WaitFor([&] { return mixer->Voices().Sounding() == 1; }))
        << "the click is over, the loop goes on";
    source.Stop();
    EXPECT_TRUE(WaitFor([&] { return mixer->Voices().Sounding() == 0; }));

    // The player's levels reach the device's mixer; the game's M key sets them through its settings.
    SdlInput input;
    // Changes only the muted flag and hands the levels back through Audio, so the mixer learns of
    // it the same way as from any other change of level.
    input.SetMuteToggle([] {
        AudioLevels levels = Audio::Levels();
        levels.muted = !levels.muted;
        Audio::SetLevels(levels);
    });
    SDL_Event m{};
    m.type = SDL_KEYDOWN;
    m.key.keysym.scancode = SDL_SCANCODE_M;
    m.key.keysym.sym = SDLK_m;
    input.HandleEvent(m);
    EXPECT_TRUE(mixer->IsMuted());
    // The same event serves as a second press: its repeat flag is zero, so no release is needed in
    // between.
    input.HandleEvent(m);
    EXPECT_FALSE(mixer->IsMuted());
    Audio::SetLevels({.effects = 1, .music = 0});
    EXPECT_EQ(mixer->Voices().ChannelGain(AudioChannel::Music), 0.f);
    // The levels are shared by the whole program; the defaults are put back for the tests that
    // follow.
    Audio::SetLevels({});
}

TEST_F(SdlMixerTest, WithoutADeviceItSaysSoOnceAndTheGamePlaysOnSilently) {
    // A driver name that SDL does not know makes opening fail on any machine, with or without a
    // sound card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing_support::LogCapture log;
    EXPECT_FALSE(InstallSdlMixer());
    EXPECT_FALSE(SdlMixer::Open());
    // Two failed attempts, by two different calls, give one warning between them.
    EXPECT_EQ(log.Warnings("No sound"), 1);
    EXPECT_EQ(&Audio::GetMixer(), &Audio::Null());

    AudioClip& clip = AssetDatabase::Instance().Add<AudioClip>("beep");
    SceneObject& o = Make("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(&clip);
    source.Play();
    EXPECT_EQ(Audio::Null().Plays().Total(), 1u) << "the null mixer hears it instead";
}

TEST_F(SdlMixerTest, WithoutAVibratingDeviceATapIsCountedAndNothingElseHappens) {
    // No controller or haptic device here (nor in CI): the taps stay counts, as headless, and the
    // log says nothing at info level or above.
    setenv("SDL_JOYSTICK_DISABLE_UDEV", "1", 1);
    testing_support::LogCapture log;
    Haptics::SetEnabled(true);
    // Taps are counted for the whole program, so the count starts again from zero here.
    Haptics::Clear();
    {
        // Lives only inside this block. The tap within it and the one after it are both counted,
        // so neither its arrival nor its end disturbs the count.
        SdlHaptics haptics;
        if (haptics.HasDevice()) GTEST_SKIP() << "this machine has " << haptics.DeviceName();
        Haptics::LightTap();
    }
    EXPECT_EQ(Haptics::Count(), 1u);
    EXPECT_EQ(log.Warnings(""), 0);
    Haptics::LightTap();
    EXPECT_EQ(Haptics::Count(), 2u) << "gone again, it leaves the taps as they were";
}

TEST_F(SdlMixerTest, AClipWithoutItsFileStaysSilentAndIsReportedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing_support::LogCapture log;
    SdlMixerOptions options;
    // The test's own folder, into which no sound is written.
    options.assetsDir = dir.Path();
    std::unique_ptr<SdlMixer> mixer = SdlMixer::Open(options);
    ASSERT_TRUE(mixer);
    AudioClip& missing = AssetDatabase::Instance().Add<AudioClip>("missing");
    // A well-formed recipe name, so a path is made but no file is there. The other clip has no
    // recipe at all and fails before that.
    missing.SetSynth("nothing-here");
    AudioClip& unnamed = AssetDatabase::Instance().Add<AudioClip>("unnamed");
    EXPECT_FALSE(mixer->Preload(missing));
    // Asked a second time to show that a failed clip is remembered and not reported again.
    EXPECT_FALSE(mixer->Preload(missing));
    EXPECT_FALSE(mixer->Preload(unnamed));
    EXPECT_EQ(log.Warnings("missing"), 1);
    EXPECT_EQ(log.Warnings("unnamed"), 1);

    SceneObject& o = Make("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    source.SetPlayOnAwake(false);
    // Handed straight to this mixer: it was opened but not installed, so a play through the source
    // would not reach it.
    AudioPlay play;
    play.source = &source;
    play.clip = &missing;
    mixer->Play(play);
    // That nothing happens cannot be waited for, so the audio thread simply gets time in which a
    // voice would have started.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mixer->Voices().Sounding(), 0);
}

}  // namespace
