/*
 * Builds canvases and elements in a Runtime with a 720 by 1280 screen, steps frames and checks
 * layout, hit testing, dragging and draw order. Positions are in screen pixels with y pointing up,
 * and an element with untouched anchors sits at its parent's centre, so most of them start around
 * (360, 640). Size, anchor and screen changes are followed by rt.step() before the results are
 * read, because layout and pointer input are handled during the frame. The last tests call the
 * markup parser, the scaler and the image settings directly, without a scene.
 */
#include "support/TestRuntime.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Gives each test a fresh Runtime with one scaled canvas. At this screen size the scale factor is
// 1, so canvas units and pixels agree until a test changes the screen or the scaler.
class UITest : public ::testing::Test {
protected:
    UITest() {
        rt.device().setScreenSize(720, 1280);
        canvasObject = rt.scene().createObject("Canvas");
        canvasObject->addComponent<CanvasScaler>();
        canvas = canvasObject->addComponent<Canvas>();
        uiSystem(rt.scene());
    }
    // Makes a rectangle under the given parent, or under the fixture's canvas when the parent is
    // null. The anchors stay at their defaults, so pos counts from the parent's centre until a
    // test sets others.
    GameObject* element(const char* name, Transform* parent, Vec2 size, Vec2 pos = {0, 0}) {
        GameObject* go = rt.scene().createObject(name, parent ? parent : &canvasObject->transform());
        auto* rtf = go->addComponent<RectTransform>();
        rtf->setSizeDelta(size);
        rtf->setAnchoredPosition(pos);
        return go;
    }
    // Steps two frames, so the injected tap has been dealt with by the time the caller reads its
    // click counters.
    void tap(Vec2 p) {
        rt.input().injectTap(p);
        rt.step();
        rt.step();
    }
    Runtime rt{testing_support::testOptions()};
    GameObject* canvasObject;
    Canvas* canvas;
};

TEST_F(UITest, AnchorsPlaceElementsAndFollowTheScreen) {
    GameObject* bar = element("TopBar", nullptr, {0, 100});
    auto* r = bar->getComponent<RectTransform>();
    // Both anchors lie on the parent's top edge, one at each end. With a size delta of 0 across,
    // the bar is exactly as wide as the canvas, and the pivot at its top hangs it down from that
    // edge.
    r->setAnchors({0, 1}, {1, 1});
    r->setPivot({0.5f, 1});
    rt.step();
    Vec3 corners[4];
    r->worldCorners(corners);
    EXPECT_NEAR(corners[1].y, 1280, 1e-3) << "top edge at the top of the screen";
    // Corner 0 is at the bottom left, 1 at the top left and 2 on the right. The bar is 100 high,
    // so its lower edge is at 1280 - 100.
    EXPECT_NEAR(corners[0].y, 1180, 1e-3);
    EXPECT_NEAR(corners[2].x, 720, 1e-3);
    // A taller phone: match width keeps 720 units across, the bar stays on top.
    rt.device().setScreenSize(1080, 2340);
    rt.step();
    r->worldCorners(corners);
    // 1080 / 720 gives 1.5, which makes the 100 units of height 150 pixels.
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-4);
    EXPECT_NEAR(corners[1].y, 2340, 1e-2);
    EXPECT_NEAR(corners[0].y, 2340 - 150, 1e-2);
}

TEST_F(UITest, LocalMovesFromTweensCarryTheAnchoredPosition) {
    GameObject* bg = element("Image", nullptr, {200, 80}, {0, -100});
    auto* r = bg->getComponent<RectTransform>();
    rt.step();
    const float startY = bg->transform().localPosition().y;
    rt.scene().tweens().localMoveY(bg->transform(), startY + 400, 1.0f);
    // Runs a little past the tween's one second so that it has reached its end value. Moving the
    // local position up by 400 must take the anchored y from -100 to 300.
    rt.stepSeconds(1.1f);
    EXPECT_NEAR(r->anchoredPosition().y, 300, 1e-3);
    EXPECT_NEAR(bg->transform().localPosition().y, startY + 400, 1e-3);
}

TEST_F(UITest, TapClicksTheFrontMostButtonAndGroupsBlockTouches) {
    GameObject* back = element("Back", nullptr, {300, 300});
    back->addComponent<Image>();
    int backClicks = 0;
    back->addComponent<Button>()->addListener([&] { ++backClicks; });
    GameObject* front = element("Front", nullptr, {100, 100});
    front->addComponent<Image>();
    int frontClicks = 0;
    auto* frontButton = front->addComponent<Button>();
    frontButton->addListener([&] { ++frontClicks; });

    tap({360, 640});
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    // 120 to the right of the centre is outside the front element, which reaches 50 each way, but
    // inside the back one, which reaches 150.
    tap({360 + 120, 640});
    EXPECT_EQ(backClicks, 1);
    EXPECT_TRUE(uiSystem(rt.scene()).isPointerOverUI(rt.scene(), {360, 640}));
    EXPECT_FALSE(uiSystem(rt.scene()).isPointerOverUI(rt.scene(), {10, 10}));

    frontButton->setInteractable(false);
    tap({360, 640});
    EXPECT_EQ(frontClicks, 1) << "a disabled button swallows the tap";
    EXPECT_EQ(backClicks, 1);

    auto* group = front->addComponent<CanvasGroup>();
    // Lets touches pass the still disabled front button, so the same tap that was swallowed above
    // now reaches the back.
    group->blocksRaycasts = false;
    tap({360, 640});
    EXPECT_EQ(backClicks, 2) << "a group that lets touches through reveals what is behind";
}

// What on an element in front decides whether it takes a tap or the button behind gets it.
TEST_F(UITest, OnlyAGraphicThatCatchesTouchesTakesTheTapFromWhatIsBehind) {
    struct Case {
        const char* what;
        bool text;       // a label (which lets touches through) on the front element
        bool image;      // an image after it
        bool imageOn;    // the image switched on
        bool groupAbove; // a group above the front element lets touches through
        bool frontTakesIt;
    };
    const Case cases[] = {
        {"a lone label", true, false, true, false, false},
        {"an image behind a label on the same element", true, true, true, false, true},
        {"an image switched off", false, true, false, false, false},
        {"an image under a group that lets touches through", false, true, true, true, false},
    };
    GameObject* back = element("Back", nullptr, {300, 300});
    back->addComponent<Image>();
    int backClicks = 0;
    back->addComponent<Button>()->addListener([&] { ++backClicks; });
    for (const Case& c : cases) {
        // The holder has no graphic of its own and cannot take the tap. It is there to carry the
        // group above the front element.
        GameObject* holder = element("Holder", nullptr, {100, 100});
        if (c.groupAbove) {
            holder->addComponent<CanvasGroup>()->blocksRaycasts = false;
        }
        GameObject* front = element("Front", &holder->transform(), {100, 100});
        if (c.text) {
            front->addComponent<Text>();
        }
        if (c.image) {
            front->addComponent<Image>()->setEnabled(c.imageOn);
        }
        rt.step();
        // The counter runs on through the cases, so each one compares against its own starting
        // value.
        const int before = backClicks;
        EXPECT_EQ(uiSystem(rt.scene()).raycast(rt.scene(), {360, 640}) == front, c.frontTakesIt) << c.what;
        tap({360, 640});
        EXPECT_EQ(backClicks - before, c.frontTakesIt ? 0 : 1) << c.what;
        rt.scene().destroy(holder);
        // Completes the destroy, so this case's front element is gone before the next one is
        // built.
        rt.step();
    }
}

// A size change lays out its element's branch again: children and grandchildren anchored to the
// resized edges follow it, and a child switched on only later still stands where it belongs.
TEST_F(UITest, ChildrenFollowTheirResizedParentAndAChildSwitchedOnLater) {
    GameObject* panel = element("Panel", nullptr, {200, 100});
    GameObject* right = element("Right", &panel->transform(), {20, 20});
    right->getComponent<RectTransform>()->setAnchors({1, 0.5f}, {1, 0.5f});
    GameObject* fill = element("Fill", &panel->transform(), {0, 0});
    // Stretched from corner to corner with a size delta of 0, this element is always as large as
    // the panel. The tip anchored to its top right corner therefore marks the panel's corner.
    fill->getComponent<RectTransform>()->setAnchors({0, 0}, {1, 1});
    GameObject* tip = element("Tip", &fill->transform(), {10, 10});
    tip->getComponent<RectTransform>()->setAnchors({1, 1}, {1, 1});
    GameObject* left = element("Left", &panel->transform(), {20, 20});
    left->getComponent<RectTransform>()->setAnchors({0, 0.5f}, {0, 0.5f});
    left->setActive(false);
    rt.step();
    // The panel is centred on x = 360 and 200 wide, so its right edge is at 460. At 400 wide the
    // edge moves to 560.
    EXPECT_FLOAT_EQ(right->transform().position().x, 360 + 100);

    panel->getComponent<RectTransform>()->setSizeDelta({400, 300});
    rt.step();
    EXPECT_FLOAT_EQ(right->transform().position().x, 360 + 200);
    EXPECT_FLOAT_EQ(tip->transform().position().x, 360 + 200) << "the grandchild follows too";
    EXPECT_FLOAT_EQ(tip->transform().position().y, 640 + 150);
    left->setActive(true);
    rt.step();
    // The left child was off during both layouts, yet it must stand at the edge of the widened
    // panel, 360 - 200 = 160, and not at the old 260.
    EXPECT_FLOAT_EQ(left->transform().position().x, 360 - 200);
}

// The canvas is fitted again whenever the screen, its scaler's settings or its own place change.
TEST_F(UITest, TheCanvasIsFittedAgainAfterItsScalerOrItsPlaceChanged) {
    rt.step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    canvasObject->transform().setLocalPosition({5, 5, 0});
    rt.step();
    // A root canvas has its place dictated by the screen, here the centre of 720 by 1280, so a
    // position set by hand lasts only until the next frame.
    EXPECT_EQ(canvasObject->transform().localPosition(), Vec3(360, 640, 0)) << "put back in place";
    rt.device().setScreenSize(1080, 2340);
    rt.step();
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5);
    // A match of 1 fits the height in place of the width: 2340 / 1280 is about 1.83, and the
    // canvas is then 1280 units high again.
    canvasObject->getComponent<CanvasScaler>()->setMatchWidthOrHeight(1);
    rt.step();
    EXPECT_NEAR(canvas->scaleFactor(), 2340.0f / 1280.0f, 1e-5);
    EXPECT_NEAR(canvas->size().y, 1280, 1e-3);
    // Without a scaler one canvas unit is one pixel; a scaler added again scales at once.
    rt.scene().destroy(canvasObject->getComponent<CanvasScaler>());
    rt.step();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    canvasObject->addComponent<CanvasScaler>();
    rt.step();
    // The new scaler starts with the default match on width, so the factor is 1.5 and not the 1.83
    // set on the one destroyed.
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5);
}

TEST_F(UITest, PressThenDragAwayIsNoClickButADrag) {
    GameObject* view = element("Scroll View", nullptr, {600, 400});
    view->addComponent<Image>();
    view->addComponent<RectMask>();
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->vertical = false;
    // Without inertia the content stays where the finger leaves it, which the exact positions
    // below depend on.
    scroll->inertia = false;
    GameObject* content = element("Content", &view->transform(), {1800, 400});
    // With pivot and anchor both on the left, the anchored x is the distance between the left
    // edges of strip and viewport.
    content->getComponent<RectTransform>()->setPivot({0, 0.5f});
    content->getComponent<RectTransform>()->setAnchors({0, 0.5f}, {0, 0.5f});
    scroll->setContent(content->getComponent<RectTransform>());
    GameObject* card = element("Card", &content->transform(), {200, 200}, {300, 0});
    card->addComponent<Image>();
    int clicks = 0;
    card->addComponent<Button>()->addListener([&] { ++clicks; });
    bool began = false, ended = false;
    scroll->onBeginDragListener = [&](const PointerEventData&) { began = true; };
    scroll->onEndDragListener = [&](const PointerEventData&) { ended = true; };
    rt.step();
    const float x0 = content->getComponent<RectTransform>()->anchoredPosition().x;

    Input& in = rt.input();
    in.injectPointerDown({360, 640});
    rt.step();
    // Five moves of 40 to the left, one per frame, make 200 in all. The strip is 1200 wider than
    // the viewport, so no limit is met.
    for (int i = 1; i <= 5; ++i) {
        in.injectPointerMove({360.0f - 40.0f * i, 640});
        rt.step();
    }
    in.injectPointerUp({160, 640});
    rt.step();
    EXPECT_TRUE(began);
    EXPECT_TRUE(ended);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().x, x0 - 200, 1e-3);
    // Clamped: dragging far to the right cannot pull the strip's start into the viewport.
    in.injectPointerDown({100, 640});
    rt.step();
    // A move of 600 to the right, while only 200 is left before the strip's start meets the
    // viewport's edge. The content stops there, back at x0.
    in.injectPointerMove({700, 640});
    rt.step();
    in.injectPointerUp({700, 640});
    rt.step();
    EXPECT_NEAR(content->getComponent<RectTransform>()->anchoredPosition().x, x0, 1e-3);
}

// A vertical list on a page of a sideways pager: up-and-down drags scroll the list, sideways drags
// turn the pager, whichever of the two the finger went down on.
TEST_F(UITest, AListThatScrollsOneWayHandsDragsTheOtherWayToTheAreaAroundIt) {
    GameObject* pager = element("Pager", nullptr, {720, 1000});
    pager->addComponent<Image>();
    auto* outer = pager->addComponent<ScrollRect>();
    outer->vertical = false;
    outer->inertia = false;
    GameObject* strip = element("Strip", &pager->transform(), {1440, 1000});
    auto* stripRect = strip->getComponent<RectTransform>();
    stripRect->setPivot({0, 0.5f});
    stripRect->setAnchors({0, 0.5f}, {0, 0.5f});
    outer->setContent(stripRect);
    int pagerEnds = 0;
    outer->onEndDragListener = [&](const PointerEventData&) { ++pagerEnds; };

    GameObject* page = element("List", &strip->transform(), {720, 1000}, {-360, 0}); // the first page
    page->addComponent<Image>();
    auto* inner = page->addComponent<ScrollRect>();
    inner->horizontal = false;
    inner->inertia = false;
    GameObject* list = element("Content", &page->transform(), {720, 2000});
    auto* listRect = list->getComponent<RectTransform>();
    // Anchored and pivoted at the top, the list begins at its first row. It is 2000 high on a page
    // of 1000, so it can scroll up by 1000.
    listRect->setAnchors({0.5f, 1}, {0.5f, 1});
    listRect->setPivot({0.5f, 1});
    inner->setContent(listRect);
    rt.step();

    auto drag = [&](Vec2 from, Vec2 by) {
        Input& in = rt.input();
        in.injectPointerDown(from);
        rt.step();
        for (int i = 1; i <= 5; ++i) {
            // Spreads the movement evenly over five frames, as a finger would, and reaches the
            // full distance on the last of them.
            in.injectPointerMove(from + by * (static_cast<float>(i) / 5.0f));
            rt.step();
        }
        in.injectPointerUp(from + by);
        rt.step();
    };
    const Vec2 listStart = listRect->anchoredPosition();
    const Vec2 stripStart = stripRect->anchoredPosition();
    drag({360, 400}, {10, 300}); // mostly up: the list scrolls
    // The whole 300 goes to the list. The 10 sideways are dropped: the list scrolls only
    // vertically, and the pager never gets this drag, as its end counter stays at 0.
    EXPECT_NEAR(listRect->anchoredPosition().y, listStart.y + 300, 1e-3);
    EXPECT_NEAR(listRect->anchoredPosition().x, listStart.x, 1e-3);
    EXPECT_NEAR(stripRect->anchoredPosition().x, stripStart.x, 1e-3);
    EXPECT_EQ(pagerEnds, 0);

    drag({600, 640}, {-250, 20}); // mostly sideways: the pager moves, the list stays
    EXPECT_NEAR(stripRect->anchoredPosition().x, stripStart.x - 250, 1e-3);
    EXPECT_NEAR(listRect->anchoredPosition().y, listStart.y + 300, 1e-3);
    EXPECT_EQ(pagerEnds, 1);
    // Having handed the drag over, the list must not be left believing that it still holds one.
    EXPECT_FALSE(inner->dragging());
}

TEST_F(UITest, RootCanvasesDrawBySortingOrderThenHierarchyAndOnlyWhileSwitchedOn) {
    Scene& scene = rt.scene();
    auto canvasAt = [&](const char* name, Transform* parent, int order) {
        GameObject* go = scene.createObject(name, parent);
        // A canvas given a parent gets a rectangle first; one without a parent is a plain root
        // object like the fixture's.
        if (parent) {
            go->addComponent<RectTransform>();
        }
        auto* c = go->addComponent<Canvas>();
        c->setSortingOrder(order);
        return c;
    };
    Canvas* top = canvasAt("Top", nullptr, 5);
    Canvas* early = canvasAt("Early", nullptr, 0); // same order as the fixture's canvas, after it
    GameObject* panel = element("Panel", nullptr, {100, 100});
    canvasAt("Nested", &panel->transform(), -10); // belongs to the fixture's canvas
    GameObject* world = scene.createObject("World");
    canvasAt("InTheWorld", &world->transform(), -20); // not under user interface
    GameObject* uiRoot = scene.createObject("UiRoot");
    uiRoot->addComponent<RectTransform>();
    // Its parent has a rectangle but no canvas above it, so this one counts as a root canvas in
    // spite of being a child.
    Canvas* underUi = canvasAt("UnderUi", &uiRoot->transform(), 0);

    UISystem& ui = uiSystem(scene);
    // Three canvases share order 0 and follow the hierarchy, and order 5 comes last. The nested
    // one and the one in the world are missing, although their negative orders would have put them
    // first.
    EXPECT_EQ(ui.canvasesInDrawOrder(scene), (std::vector<Canvas*>{canvas, early, underUi, top}));

    // Changes only the place among the roots, which is enough to swap two canvases of equal order.
    early->gameObject().transform().setAsFirstSibling();
    top->setEnabled(false);
    EXPECT_EQ(ui.canvasesInDrawOrder(scene), (std::vector<Canvas*>{early, canvas, underUi}));
    // Switching off the parent object removes its canvas from the list just as disabling the
    // canvas itself did for the top one.
    uiRoot->setActive(false);
    top->setEnabled(true);
    EXPECT_EQ(ui.canvasesInDrawOrder(scene), (std::vector<Canvas*>{early, canvas, top}));
}

TEST(TextMarkupTest, SplitsColouredRunsAndKeepsBrokenTags) {
    const Color white{1, 1, 1, 1};
    auto runs = parseTextMarkup("Add <color=#FBF130>5,000</color> Coins!", white);
    // The runs are "Add ", "5,000" and " Coins!"; the text outside the tags keeps the base colour
    // passed in.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "5,000");
    EXPECT_EQ(runs[1].color, Color::fromHex(0xFBF130));
    EXPECT_EQ(runs[2].color, white);
    // A colour that cannot be read leaves the tag as plain text, and its closing tag stays with
    // it.
    EXPECT_EQ(stripTextMarkup("<color=#zz>x</color>"), "<color=#zz>x</color>");
    EXPECT_EQ(stripTextMarkup("a < b"), "a < b");
}

TEST(CanvasScalerTest, MatchesWidthHeightOrBetween) {
    // Used on its own, without a canvas or a scene: the factor is worked out from the size passed
    // in and the match setting, which by default follows the width.
    CanvasScaler s;
    EXPECT_FLOAT_EQ(s.scaleFactorFor(720, 1280), 1.0f);
    EXPECT_FLOAT_EQ(s.scaleFactorFor(1080, 2340), 1.5f);
    s.setMatchWidthOrHeight(1);
    EXPECT_NEAR(s.scaleFactorFor(1080, 2340), 2340.0f / 1280.0f, 1e-5);
}

} // namespace

TEST(ImageSettingsTest, ATemplateImageCanBeFilled) {
    // In a template "type" names the component, so the image's own kind is "imageType".
    Image img;
    img.configure(nlohmann::json::parse(
        R"({"type": "Image", "imageType": "filled", "fillMethod": "radial", "fillOrigin": 2, "fillAmount": 0.25})"));
    EXPECT_EQ(img.type, Image::Type::Filled);
    EXPECT_EQ(img.fillMethod, Image::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(img.fillAmount, 0.25f);
    Image plain;
    plain.configure(nlohmann::json::parse(R"({"type": "Image"})"));
    // With no "imageType" given the kind stays simple; the component's "type" must not be taken
    // for it.
    EXPECT_EQ(plain.type, Image::Type::Simple);
}
