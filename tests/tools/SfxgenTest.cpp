/*
 * Tests the sfxgen tool from the outside, by its exit code, its error text and the WAV files it
 * leaves. One test reads the sounds the build has already made; the others start the program on a
 * folder of JSON recipes, either the repository's own or one written into the test's temporary
 * folder. A recipe's file stem becomes the name of its sound, so blip.json gives blip.wav. Output
 * is read back through small helpers, from file to text to bytes to little-endian fields, and an
 * ASSERT stops a test where later reads would depend on what just failed.
 */
#include "engine/audio/AudioClip.h"
#include "game/audio/SoundName.h"
#include "support/RunTool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both roots are macros the build has to define; the tests do not look for the tool or the recipes
// anywhere else.
const fs::path kSfxgen = fs::path(SC_BUILD_DIR) / "sfxgen";
const fs::path kRecipes = fs::path(SC_SOURCE_DIR) / "content" / "sounds";
const fs::path kGenerated = fs::path(SC_BUILD_DIR) / "generated_assets" / "Sound";

// A file that cannot be opened gives an empty string, not an error, so callers find a missing file
// by its size or content. Binary mode keeps the bytes as they are on disk.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each char converts to uint8_t modulo 256, so a byte of 0xFF stays 255 even where char is signed.
std::vector<uint8_t> readBytes(const fs::path& file) {
    const std::string text = readText(file);
    return {text.begin(), text.end()};
}

using RunResult = testing_support::ToolRun;

// Runs sfxgen with the arguments as given (no shell in between), capturing its error output.
RunResult runSfxgen(const std::vector<std::string>& args, const fs::path& scratch) {
    return testing_support::runTool(kSfxgen, args, scratch);
}

// GoogleTest builds a new fixture object for each test, so the temporary folder is set up afresh
// every time. m_dir is initialised from m_temp and has to stay declared after it.
class SfxgenTest : public ::testing::Test {
protected:
    testing_support::TempDir m_temp;
    const fs::path m_dir = m_temp.path();
};

// Reads the little-endian fields of a canonical PCM WAV header.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is made unsigned before its shift, because 0x80 or more shifted by 24 does not
    // fit an int. Nothing checks the range: the caller makes sure that at + 3 is inside the
    // vector. Bytes 44 AC 00 00 (hex) give 44100.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// The result is unsigned; whoever reads samples casts it to int16_t, which turns FF FF from 65535
// into -1.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST_F(SfxgenTest, EverySoundTheGamePlaysIsAValidAudibleWav) {
    // Every effect the game loads from "Sound/", the extra effects of the screens and the battle, and
    // the music loops of the scenes.
    std::vector<std::string> sounds = {"bgm_battle", "bgm_home"};
    // Walks the enum from 0 to its count, so a newly added name is checked without a change here,
    // as long as the values stay contiguous.
    for (int i = 0; i < game::kSoundNameCount; ++i) {
        sounds.emplace_back(game::ToString(static_cast<game::SoundName>(i)));
    }
    for (const std::string& name : sounds) {
        SCOPED_TRACE(name);
        const fs::path file = kGenerated / (name + ".wav");
        ASSERT_TRUE(fs::exists(file));
        const std::vector<uint8_t> bytes = readBytes(file);
        // The header fields below reach up to byte 43, so a shorter file must stop the test before
        // they are read.
        ASSERT_GE(bytes.size(), 44u);
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
        // The RIFF size leaves out its own tag and size field, 8 bytes, while the data size
        // further down leaves out the whole 44-byte header. A file of 1044 bytes must say 1036
        // here and 1000 there.
        EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(le16(bytes, 20), 1) << "PCM";
        EXPECT_EQ(le16(bytes, 22), 1) << "mono";
        EXPECT_EQ(le32(bytes, 24), 44100u);
        EXPECT_EQ(le16(bytes, 34), 16) << "16-bit";
        EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
        EXPECT_EQ(le32(bytes, 40), bytes.size() - 44);

        int peak = 0;
        // Testing i + 1 keeps both bytes of a sample in range. The sample is widened to int before
        // abs, so -32768 becomes 32768, which the clipping check below then refuses.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
            peak = std::max(peak, std::abs(static_cast<int>(static_cast<int16_t>(le16(bytes, i)))));
        }
        // Integer division makes the bound 16383, so the loudest sample has to reach at least
        // 16384, half of full scale.
        EXPECT_GT(peak, 32767 / 2) << "loud enough to hear";
        EXPECT_LT(peak, 32767) << "never clipped";

        auto clip = engine::AudioClip::fromWav(name, bytes, file.string());
        ASSERT_TRUE(clip) << "the engine reads it";
        EXPECT_GT(clip->length(), 0.02f);
        if (name == "bgm_battle") {
            // A battle lasts minutes: its loop is long enough not to be heard repeating.
            EXPECT_GE(clip->length(), 60.0f);
            EXPECT_LT(clip->length(), 180.0f);
        } else if (name == "bgm_home") {
            EXPECT_GE(clip->length(), 20.0f);
            EXPECT_LT(clip->length(), 120.0f);
        } else {
            EXPECT_LT(clip->length(), 5.0f) << "an effect is short";
        }
    }
}

TEST_F(SfxgenTest, OutputIsTheSameBytesOnEveryRun) {
    // The test does not create either folder and leaves that to the tool.
    const fs::path a = m_dir / "a", b = m_dir / "b";
    ASSERT_EQ(runSfxgen({"--recipes", kRecipes.string(), "--out", a.string()}, m_dir).exitCode, 0);
    ASSERT_EQ(runSfxgen({"--recipes", kRecipes.string(), "--out", b.string()}, m_dir).exitCode, 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(a)) {
        SCOPED_TRACE(entry.path().filename().string());
        // A file missing from the other folder reads as empty, and so differs from one that has
        // content.
        EXPECT_EQ(readBytes(entry.path()), readBytes(b / entry.path().filename()));
        EXPECT_EQ(readBytes(entry.path()), readBytes(kGenerated / entry.path().filename()))
            << "same as the build's";
        ++files;
    }
    int recipes = 0;
    for (const auto& entry : fs::directory_iterator(kRecipes)) {
        // Adds 1 for a JSON file and 0 for anything else lying in the recipe folder.
        recipes += entry.path().extension() == ".json";
    }
    EXPECT_EQ(files, recipes) << "one sound per recipe, and no stray files";
}

TEST_F(SfxgenTest, BadRecipesAreReportedWithWhereAndNothingIsWritten) {
    struct Case {
        const char* recipe;
        const char* expected;
    };
    // Each case pairs one faulty recipe with a part of the message it must cause. Layers are
    // counted from 0 in these messages but pattern steps from 1: 'H2' is the second entry and is
    // reported as step 2. In the divisor case, 8 steps divided by 3 leave a remainder.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sqare"}]})", "layers[0].wave: 'sqare' is not a wave"},
        {R"({"layers": [{"wave": "sine", "lenght": 0.1}]})", "layers[0].lenght: is not a known setting"},
        {R"({"layers": [{"wave": "sine", "volume": -2}]})", "layers[0].volume: is -2, outside"},
        {R"({"layers": [{"wave": "sine", "envelope": {"attack": "fast"}}]})",
         "envelope.attack: must be a number"},
        {R"({"layers": [ {"wave": "sine"}, )", "not valid JSON"},
        {R"({"layers": []})", "layers: needs a list of at least one layer"},
        {R"({"layers": [{"wave": "sine"}], "music": {}})", "needs either \"layers\""},
        {R"({"music": {"steps": 8, "tracks": [{"voice": [{"wave": "sine"}], "pattern": "C4 . . "}]}})",
         "has 3 steps, which does not divide the loop's 8 steps"},
        {R"({"music": {"steps": 4, "tracks": [{"voice": [{"wave": "sine"}], "pattern": "C4 H2 . ."}]}})",
         "step 2 'H2' is not a note"},
        {R"({"music": {"steps": 4, "tracks": [{"voice": [{"wave": "sine"}], "pattern": "- C4 . ."}]}})",
         "step 1 is '-'"},
    };
    const fs::path out = m_dir / "out";
    fs::create_directories(out);
    // The faulty recipe is called keep.json, so its sound would land on this very file; the text
    // in it would show any overwriting.
    std::ofstream(out / "keep.wav") << "saved before";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        const fs::path dir = m_dir / "recipes";
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of its statement, so the recipe is complete on
        // disk before the tool starts.
        std::ofstream(dir / "good.json") << R"({"layers": [{"wave": "sine", "length": 0.05}]})";
        std::ofstream(dir / "keep.json") << c.recipe;
        const RunResult r = runSfxgen({"--recipes", dir.string(), "--out", out.string()}, m_dir);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("keep.json"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was written"), std::string::npos);
        EXPECT_FALSE(fs::exists(out / "good.wav")) << "one bad recipe stops the whole run";
        EXPECT_EQ(readText(out / "keep.wav"), "saved before");
    }
}

TEST_F(SfxgenTest, MusicLoopsHaveTheirExactLengthAndWrapTheirTails) {
    // Four steps at 120 beats a minute, four steps a beat: exactly 0.5 s. The one note sits on the
    // last step and rings on past the loop's end, so its tail must sound at the loop's start.
    const fs::path dir = m_dir / "recipes";
    fs::create_directories(dir);
    std::ofstream(dir / "loop.json") << R"({"sampleRate": 8000, "music": {"bpm": 120, "steps": 4, "tracks": [
        {"voice": [{"wave": "sine", "envelope": {"attack": 0.001, "decay": 0.05, "sustain": 0.5, "release": 0.2}}],
         "pattern": ". . . A4"}]}})";
    const fs::path out = m_dir / "out";
    ASSERT_EQ(runSfxgen({"--recipes", dir.string(), "--out", out.string()}, m_dir).exitCode, 0);
    const std::vector<uint8_t> bytes = readBytes(out / "loop.wav");
    // 0.5 s at 8000 Hz is 4000 samples of two bytes. Stopping here on a wrong size also keeps the
    // indexes below in range.
    ASSERT_EQ(bytes.size(), 44u + 4000u * 2u);
    int startEnergy = 0, midEnergy = 0;
    // A step lasts 125 ms, so the note begins at sample 3000. Its 0.2 s release, begun at the
    // loop's end, is over 200 ms into the loop, at sample 1600, which is where the second window
    // starts.
    for (size_t i = 0; i < 400; ++i) { // the first 50 ms, then 50 ms in the silent middle
        startEnergy =
            std::max(startEnergy, std::abs(static_cast<int>(static_cast<int16_t>(le16(bytes, 44 + 2 * i)))));
        midEnergy = std::max(
            midEnergy, std::abs(static_cast<int>(static_cast<int16_t>(le16(bytes, 44 + 2 * (1600 + i))))));
    }
    EXPECT_GT(startEnergy, 2000) << "the last note's release wraps into the start";
    EXPECT_EQ(midEnergy, 0);
}

TEST_F(SfxgenTest, EffectsEndWhereTheyFallSilent) {
    // A 0.1 s blip followed by a silent layer that would stretch the sound to 2 s: the file ends
    // with the blip (and its few milliseconds of fade), so a player is not held by silence.
    const fs::path dir = m_dir / "recipes";
    fs::create_directories(dir);
    std::ofstream(dir / "blip.json") << R"({"sampleRate": 8000, "layers": [
        {"wave": "sine", "freq": 440, "length": 0.1, "envelope": {"attack": 0.001, "decay": 0.05, "sustain": 0.5, "release": 0.01}},
        {"wave": "sine", "start": 1.5, "length": 0.5, "volume": 0}]})";
    const fs::path out = m_dir / "out";
    ASSERT_EQ(runSfxgen({"--recipes", dir.string(), "--out", out.string()}, m_dir).exitCode, 0);
    auto clip = engine::AudioClip::fromWav("blip", readBytes(out / "blip.wav"), "blip.wav");
    ASSERT_TRUE(clip);
    // At 8000 Hz the two bounds allow roughly 800 to 1040 samples; keeping the muted layer would
    // give 16000.
    EXPECT_GT(clip->length(), 0.1f);
    EXPECT_LT(clip->length(), 0.13f);
}

TEST_F(SfxgenTest, HelpAndMissingArguments) {
    EXPECT_EQ(runSfxgen({"--help"}, m_dir).exitCode, 0);
    const RunResult noOut = runSfxgen({"--recipes", kRecipes.string()}, m_dir);
    EXPECT_NE(noOut.exitCode, 0);
    EXPECT_NE(noOut.err.find("--out"), std::string::npos);
    // No --out is passed here: with --list the run must still get as far as looking for the
    // recipe, and name the file it did not find.
    const RunResult only =
        runSfxgen({"--recipes", kRecipes.string(), "--list", "--only", "no_such_sound"}, m_dir);
    EXPECT_EQ(only.exitCode, 1);
    EXPECT_NE(only.err.find("no recipe no_such_sound.json"), std::string::npos);
}

} // namespace
