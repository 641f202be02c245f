/*
 * Tests how the prop catalogue turns JSON into prop definitions and those into prefab templates.
 * The first tests parse a small in-memory catalogue, look a prop up by name and pass it to
 * buildTemplate, then read the resulting JSON for tags, colliders, child parts and navigation
 * markers. Another feeds spoiled copies of the same catalogue to the parser and matches the error
 * text. The last two read the shipped props.json from the source tree, and one of them also
 * expects generated templates in the build tree, so asset generation has to run before it.
 */
#include "game/level/PropCatalogue.h"
#include "game/frame/GameObjType.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace game;
using nlohmann::json;

namespace {

// The refusal test addresses these props and shapes by index, so their order matters: prop 0 is
// the two-box car, prop 1 the movable trolley. Flags left out here, such as "noNav" on the
// trolley, exercise the defaults.
json smallCatalogue() {
    return json::parse(R"({
      "shapes": {
        "box": [{"center": [0, 0.5, 0], "size": [1, 1, 1]}],
        "car": [{"center": [0, 0.25, 0], "size": [1, 0.5, 1]}, {"center": [0, 0.75, 0], "size": [0.8, 0.5, 0.5], "shade": 0.5}]
      },
      "props": [
        {"name": "car_01", "theme": "street", "kind": "car", "role": "cover", "shape": "car", "size": [2, 1.4, 4], "color": "#804020", "hp": 30},
        {"name": "gouwuche_a", "theme": "market", "kind": "trolley", "role": "loose", "shape": "box", "size": [1, 1, 0.6], "color": "#9AA3AD", "hp": 8, "move": true, "mass": 25},
        {"name": "ShelfItem_05", "theme": "market", "kind": "item", "role": "decor", "shape": "box", "size": [0.4, 0.3, 0.5], "color": "#C46A4A", "hp": 2, "move": true, "mass": 2, "noNav": true},
        {"name": "R_01", "theme": "street", "kind": "road", "role": "floor", "shape": "box", "size": [10, 0.1, 10], "color": "#4A4E55", "hp": 30}
      ]
    })");
}

// Returns copies of the matching components, so the result outlives the template. The template
// needs a "components" array and a "type" in each component, because operator[] on a const json
// does not create a missing key.
std::vector<json> componentsOfType(const json& tpl, std::string_view type) {
    std::vector<json> out;
    for (const json& c : tpl["components"]) {
        if (c["type"] == type) {
            out.push_back(c);
        }
    }
    return out;
}

TEST(PropCatalogue, BuildsOneBoxPerPartScaledToThePropsSize) {
    std::string error;
    auto catalogue = PropCatalogue::parse(smallCatalogue(), error);
    ASSERT_TRUE(catalogue) << error;
    const PropDef* car = catalogue->find("car_01");
    ASSERT_TRUE(car);
    ASSERT_EQ(car->boxes.size(), 2u);
    // Part boxes are fractions of the prop's size, multiplied axis by axis. With size 2 x 1.4 x 4
    // the upper box's centre height is 0.75 * 1.4 = 1.05, and its size is 0.8 * 2 = 1.6, 0.5 * 1.4
    // = 0.7 and 0.5 * 4 = 2.
    EXPECT_NEAR(car->boxes[1].center.y, 1.05f, 1e-5f);
    EXPECT_NEAR(car->boxes[1].size.x, 1.6f, 1e-5f);
    EXPECT_NEAR(car->boxes[1].size.y, 0.7f, 1e-5f);
    EXPECT_NEAR(car->boxes[1].size.z, 2.0f, 1e-5f);
    // The upper box has shade 0.5, which halves its channels. Red is the brightest channel and
    // muting leaves it at 0x80; blue is the darkest, so muting lifts it from 0x20 to the brightest
    // times (1 - kMostSaturation) before the same halving.
    EXPECT_FLOAT_EQ(car->boxes[1].color.r, 0x80 / 255.0f * 0.5f);
    EXPECT_NEAR(car->boxes[1].color.b, 0x80 / 255.0f * 0.5f * (1.0f - PropCatalogue::kMostSaturation), 1e-5f);

    const json tpl = PropCatalogue::buildTemplate(*car);
    EXPECT_EQ(tpl["name"], "car_01");
    EXPECT_EQ(tpl["tag"], "wall");
    EXPECT_EQ(componentsOfType(tpl, kPropComponent).size(), 1u);
    const auto colliders = componentsOfType(tpl, kBoxColliderComponent);
    ASSERT_EQ(colliders.size(), 2u);
    // The comparison is exact and against doubles: 0.5 * 1.4 has to arrive as 0.7, and a float 0.7
    // merely widened to double would not be equal.
    EXPECT_EQ(colliders[0]["size"], json::array({2.0, 0.7, 4.0}));
    ASSERT_EQ(tpl["children"].size(), 2u);
    // Child 0 is the lower box, which names no shade, so its colour shows the muting alone. The
    // gaps to the brightest channel shrink by one factor: green's from 64 to 36, blue's from 96 to
    // 54.
    const json& part = tpl["children"][0];
    EXPECT_EQ(part["scale"], json::array({2.0, 0.7, 4.0}));
    EXPECT_EQ(part["components"][0]["material"]["shader"], kPropShader);
    // The catalogue's #804020 is too loud for a prop: drawn muted, the same brightness and hue.
    EXPECT_EQ(part["components"][0]["material"]["_Color"], "#805C4A");
    const auto marker = componentsOfType(tpl, kNavMarkerComponent);
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_EQ(marker[0]["area"], "NotWalkable");
}

TEST(PropCatalogue, PropColoursStayMuted) {
    const struct {
        engine::Color in;
        bool changed;
    } cases[] = {
        {engine::Color::fromHex(0xA9A59C), false}, // a grey block stays as it is
        {engine::Color::fromHex(0xFF6800), true},  // an orange as loud as the player's is calmed
        {engine::Color::fromHex(0x2CC4B5), true},
        {engine::Color{0, 0, 0, 1}, false},
    };
    for (const auto& c : cases) {
        const engine::Color out = PropCatalogue::Muted(c.in);
        const float hi = std::max({out.r, out.g, out.b}), lo = std::min({out.r, out.g, out.b});
        // Saturation is (brightest - darkest) / brightest. For 0xFF6800 that is 1 before muting,
        // for 0xA9A59C only 13 / 169, about 0.08. Black has no brightest channel to divide by, so
        // it counts as 0.
        EXPECT_LE(hi > 0 ? (hi - lo) / hi : 0.0f, PropCatalogue::kMostSaturation + 1e-5f);
        EXPECT_FLOAT_EQ(hi, std::max({c.in.r, c.in.g, c.in.b})) << "the brightness is kept";
        // Compared without tolerance: a colour already within the limit has to come back exactly
        // as it went in, not recomputed with rounding.
        EXPECT_EQ(out.r != c.in.r || out.g != c.in.g || out.b != c.in.b, c.changed);
        if (c.changed) {
            // The hue is kept: the brightest channel stays the brightest, the darkest the darkest.
            EXPECT_EQ(out.r >= out.g, c.in.r >= c.in.g);
            EXPECT_EQ(out.g >= out.b, c.in.g >= c.in.b);
        }
    }
}

TEST(PropCatalogue, FlagsDecideBodyMarkerAndTag) {
    std::string error;
    auto catalogue = PropCatalogue::parse(smallCatalogue(), error);
    ASSERT_TRUE(catalogue) << error;

    // The trolley moves and still gets a marker, while the shelf item moves and gets none, so it
    // is "noNav" and not "move" that drops the marker.
    const json trolley = PropCatalogue::buildTemplate(*catalogue->find("gouwuche_a"));
    EXPECT_EQ(componentsOfType(trolley, kPropComponent)[0]["mass"], 25.0);
    EXPECT_EQ(componentsOfType(trolley, kNavMarkerComponent).size(), 1u);

    const json item = PropCatalogue::buildTemplate(*catalogue->find("ShelfItem_05"));
    EXPECT_TRUE(componentsOfType(item, kNavMarkerComponent).empty());

    // Floor slabs are walked on, and bullets stop on them without shaking the floor.
    const json road = PropCatalogue::buildTemplate(*catalogue->find("R_01"));
    EXPECT_EQ(road["tag"], "ground");
    EXPECT_EQ(componentsOfType(road, kNavMarkerComponent)[0]["area"], "Walkable");
}

// Each case overwrites one value in a fresh copy, so exactly one thing is wrong at a time.
// Messages count from 1 while JSON pointers count from 0: /props/1 is reported as prop 2, and
// /shapes/car/0 as box 1.
TEST(PropCatalogue, RefusesAFaultyEntryAndNamesIt) {
    const struct {
        const char* pointer;
        json value;
        const char* expected;
    } cases[] = {
        {"/props/1/name", "car_01", "prop 2 'car_01': is listed twice"},
        {"/props/0/name", "car_99", "prop 1 'car_99': is not a level prop"},
        {"/props/0/name", "NavPos", "prop 1 'NavPos': is not a level prop"},
        {"/props/0/name", "robot_3", "is not a level prop"},
        {"/props/0/shape", "blob", "\"shape\" 'blob'"},
        {"/props/0/color", "brown", "\"color\" must be a colour"},
        {"/props/0/size", json::array({2, 0, 4}), "\"size\" must be three positive"},
        {"/props/0/theme", "moon", "\"theme\" must be one of"},
        {"/props/0/role", "prop", "\"role\" must be one of"},
        {"/props/0/hp", 0, "\"hp\" must be a whole number"},
        {"/props/1/mass", 0, "needs a \"mass\""},
        {"/shapes/car/0/size", json::array({1, -1, 1}), "shape 'car', box 1"},
    };
    for (const auto& c : cases) {
        json j = smallCatalogue();
        j[json::json_pointer(c.pointer)] = c.value;
        std::string error;
        EXPECT_FALSE(PropCatalogue::parse(j, error)) << c.pointer;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // Text cut off in the middle has to come back as an empty result with a message, not as an
    // exception.
    std::string error;
    EXPECT_FALSE(PropCatalogue::parseText("{\"shapes\": {", error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
}

TEST(PropCatalogue, EveryLevelPropHasAnEntryAndAGeneratedTemplate) {
    // If the file cannot be opened, the text stays empty and the ASSERT below stops the test.
    std::ifstream in(std::string(SC_SOURCE_DIR) + "/content/props/props.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto catalogue = PropCatalogue::parseText(ss.str(), error);
    ASSERT_TRUE(catalogue) << error;
    size_t props = 0;
    // Walks the enum by number, which relies on its values running from 0 to kGameObjTypeCount - 1
    // without gaps.
    for (int i = 0; i < kGameObjTypeCount; ++i) {
        const std::string name(GameObjTypeName(static_cast<GameObjType>(i)));
        if (!IsLevelProp(name)) {
            continue;
        }
        ++props;
        EXPECT_TRUE(catalogue->find(name)) << name << " has no catalogue entry";
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(SC_BUILD_DIR) +
                                                     "/generated_assets/Prefabs/Pool/" + name + ".json"))
            << name;
    }
    // The loop shows that no level prop lacks an entry. Equal counts add the reverse, that the
    // catalogue holds no extra entry, because a name listed twice is already refused by the
    // parser.
    EXPECT_EQ(catalogue->props().size(), props);
    // The two pool templates that are not props are written by hand.
    for (const char* name : {"NavPos", "PowerupSolidHealth"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(SC_SOURCE_DIR) + "/assets/Prefabs/Pool/" +
                                                     name + ".json"))
            << name;
    }
}

TEST(PropCatalogue, ShippedCatalogueGivesEveryPropCoverOfReadableHeight) {
    std::ifstream in(std::string(SC_SOURCE_DIR) + "/content/props/props.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto catalogue = PropCatalogue::parseText(ss.str(), error);
    ASSERT_TRUE(catalogue) << error;
    for (const PropDef& p : catalogue->props()) {
        EXPECT_FALSE(p.boxes.empty()) << p.name;
        if (p.role == PropRole::Cover) {
            // Low enough to fire over when risen, high enough to hide behind when ducked.
            EXPECT_GE(p.size.y, 0.85f) << p.name;
            EXPECT_LE(p.size.y, 1.75f) << p.name;
        }
        // Mass is checked only for movable props; a fixed one may leave it out, as the car in the
        // small catalogue does.
        if (p.move) {
            EXPECT_GT(p.mass, 0) << p.name;
        }
    }
}

} // namespace
