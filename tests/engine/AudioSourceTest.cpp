/*
 * Exercises sound clips, audio sources and the audio system by running a headless runtime on a
 * temporary resource root filled with generated WAV files. SetUp writes the files before it builds
 * the runtime, and TearDown drops the runtime while the files still exist. Playing time is counted
 * in stepped frames, not wall-clock time: a test starts a source, then steps until isPlaying turns
 * false and compares the count with the clip length. The tests near the end also add an
 * AudioSystem to the scene, or start a source from another component's update, to show that the
 * source's own state holds there too.
 */
#include "engine/audio/AudioSource.h"
#include "engine/app/EngineComponents.h"
#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "support/EnvVars.h"
#include "support/TempDir.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// 0.25 s of a quiet tone: 15 frames of a 60 Hz headless run.
std::vector<uint8_t> toneWav(float seconds, int rate = 8000) {
    // The product is cut to whole samples: 0.25 s at 8000 a second gives 2000, the frame count the
    // clip tests expect.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        // The peak of 3000 stays far inside the 16-bit range, so the cast cannot overflow. A step
        // of 0.3 radians a sample is about 382 Hz at 8000 samples a second.
        samples[i] = static_cast<int16_t>(3000 * std::sin(static_cast<double>(i) * 0.3));
    }
    return engine::encodeWav16(samples, rate, 1);
}

// A resource root of its own with a few sounds, and a headless runtime on it.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ofstream does not create directories, so without this the writes below would fail
        // without a word.
        fs::create_directories(m_root / "Sound");
        write("Sound/quarter.wav", toneWav(0.25f));
        write("Sound/tenth.wav", toneWav(0.1f));
        // Seven bytes that begin like a WAV but end before the 12-byte RIFF header does: the file
        // is found, yet cannot be decoded.
        write("Sound/broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
        // This runs before each test in the same process, so registering the components has to
        // tolerate being repeated.
        engine::registerEngineComponents();
        engine::RuntimeOptions options;
        options.roots = {m_root};
        m_rt.emplace(options);
    }
    void TearDown() override { m_rt.reset(); }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // caller goes on to load them. Binary mode keeps them unaltered.
    void write(const std::string& rel, const std::vector<uint8_t>& bytes) {
        std::ofstream(m_root / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Each call creates an object of its own, so a test can hold several sources. A clip that
    // fails to load is passed on as null, which the test without a clip relies on.
    engine::AudioSource& makeSource(const char* clip = "Sound/quarter") {
        auto* source = m_rt->scene().createObject("Speaker")->addComponent<engine::AudioSource>();
        source->setClip(m_rt->resources().loadAudioClip(clip));
        return *source;
    }
    // Frames stepped until the source stops playing (bounded, so a fault cannot hang the test).
    int framesUntilSilent(const engine::AudioSource& source, int limit = 600) {
        // Counts the steps after which isPlaying first reads false, so a source that is already
        // silent gives 0. At 60 frames a second the default limit is 10 s; reaching it returns
        // 600, which breaks the upper bounds of the callers.
        int frames = 0;
        while (source.isPlaying() && frames < limit) {
            m_rt->step();
            ++frames;
        }
        return frames;
    }

    testing_support::TempDir m_temp; // the resource root, removed with the test
    // Initialised from m_temp, so it has to stay declared after it: members are built in the order
    // of declaration.
    const fs::path m_root = m_temp.path();
    std::optional<engine::Runtime> m_rt;
};

TEST_F(AudioSourceTest, Clip_LengthAndNameComeFromTheWavFile) {
    auto clip = m_rt->resources().loadAudioClip("Sound/quarter");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "quarter");
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleFrames(), 2000u);
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip, m_rt->resources().loadAudioClip("Sound/quarter")) << "each sound file is decoded once";
}

// A plain 16-bit file is read from its header alone; every other kind goes to SDL. Either way a clip
// says what SDL itself reads from the file.
TEST_F(AudioSourceTest, Clip_RateChannelsAndFramesAreWhatSdlReads) {
    // Overwrites four existing bytes in little-endian order, as RIFF stores its numbers: 300
    // becomes 2C 01 00 00.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const std::vector<int16_t> stereo(2 * 441, 1200);
    std::vector<uint8_t> withList = engine::encodeWav16(stereo, 22050, 2);
    const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    // Offset 36 follows the 12-byte RIFF header and the 24-byte format chunk, just where the data
    // chunk would begin. A reader that takes the samples to start at byte 44 would land in the
    // wrong place.
    withList.insert(withList.begin() + 36, list.begin(), list.end());
    // The RIFF size counts what follows its own first 8 bytes, so it grows with the inserted
    // chunk: 44 + 12 + 1764 bytes make 1820, and the field holds 1812.
    put32(withList, 4, static_cast<uint32_t>(withList.size() - 8));
    std::vector<uint8_t> eightBit = engine::encodeWav16(std::vector<int16_t>(300, 5), 11025, 1);
    // 300 samples of 16 bits took 600 bytes; at one byte a frame, 300 bytes keep the count at 300
    // frames.
    eightBit.resize(44 + 300);
    eightBit[32] = 1; // bytes per frame
    eightBit[34] = 8; // bits per sample
    put32(eightBit, 4, static_cast<uint32_t>(eightBit.size() - 8));
    put32(eightBit, 40, 300);
    std::vector<uint8_t> cutShort = toneWav(0.25f);
    // Of 4000 sample bytes 2999 are left: 1499 whole frames of two bytes and an odd byte that must
    // not count.
    cutShort.resize(cutShort.size() - 1001); // the data chunk claims more than the file holds
    // The frame counts are written out by hand, so the clip is held to a fixed number as well as
    // to SDL's reading.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint64_t frames;
    } cases[] = {{"plain_mono", toneWav(0.25f), 2000},
                 {"plain_stereo", engine::encodeWav16(stereo, 22050, 2), 441},
                 {"with_list_chunk", withList, 441},
                 {"eight_bit", eightBit, 300},
                 {"cut_short", cutShort, 1499}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file appears after the runtime was built, so loading has to find files that were not
        // there at the start.
        write(std::string("Sound/") + c.name + ".wav", c.bytes);
        auto clip = m_rt->resources().loadAudioClip(std::string("Sound/") + c.name);
        ASSERT_TRUE(clip);
        SDL_AudioSpec heard{};
        Uint8* samples = nullptr;
        Uint32 sampleBytes = 0;
        // The argument 1 makes SDL close the memory stream itself, also on failure; the sample
        // buffer it allocates is the caller's to free.
        ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(c.bytes.data(), static_cast<int>(c.bytes.size())), 1,
                                   &heard, &samples, &sampleBytes))
            << SDL_GetError();
        SDL_FreeWAV(samples);
        EXPECT_EQ(clip->frequency(), heard.freq);
        EXPECT_EQ(clip->channels(), heard.channels);
        // Bytes divided by bytes per frame: 16-bit stereo has 4, so 1764 bytes are 441 frames.
        EXPECT_EQ(clip->sampleFrames(),
                  sampleBytes / (SDL_AUDIO_BITSIZE(heard.format) / 8u * heard.channels));
        EXPECT_EQ(clip->sampleFrames(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(),
                        static_cast<float>(static_cast<double>(c.frames) / static_cast<double>(heard.freq)));
    }
}

TEST_F(AudioSourceTest, Clip_MissingIsNullAndUnreadableIsReported) {
    // Capturing starts before the first load, so the count of errors below covers that load alone.
    engine::LogCapture log;
    EXPECT_FALSE(m_rt->resources().loadAudioClip("Sound/nothing_here"));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << "a missing sound is for the caller to report";
    EXPECT_FALSE(m_rt->resources().loadAudioClip("Sound/broken"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Sound/broken.wav"));
    EXPECT_FALSE(m_rt->resources().loadAudioClip("../Sound/quarter")) << "paths may not leave the roots";
}

TEST_F(AudioSourceTest, Play_IsPlayingForTheClipLengthInRealTime) {
    engine::AudioSource& source = makeSource();
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // 0.25 s at 1/60 s a frame: silent on the 15th frame after the one it started in.
    const int frames = framesUntilSilent(source);
    // Fifteen steps of 1/60 s add up to 0.25 s only within rounding, so one more frame is allowed.
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_FALSE(source.isPaused());
    EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, Play_RunsOnWhileTheGameIsPausedByTimeScale) {
    engine::AudioSource& source = makeSource();
    // A scale of 0 halts scaled game time. The same 15 to 16 frames as without it show that the
    // playhead advances on unscaled time.
    m_rt->scene().time().setTimeScale(0);
    source.play();
    const int frames = framesUntilSilent(source);
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
}

TEST_F(AudioSourceTest, PauseHoldsThePlayheadAndUnPauseContinues) {
    engine::AudioSource& source = makeSource();
    source.play();
    // Six frames are 0.1 s; the check below asks for a little less to leave room for rounding.
    m_rt->stepFrames(6);
    const float at = source.time();
    EXPECT_GT(at, 0.09f);
    source.pause();
    EXPECT_FALSE(source.isPlaying()) << "a paused source does not count as playing";
    EXPECT_TRUE(source.isPaused());
    // Two seconds, eight times the clip length: a playhead that crept on while paused would have
    // run out.
    m_rt->stepFrames(120);
    EXPECT_EQ(source.time(), at);
    source.unPause();
    EXPECT_TRUE(source.isPlaying());
    const int rest = framesUntilSilent(source);
    // Six of the 15 frames were played before the pause, which leaves 9, and one more for
    // rounding.
    EXPECT_GE(rest, 9);
    EXPECT_LE(rest, 10);
}

TEST_F(AudioSourceTest, StopRewindsAndPlayRestartsFromTheBeginning) {
    struct Case {
        const char* name;
        void (*interrupt)(engine::AudioSource&);
    };
    const Case cases[] = {
        {"stop", [](engine::AudioSource& s) { s.stop(); }},
        {"play again", [](engine::AudioSource& s) { s.play(); }},
        {"pause then play",
         [](engine::AudioSource& s) {
             s.pause();
             s.play();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioSource& source = makeSource();
        source.play();
        // Ten of 15 frames are gone by now. Without a rewind only about 5 would be left, far
        // outside the range checked below.
        m_rt->stepFrames(10);
        c.interrupt(source);
        // Only the plain stop leaves the source silent; the other two cases end in play and are
        // already on their new run, which a further play would hide.
        if (!source.isPlaying()) {
            EXPECT_EQ(source.time(), 0.0f);
            EXPECT_FALSE(source.isPaused());
            source.play();
        }
        const int frames = framesUntilSilent(source);
        EXPECT_GE(frames, 15) << "the whole clip plays again";
        EXPECT_LE(frames, 16);
    }
}

TEST_F(AudioSourceTest, Loop_PlaysUntilStoppedAndWrapsThePlayhead) {
    engine::AudioSource& source = makeSource("Sound/tenth");
    source.setLoop(true);
    source.play();
    // That is 16 full rounds and two thirds of another, so the time has wrapped many times.
    m_rt->stepFrames(100); // 1.67 s of a 0.1 s clip
    EXPECT_TRUE(source.isPlaying());
    EXPECT_LT(source.time(), 0.1f);
    source.setLoop(false); // the current round finishes, then it stops
    // A round is 6 frames, so whatever is left of the current one fits in 7 with one frame for
    // rounding.
    EXPECT_LE(framesUntilSilent(source), 7);
}

TEST_F(AudioSourceTest, OneShot_PlaysOverTheClipWithoutTouchingIt) {
    // The clip is shorter than the one-shot, so the two end at different times and can be told
    // apart.
    engine::AudioSource& source = makeSource("Sound/tenth");
    auto quarter = m_rt->resources().loadAudioClip("Sound/quarter");
    source.playOneShot(quarter, 0.5f);
    EXPECT_TRUE(source.isPlaying()) << "a sounding one-shot counts as playing";
    EXPECT_EQ(source.clip()->name(), "tenth");
    EXPECT_EQ(source.time(), 0.0f) << "the source's own clip has not started";
    source.play(); // the clip runs 0.1 s, the one-shot 0.25 s
    // Eight frames lie past the clip's 6 and short of the one-shot's 15.
    m_rt->stepFrames(8);
    EXPECT_TRUE(source.isPlaying()) << "the one-shot still sounds after the clip ended";
    const int rest = framesUntilSilent(source);
    // 15 - 8 leaves 7 frames, with one either way for rounding.
    EXPECT_GE(rest, 6);
    EXPECT_LE(rest, 8);

    // Two at once, so stop has to end all sounding one-shots and not just the latest.
    source.playOneShot(quarter);
    source.playOneShot(quarter);
    source.stop();
    EXPECT_FALSE(source.isPlaying()) << "stop silences one-shots too";

    engine::LogCapture log;
    source.playOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no clip"));
}

TEST_F(AudioSourceTest, MuteAndVolumeKeepThePlayingState) {
    engine::AudioSource& source = makeSource();
    source.setMute(true);
    // Volume is held to 0..1: 3 becomes 1 and -1 becomes 0.
    source.setVolume(3.0f);
    EXPECT_EQ(source.volume(), 1.0f);
    source.setVolume(-1.0f);
    EXPECT_EQ(source.volume(), 0.0f);
    // NaN fails every ordered comparison, so it can slip through a plain clamp; the volume must
    // still read as a number.
    source.setVolume(NAN);
    EXPECT_EQ(source.volume(), 0.0f);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.mute());
    // Muted and at volume 0 the source still runs its full length: being inaudible is not the same
    // as being stopped.
    EXPECT_GE(framesUntilSilent(source), 15);
}

TEST_F(AudioSourceTest, WithoutClipOrWhileInactiveNothingPlays) {
    engine::AudioSource& bare = makeSource("Sound/nothing_here");
    bare.play();
    EXPECT_FALSE(bare.isPlaying());

    engine::AudioSource& source = makeSource();
    source.play();
    // The sound ends within this call, as the next line checks it without stepping a frame.
    source.gameObject().setActive(false);
    EXPECT_FALSE(source.isPlaying()) << "deactivating the object stops its sound";
    engine::LogCapture log;
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "inactive"));

    // Activating the object makes play work again, so that the clip change below meets a source
    // that is really playing.
    source.gameObject().setActive(true);
    source.play();
    source.setClip(m_rt->resources().loadAudioClip("Sound/tenth"));
    EXPECT_FALSE(source.isPlaying()) << "a new clip stops the old one";
}

TEST_F(AudioSourceTest, Template_CreatesByNameWithSettingsAndPlaysOnAwake) {
    // In nlohmann's brace lists, pairs that start with a string form an object; the extra pair of
    // braces around the component makes the one-element array.
    const nlohmann::json tpl = {{"name", "Music"},
                                {"components",
                                 {{{"type", "AudioSource"},
                                   {"clip", "Sound/tenth"},
                                   {"loop", true},
                                   {"volume", 0.4},
                                   {"playOnAwake", true}}}}};
    engine::Template music("Music", tpl);
    engine::GameObject* object = music.instantiate(m_rt->scene());
    auto* source = object->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    // No frame has been stepped yet, so playOnAwake has to take effect during instantiate.
    EXPECT_TRUE(source->isPlaying());
    // One second is ten lengths of the 0.1 s clip, so only a loop taken from the template keeps it
    // playing.
    m_rt->stepFrames(60);
    EXPECT_TRUE(source->isPlaying());

    engine::LogCapture log;
    const nlohmann::json bad = {{"name", "Bad"},
                                {"components", {{{"type", "AudioSource"}, {"clip", "Sound/nope"}}}}};
    // The loader logs no error for a missing file, so this one has to come from whoever applies
    // the template's clip setting.
    engine::Template("Bad", bad).instantiate(m_rt->scene());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Sound/nope"));
}

// Where there is neither a sound card nor a sound server, the sound libraries are not even asked (they
// would print their own errors on the terminal): the system is silent and says why, once, quietly.
TEST_F(AudioSourceTest, WithoutASoundDeviceTheSystemIsSilentAndSaysWhy) {
    if (std::filesystem::exists("/dev/snd")) {
        GTEST_SKIP() << "this machine has a sound card";
    }
    // These variables can select a driver or lead to a sound server, so they are cleared before
    // the system is built.
    testing_support::UnsetEnv env({"SDL_AUDIODRIVER", "PULSE_SERVER", "PIPEWIRE_REMOTE", "XDG_RUNTIME_DIR"});
    engine::LogCapture log;
    auto& system = m_rt->scene().addSystem<engine::AudioSystem>(true);
    EXPECT_FALSE(system.audible());
    EXPECT_NE(system.silentBecause().find("no sound device"), std::string::npos) << system.silentBecause();
    // The reason is kept in silentBecause; a machine without sound is no cause for a warning.
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0);
}

// The mixer path, on SDL's dummy driver: sounds reach real channels and follow the source.
TEST_F(AudioSourceTest, Mixer_VoicesFollowTheSource) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::LogCapture log;
    auto& system = m_rt->scene().addSystem<engine::AudioSystem>(true);
    if (!system.audible()) {
        GTEST_SKIP() << "SDL has no dummy audio driver here";
    }
    auto clip = m_rt->resources().loadAudioClip("Sound/quarter");
    engine::AudioSystem::Voice voice = system.play(clip, false, 0.5f);
    EXPECT_TRUE(system.active(voice));
    system.pause(voice);
    EXPECT_TRUE(system.active(voice)) << "a paused voice holds its channel";
    system.stop(voice);
    EXPECT_FALSE(system.active(voice));

    // A voice whose channel went to another sound is left alone.
    engine::AudioSystem::Voice first = system.play(clip, false, 1);
    // The copy keeps the handle as it was while the first sound played, whatever stop does to its
    // argument.
    engine::AudioSystem::Voice stale = first;
    system.stop(first);
    engine::AudioSystem::Voice second = system.play(clip, true, 1);
    // The check matters to what follows: both handles now carry the same channel number, so
    // stopping the stale one must go by more than the number.
    EXPECT_EQ(second.channel, stale.channel);
    system.stop(stale);
    EXPECT_TRUE(system.active(second));
    system.stop(second);

    // Many sounds at once get channels of their own.
    std::vector<engine::AudioSystem::Voice> many;
    for (int i = 0; i < 40; ++i) {
        // These loop, so none can end and hand its channel on before the last has started.
        many.push_back(system.play(clip, true, 1));
        EXPECT_TRUE(system.active(many.back()));
    }
    for (auto& v : many) {
        system.stop(v);
    }

    engine::AudioSource& source = makeSource();
    source.play();
    // No frame passes between play, pause and unPause, so the whole clip is still ahead.
    source.pause();
    source.unPause();
    EXPECT_EQ(framesUntilSilent(source) >= 15, true);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(AudioSourceTest, Mixer_SilentSystemStillKeepsSourceState) {
    engine::LogCapture log;
    auto& system = m_rt->scene().addSystem<engine::AudioSystem>(false);
    EXPECT_FALSE(system.audible());
    // A silent system still accepts play, but the voice it returns is not active. The source below
    // runs its full length regardless, so its state cannot hang on a live voice.
    EXPECT_FALSE(system.active(system.play(m_rt->resources().loadAudioClip("Sound/quarter"), false, 1)));
    engine::AudioSource& source = makeSource();
    source.play();
    EXPECT_GE(framesUntilSilent(source), 15);
    EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0);
}

} // namespace

// A source that fell silent is no longer visited by the frame; whatever starts it again, from
// outside the frame or from an update earlier in the frame than its own, it counts its sound down
// as one that never rested.
TEST_F(AudioSourceTest, ASourceStartedAgainAfterASilenceCountsItsSoundDownInFull) {
    // Calls `start` on the source from inside its own update, which runs before the source's.
    struct Starter : engine::Component {
        std::function<void()> start;
        void update() override {
            if (start) {
                start();
                // Cleared after the call, so it fires in one frame only and the function is not
                // destroyed while it runs.
                start = nullptr;
            }
        }
    };
    // Created before the source so that its update comes first in the frame; the rows marked
    // inFrame depend on that order.
    auto* starter = m_rt->scene().createObject("Starter")->addComponent<Starter>();
    engine::AudioSource& source = makeSource();
    const auto tenth = m_rt->resources().loadAudioClip("Sound/tenth");
    const struct {
        const char* how;
        bool inFrame;
        std::function<void()> start;
        int frames; // until silent: 0.25 s, or 0.1 s for the one-shot
    } rows[] = {
        {"play", false, [&] { source.play(); }, 15},
        {"a one-shot", false, [&] { source.playOneShot(tenth); }, 6},
        {"play from an earlier update", true, [&] { source.play(); }, 15},
        {"a one-shot from an earlier update", true, [&] { source.playOneShot(tenth); }, 6},
    };
    for (const auto& row : rows) {
        // Half a second is twice the longest sound here, so the previous row's sound is over.
        m_rt->stepFrames(30); // silent long enough to rest
        ASSERT_FALSE(source.isPlaying()) << row.how;
        if (row.inFrame) {
            starter->start = row.start;
            m_rt->step();
        } else {
            row.start();
        }
        EXPECT_TRUE(source.isPlaying()) << row.how;
        const int frames = framesUntilSilent(source);
        // A start inside the frame is followed by the source's own update in that same step, which
        // already counts one frame. So play takes 15 to 16 further frames from outside but 14 to
        // 15 from an earlier update.
        EXPECT_GE(frames, row.frames - (row.inFrame ? 1 : 0)) << row.how;
        EXPECT_LE(frames, row.frames + 1 - (row.inFrame ? 1 : 0)) << row.how;
    }
}
