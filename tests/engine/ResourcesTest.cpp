/*
 * Checks how JSON template files are read, cached and built into scene objects, with smaller tests
 * for random draws, pointer and key input, device clocks and file writing. Most tests make a
 * Runtime, load a template through its resources, instantiate it into the scene, then compare the
 * objects and the captured log with what the file says. The fixture tests read prepared assets,
 * while the cache and text tests write their own files into a temporary folder. Marker records its
 * wakes in one static list shared by the whole program, so it has to be emptied before a test
 * relies on it.
 */
#include "support/TestRuntime.h"

#include "engine/core/Log.h"
#include "engine/device/Random.h"
#include "engine/resources/Template.h"
#include "engine/scene/ComponentRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Makes the order of configure and awake visible: awake looks at what configure has set so far and
// keeps the verdict for the test to read.
class Marker : public Component {
public:
    static inline std::vector<std::string> woken; // the objects whose marker woke, once per wake
    int hp = 1;
    Vec3 offset{0};
    bool awokeConfigured = false;
    // Each setting falls back to the value the field already holds. The JSON library throws when
    // hp is present but not a number, so the assignment never happens and hp keeps its 1.
    void configure(const nlohmann::json& s) override {
        offset = jsonVec3(s, "offset", offset);
        hp = s.value("hp", hp);
    }
    void awake() override {
        // An hp other than 1 proves that configure ran first. An object named Lamp passes whatever
        // its hp, while on other objects a marker with hp 1 records false.
        awokeConfigured = hp != 1 || gameObject().name() == "Lamp";
        woken.push_back(gameObject().name());
    }
};

// A part whose making fails outright (as running out of memory would).
class Exploding : public Component {
public:
    // Throws from the constructor, so the failure comes while the object is being assembled,
    // before this component could be configured or woken.
    Exploding() { throw std::runtime_error("no memory left for the lock"); }
};

// GoogleTest makes a new fixture object for each test, so scene and resources start afresh every
// time, whereas the component registry and Marker::woken are reached statically and outlive it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs after rt is constructed but before the test body, so both names are known by the
        // time a template is loaded or instantiated.
        ComponentRegistry::add<Marker>("Marker");
        ComponentRegistry::add<Exploding>("Exploding");
        Marker::woken.clear();
    }
    // Whether the log holds the error `text` about the template file `file`.
    static bool reported(const LogCapture& log, std::string_view file, std::string_view text) {
        // rfind with position 0 is a "starts with" test: the message must begin with the file
        // name, and the text may follow anywhere after it. A fault reported under another file's
        // name therefore doesn't count.
        return std::any_of(log.lines().begin(), log.lines().end(), [&](const LogCapture::Line& l) {
            return l.level == LogLevel::Error && l.text.rfind(file, 0) == 0 &&
                   l.text.find(text) != std::string::npos;
        });
    }
    // Construction is back to normal: a component added now wakes at once.
    bool wakesAtOnce() {
        // Empties the list first, so call this only after the wakes of the test itself have been
        // checked. It also leaves an object named Probe in the scene.
        Marker::woken.clear();
        rt.scene().createObject("Probe")->addComponent<Marker>();
        return Marker::woken == std::vector<std::string>{"Probe"};
    }
    static RuntimeOptions options() {
        RuntimeOptions o = testing_support::testOptions();
        // Replaces the roots instead of adding to them, so paths such as "Test/Crate" are looked
        // up among the fixtures alone.
        o.roots = {std::filesystem::path(SC_SOURCE_DIR) / "tests/fixtures/assets"};
        return o;
    }
    Runtime rt{options()};
};

TEST_F(ResourcesTest, InstantiatesADeepCopyWithConfiguredComponents) {
    auto tpl = rt.resources().loadTemplate("Test/Crate");
    ASSERT_TRUE(tpl);
    // Capturing starts after the load, so the NotRegistered error checked at the end must come
    // from instantiating.
    LogCapture log;
    GameObject* a = tpl->instantiate(rt.scene());
    GameObject* b = tpl->instantiate(rt.scene());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tag(), "wall");
    // The angle is compared within 0.001 to leave room for float rounding.
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
    auto* marker = a->getComponent<Marker>();
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->hp, 30);
    EXPECT_TRUE(marker->awokeConfigured) << "settings are applied before awake";
    Transform* lid = a->transform().find("Lid");
    ASSERT_TRUE(lid);
    EXPECT_EQ(lid->gameObject().getComponent<Marker>()->hp, 5);
    // Changed only after both copies exist: if they shared a component, b would now read 99
    // instead of 30.
    marker->hp = 99;
    EXPECT_EQ(b->getComponent<Marker>()->hp, 30) << "copies share nothing";
    // The included template keeps its own settings under the including node's name and place.
    Transform* lamp = a->transform().find("Lamp");
    ASSERT_TRUE(lamp);
    // The lamp is switched off, so the find above also shows that inactive children can be looked
    // up.
    EXPECT_FALSE(lamp->gameObject().activeSelf());
    EXPECT_EQ(lamp->localPosition(), Vec3(0, 2, 0));
    // A component type nobody registered costs an error line, not the object: both copies were
    // built all the same.
    EXPECT_TRUE(log.contains(LogLevel::Error, "NotRegistered"));
}

TEST_F(ResourcesTest, MissingMalformedAndEscapingPathsAreReportedNotFatal) {
    LogCapture log;
    EXPECT_EQ(rt.resources().loadTemplate("Test/Nothing"), nullptr);
    EXPECT_EQ(rt.resources().loadTemplate("Test/Broken"), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "not a valid JSON"));
    // Two relative paths that climb out of the root, an absolute one and one with a drive letter.
    // "Test/../../x" starts inside, but the first ".." returns to the root and the second goes
    // above it.
    for (const char* bad : {"../secret", "/etc/passwd", "Test/../../x", "C:/x"}) {
        // Cleared for each path, otherwise the refusal of the first would satisfy the check for
        // the rest.
        log.clear();
        EXPECT_FALSE(rt.resources().loadText(bad).has_value()) << bad;
        EXPECT_TRUE(log.contains(LogLevel::Error, "refused")) << bad;
    }
    // The counterpart to the refusals: an ordinary path inside the root still reads.
    EXPECT_TRUE(rt.resources().loadText("Test/Light").has_value());
}

TEST_F(ResourcesTest, AValueOfTheWrongKindIsReportedWithItsFileAndPathAndOnlyThatPartIsSkipped) {
    // The load succeeds because the file is well-formed JSON. Values of the wrong kind come to
    // light only when the tree is instantiated, which is why the log is captured from there on.
    auto tpl = rt.resources().loadTemplate("Test/WrongKinds");
    ASSERT_TRUE(tpl);
    LogCapture log;
    GameObject* shelf = tpl->instantiate(rt.scene());
    ASSERT_NE(shelf, nullptr);
    const char* file = "Test/WrongKinds.json: ";
    // Each fault begins with the path to the value inside the file, counting list entries from 0:
    // "/components/0/type" is the type of the first component. The wording after it is matched
    // literally, so rewording a message in the engine means changing it here too.
    for (const char* fault : {
             "/tag: expected a text, found 7",
             "/position/0: expected a number, found \"1\"",
             "/scale/x: expected a number, found \"2\"",
             "/components/0/type: expected a text, found 3; the component was skipped",
             "/components/1: the settings of component 'Marker' on 'Shelf' are malformed (type must be "
             "number, but is "
             "string)",
             "/components/2: expected a component (an object with a \"type\"), found [\"Marker\"]",
             "/components/3/offset: expected three numbers, as [x, y, z], found [0,\"up\",0]",
             "/children/0/name: expected a text, found 5",
             "/children/0/components: expected a list of components, found {\"type\":\"Marker\"}",
             "/children/1: expected an object, found [1,2]; it was skipped",
             "/children/2/template: expected the path of a template, found 9; the object was skipped",
             "/children/3/rotation/1: expected a number, found \"x\"",
             "/children/4/children: expected a list of objects",
             "/children/4/active: expected true or false, found \"no\"",
         }) {
        EXPECT_TRUE(reported(log, file, fault)) << fault;
    }
    // What could be read stands; what could not keeps the object's own value.
    EXPECT_EQ(shelf->name(), "Shelf");
    EXPECT_EQ(shelf->transform().localPosition(), Vec3(0));
    EXPECT_EQ(shelf->transform().localScale(), Vec3(1));
    const auto markers = shelf->getComponents<Marker>();
    // Of the four component entries, 0 has no usable type and 2 is not an object, so both are
    // skipped. Entries 1 and 3 remain and become markers[0] and markers[1].
    ASSERT_EQ(markers.size(), 2u) << "the malformed settings keep their component, the nameless ones do not";
    EXPECT_EQ(markers[0]->hp, 1);
    // Entry 3 has a bad offset, yet its hp of 4 is applied: one unreadable setting doesn't cost
    // the others.
    EXPECT_EQ(markers[1]->hp, 4);
    EXPECT_EQ(markers[1]->offset, Vec3(0));
    // Of the five child entries, 1 and 2 are skipped and the rest close up: entries 0, 3 and 4 are
    // now child 0, 1 and 2.
    ASSERT_EQ(shelf->transform().childCount(), 3);
    // The name in the file was the number 5, so the object keeps the default name.
    EXPECT_EQ(shelf->transform().child(0)->gameObject().name(), "GameObject");
    EXPECT_EQ(shelf->transform().child(0)->localPosition(), Vec3(0, 1, 0));
    EXPECT_TRUE(shelf->transform().child(0)->gameObject().getComponents<Marker>().empty());
    const Transform* lamp = shelf->transform().child(1);
    EXPECT_EQ(lamp->gameObject().name(), "Lamp");
    EXPECT_EQ(lamp->localEulerAngles(), Vec3(0));
    EXPECT_FALSE(lamp->gameObject().activeSelf()) << "the included template's own setting";
    EXPECT_EQ(shelf->transform().child(2)->gameObject().name(), "Shade");
    EXPECT_EQ(shelf->transform().child(2)->childCount(), 0);
    // Each built part woke once; nothing of the skipped ones did, nor the switched-off lamp.
    EXPECT_EQ(Marker::woken, (std::vector<std::string>{"Shelf", "Shelf"}));
    EXPECT_TRUE(wakesAtOnce());
}

TEST_F(ResourcesTest, AnIncludedTemplatesFaultNamesItsOwnFile) {
    LogCapture log;
    GameObject* stand = rt.resources().loadTemplate("Test/LampStand")->instantiate(rt.scene());
    ASSERT_NE(stand, nullptr);
    // LampStand was loaded, but the error names WrongRoot.json, and the path "/name" counts from
    // the root of that included file, not from the place where it is included.
    EXPECT_TRUE(reported(log, "Test/WrongRoot.json: ", "/name: expected a text, found [\"Lamp\"]"));
    ASSERT_EQ(stand->transform().childCount(), 1);
    EXPECT_EQ(stand->transform().child(0)->gameObject().name(), "Light");
    EXPECT_EQ(stand->getComponent<Marker>()->hp, 3);
    EXPECT_TRUE(wakesAtOnce());
}

TEST_F(ResourcesTest, AnObjectThatFailsHalfwayIsDroppedWholeAndNoneOfItWakes) {
    auto tpl = rt.resources().loadTemplate("Test/HalfBuilt");
    ASSERT_TRUE(tpl);
    LogCapture log;
    // The exception from Exploding's constructor is caught inside instantiate, and the caller sees
    // only a null result and the log entry.
    EXPECT_EQ(tpl->instantiate(rt.scene()), nullptr);
    EXPECT_TRUE(reported(log, "Test/HalfBuilt.json: ",
                         "building the object failed (no memory left for the lock); "
                         "nothing of it was kept"));
    // Holds only if waking waits until the whole tree is built; a marker woken as soon as it was
    // added would already be in the list.
    EXPECT_TRUE(Marker::woken.empty()) << "the cabinet and its door never wake";
    // Steps a frame before searching, so the check covers what the scene holds after an update,
    // not just right after the failure.
    rt.step();
    EXPECT_EQ(rt.scene().find("Cabinet"), nullptr);
    EXPECT_EQ(rt.scene().find("Door"), nullptr);
    // The next template builds and wakes as usual.
    GameObject* crate = rt.resources().loadTemplate("Test/Crate")->instantiate(rt.scene());
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->getComponent<Marker>()->awokeConfigured);
    // The failed build must not leave the scene holding back wakes, or components added later
    // would stay asleep.
    EXPECT_TRUE(wakesAtOnce());
}

// A level start lets go of the cache: a template whose file reads the same is not parsed again,
// one whose file changed (or broke, or came back) is read as it now stands.
TEST(TemplateCacheTest, AfterTheCacheIsClearedOnlyChangedFilesAreParsedAgain) {
    // Declared before rt, so it is destroyed after it and the folder object outlives the runtime
    // reading from it.
    testing_support::TempDir dir;
    RuntimeOptions o = testing_support::testOptions();
    o.roots = {dir.path()};
    Runtime rt{o};
    const auto file = dir.path() / "Props" / "Barrel.json";
    // Goes through loadTemplate on each call, so it shows what the cache hands out at that moment.
    // "(none)" stands for a template that could not be loaded.
    const auto nameOfCopy = [&] {
        auto tpl = rt.resources().loadTemplate("Props/Barrel");
        return tpl ? tpl->instantiate(rt.scene())->name() : std::string("(none)");
    };
    ASSERT_TRUE(writeFileIfChanged(file, R"({"name": "Barrel"})"));
    const auto first = rt.resources().loadTemplate("Props/Barrel");
    ASSERT_TRUE(first);
    rt.resources().clearCache();
    // Compares the templates themselves, not their contents: a second parse of the same text would
    // give an equal tree but a different template.
    EXPECT_EQ(rt.resources().loadTemplate("Props/Barrel"), first) << "the same text keeps its parse";
    EXPECT_EQ(nameOfCopy(), "Barrel");
    // Keg is never read: the first step below overwrites the file before the cache is cleared
    // again.
    ASSERT_TRUE(writeFileIfChanged(file, R"({"name": "Keg"})"));
    EXPECT_EQ(nameOfCopy(), "Barrel") << "until the cache is cleared the loaded one stays";

    struct Step {
        const char* text;
        const char* copyName;
        bool reported; // the file is named as not valid
    };
    // The order matters: a changed text, then a broken one, then a valid one again, which shows
    // that a failed read doesn't stick to the path.
    const Step steps[] = {
        {R"({"name": "Drum"})", "Drum", false},
        {R"({"name": )", "(none)", true},
        {R"({"name": "Barrel"})", "Barrel", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text);
        ASSERT_TRUE(writeFileIfChanged(file, step.text));
        rt.resources().clearCache();
        // A new capture for each step, so the error from the broken text can't be mistaken for one
        // in the step after it.
        LogCapture log;
        EXPECT_EQ(nameOfCopy(), step.copyName);
        EXPECT_EQ(log.contains(LogLevel::Error, "not a valid JSON"), step.reported);
    }
}

// The same tree down to the kind of every number and the bits of every fraction (json's == holds 1,
// 1u and 1.0 equal, and -0.0 equal to 0.0).
::testing::AssertionResult sameTree(const nlohmann::json& a, const nlohmann::json& b, std::string at = "") {
    // The library keeps signed, unsigned and floating numbers as separate types, so this already
    // tells 1 from 1.0.
    if (a.type() != b.type()) {
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " " << a.dump() << " vs "
                                             << b.type_name() << " " << b.dump();
    }
    if (a.is_number_float()) {
        if (std::bit_cast<uint64_t>(a.get<double>()) != std::bit_cast<uint64_t>(b.get<double>())) {
            return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
        }
    } else if (a.is_object() || a.is_array()) {
        // Must come before the loop, which tests only i against its end; with fewer members in b,
        // j would run past the last one.
        if (a.size() != b.size()) {
            return ::testing::AssertionFailure()
                   << at << ": " << a.size() << " vs " << b.size() << " members";
        }
        // Stepping in parallel works for objects because the library's default json keeps keys
        // sorted, so the order in the text plays no part.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            // key() may be called only on an object's iterator, so for arrays the index is worked
            // out from the distance to the start.
            const std::string key = a.is_object() ? i.key() : std::to_string(std::distance(a.begin(), i));
            if (a.is_object() && i.key() != j.key()) {
                return ::testing::AssertionFailure() << at << ": key " << i.key() << " vs " << j.key();
            }
            if (auto r = sameTree(*i, *j, at + "/" + key); !r) {
                return r;
            }
        }
    } else if (a != b) {
        return ::testing::AssertionFailure() << at << ": " << a.dump() << " vs " << b.dump();
    }
    return ::testing::AssertionSuccess();
}

// A template file reads to exactly the tree the JSON library makes of its text, and a text the library
// refuses is refused and named.
TEST(TemplateTextTest, ATemplateReadsToTheLibrarysTreeOrIsRefusedAsTheLibraryRefusesIt) {
    testing_support::TempDir dir;
    RuntimeOptions o = testing_support::testOptions();
    o.roots = {dir.path()};
    Runtime rt{o};
    // 300 arrays nested in one another, to show that depth alone is no reason to refuse a file.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // Covers the edges of what the library accepts. 18446744073709551615 and -9223372036854775808
    // are the last whole numbers that fit 64 bits; the first two under "beyond" lie one past them
    // and become fractions. A repeated key keeps its last value, so "a" ends as {"c": [2]}. The
    // last text is given its length, 8 characters, a zero byte and "tail" making 13, because a
    // plain literal would end at the zero, where the library also stops reading.
    const std::string readable[] = {
        "{\"whole\": [0, -0, 7, -7, 18446744073709551615, -9223372036854775808],\n \"fractions\": [0.1, "
        "-0.0, 0.020999999716877937, 1E2, 1e+2, 2.5e-3, 1e308, 5e-324, 2.2250738585072011e-308, "
        "1234567890.12345678901234567890]}",
        "{\"beyond\": [18446744073709551616, -9223372036854775809, 123456789012345678901234567890, 1e-400]}",
        "{\"text\": \"a\\\"b\\\\c\\/d\\n\\t\\b\\f\\r\", "
        "\"raw\": \"\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA9 \xF0\x9F\x98\x80 \x7F\", \"\": \"\"}",
        "{\"escaped\": \"\\u00e9\\ud83d\\ude00\"}",
        "{\"a\": 1, \"b\": [true, false, null], \"a\": {\"c\": [2]}}",
        "\r\n\t {\"deep\": " + deep + "}\t\r\n",
        "\xEF\xBB\xBF{\"bom\": 1}",
        std::string("{\"a\": 1}\0tail", 13),
    };
    // Besides broken syntax, this holds byte sequences that are not valid UTF-8 (an overlong form,
    // a surrogate, a code point past U+10FFFF) and numbers too large for a double: 1e309 is
    // refused where 1e308 above is read. "[1, 2]" is valid JSON but not an object, which a
    // template has to be.
    const std::string refused[] = {"{\"a\": 01}",
                                   "{\"a\": [1, ]}",
                                   "{\"a\": 1} x",
                                   "{\"a\": tru}",
                                   "{\"a\": -}",
                                   "{\"a\": 1.}",
                                   "{\"a\": .5}",
                                   "{\"a\": \"\x01\"}",
                                   "{\"a\": \"\xC0\x80\"}",
                                   "{\"a\": \"\xED\xA0\x80\"}",
                                   "{\"a\": \"\xF4\x90\x80\x80\"}",
                                   "{\"a\": \"\\x\"}",
                                   "{\"a\": \"open",
                                   "{\"a\" 1}",
                                   "{a: 1}",
                                   "{\"a\": 1e309}",
                                   "{\"a\": -1e400}",
                                   "[1, 2]",
                                   "",
                                   "   "};
    const auto load = [&](const std::string& text) {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // lambda that returns one.
        EXPECT_TRUE(writeFileIfChanged(dir.path() / "T.json", text));
        // Every text goes into the same T.json, so without this the first template would be
        // returned for all of them.
        rt.resources().clearCache();
        return rt.resources().loadTemplate("T");
    };
    for (const std::string& text : readable) {
        SCOPED_TRACE(text);
        // With exceptions turned off, malformed text gives a discarded value that is not an
        // object. The check below thus confirms that the library itself accepts the text before
        // the engine is held to it.
        const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(expected.is_object());
        const auto tpl = load(text);
        ASSERT_TRUE(tpl);
        EXPECT_TRUE(sameTree(tpl->root(), expected));
    }
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(nlohmann::json::parse(text, nullptr, false).is_object());
        LogCapture log;
        EXPECT_EQ(load(text), nullptr);
        EXPECT_TRUE(log.contains(LogLevel::Error, "T.json is not a valid JSON object"));
    }

    // Every template the game ships, generated ones too.
    Runtime game{testing_support::testOptions()};
    int shipped = 0;
    for (const auto& root : game.resources().roots()) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            const std::string file = entry.path().string();
            SCOPED_TRACE(file);
            const auto text = readFileText(entry.path());
            ASSERT_TRUE(text);
            const nlohmann::json expected = nlohmann::json::parse(*text, nullptr, false);
            // JSON files that the library doesn't read as an object are passed over and not
            // counted.
            if (!expected.is_object()) {
                continue;
            }
            // loadTemplate takes the path from the root without its extension: "Props/Barrel.json"
            // under a root becomes "Props/Barrel".
            const std::string path =
                std::filesystem::relative(entry.path(), root).replace_extension().string();
            const auto tpl = game.resources().loadTemplate(path);
            ASSERT_TRUE(tpl);
            EXPECT_TRUE(sameTree(tpl->root(), expected));
            ++shipped;
        }
    }
    // Guards against an empty pass: with wrong or empty roots the loops would compare nothing and
    // still succeed.
    EXPECT_GT(shipped, 100) << "the shipped templates were found";
}

TEST(RandomTest, IntegerRangesExcludeTheUpperBoundAndRealsIncludeBoth) {
    Random r(42);
    std::set<int> seen;
    // The seed is fixed, so the 2000 draws are the same on each run; they must produce all of 35,
    // 36 and 37 and never 38.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(35, 38);
        ASSERT_GE(v, 35);
        ASSERT_LT(v, 38);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    // An empty range yields its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    // Started the wrong way round, at 1 and 0, so that the draws pull them to the smallest and
    // largest value seen.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    Random a(9), b(9);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(a.range(0, 1000), b.range(0, 1000)) << "the same seed gives the same draws";
    }
}

TEST(InputTest, PressHoldReleaseAndTapAcrossFrames) {
    Input in;
    // An injected event shows only after the next beginFrame. pointerDown and pointerUp then hold
    // for that one frame, while pointerHeld lasts from the press until the release.
    in.injectPointerDown({10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    in.beginFrame();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_TRUE(in.pointerHeld());
    in.injectPointerUp({12, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(12, 20));
    in.injectTap({5, 5});
    in.beginFrame();
    EXPECT_TRUE(in.pointerDown());
    in.beginFrame();
    EXPECT_TRUE(in.pointerUp()) << "a tap releases in the following frame";
    in.injectKeyDown(Key::Escape);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Escape));
    // The key was never released, so it stays held though its press is over.
    EXPECT_TRUE(in.keyHeld(Key::Escape));
}

TEST(DeviceTest, FixedClockKeepsLocalOffset) {
    FixedClock clock(makeTime(2026, 12, 23, 23, 30), std::chrono::hours(2));
    EXPECT_EQ(clock.localNow() - clock.utcNow(), std::chrono::hours(2));
    // 23:30 plus 45 minutes crosses midnight, so the date must move on as well.
    clock.advance(std::chrono::minutes(45));
    EXPECT_EQ(clock.utcNow(), makeTime(2026, 12, 24, 0, 15));
}

TEST(DeviceTest, SimulatedClockMovesOnWithTheFramesStepped) {
    Runtime rt(testing_support::testOptions());
    auto owned = std::make_unique<SimulatedClock>(makeTime(2026, 12, 23, 7, 59, 50), std::chrono::hours(-5));
    // Taken before the move below, which leaves `owned` null. The device owns the clock from then
    // on, so the reference is good only as long as the device keeps it.
    SimulatedClock& clock = *owned;
    rt.device().setClock(std::move(owned));
    rt.scene().time().setTimeScale(0); // a paused battle: the phone's clock still runs
    // 600 frames make ten seconds at 60 frames a second, from 7:59:50 to 8:00:00.
    rt.stepFrames(600);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(rt.device().utcNow()),
              makeTime(2026, 12, 23, 8, 0, 0));
    EXPECT_EQ(rt.device().localNow() - rt.device().utcNow(), std::chrono::hours(-5));
    clock.advance(std::chrono::hours(9)); // closed until later
    // Nine hours on from 8:00:00 is 17:00:00, and the second stepped here makes it 17:00:01.
    rt.stepSeconds(1.0f);
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(rt.device().utcNow()),
              makeTime(2026, 12, 23, 17, 0, 1));
}

} // namespace

TEST(WriteFileTest, WritesNewTextIntoNewFoldersAndLeavesUnchangedFilesAlone) {
    testing_support::TempDir dir;
    // Neither "a" nor "b" exists yet, so the write has to create both.
    const auto file = dir.path() / "a" / "b" / "out.json";
    ASSERT_TRUE(engine::writeFileIfChanged(file, "one"));
    EXPECT_EQ(engine::readFileText(file), "one");
    const auto stamp = std::filesystem::last_write_time(file);
    // Sets the file an hour back, so that a rewrite would show plainly; two writes in quick
    // succession could otherwise carry the same time.
    std::filesystem::last_write_time(file, stamp - std::chrono::hours(1));
    // Read back rather than calculated, because a file system may round the time it stores.
    const auto older = std::filesystem::last_write_time(file);
    ASSERT_TRUE(engine::writeFileIfChanged(file, "one"));
    EXPECT_EQ(std::filesystem::last_write_time(file), older) << "the same text is not written again";
    ASSERT_TRUE(engine::writeFileIfChanged(file, "two"));
    EXPECT_EQ(engine::readFileText(file), "two");
    // No temporary file with this ending may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    // A folder where the file should be cannot be replaced; the folder stays.
    std::filesystem::create_directories(dir.path() / "taken");
    EXPECT_FALSE(engine::writeFileIfChanged(dir.path() / "taken", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "taken"));
}
