/*
 * Builds the SDK layer's overlay pages out of engine UI objects: first a root with its canvas and
 * backdrop, then panels, texts and buttons under a parent. A button is a panel with a button
 * component and a label on top, so it is made by calling the panel and text builders. Panels and
 * texts share one helper that places them from the parent's centre.
 */
#include "sdk/SdkUi.h"

#include "engine/app/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"

namespace sdk::ui {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

namespace {
// Both anchors sit at the parent's middle, so the size delta is the object's whole size and the
// position counts from the parent's centre.
RectTransform* place(GameObject& object, const Vec2& position, const Vec2& size) {
    auto* rect = object.addComponent<RectTransform>();
    rect->setAnchors(Vec2(0.5f), Vec2(0.5f));
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(position);
    return rect;
}
} // namespace

GameObject* MakeOverlayRoot(const std::string& name, const Color& backdrop) {
    engine::Scene& scene = engine::scene();
    engine::uiSystem(scene); // the page is touched like any screen
    GameObject* root = scene.createObject(name);
    auto* canvas = root->addComponent<engine::Canvas>();
    canvas->setSortingOrder(kSdkSortingOrder);
    auto* scaler = root->addComponent<engine::CanvasScaler>();
    scaler->setReferenceResolution(Vec2(720, 1280));
    scaler->setMatchWidthOrHeight(0.5f);

    GameObject* back = scene.createObject("Backdrop", &root->transform());
    auto* rect = back->addComponent<RectTransform>();
    // Anchors at opposite corners with no size delta stretch the backdrop over the whole canvas,
    // whatever the screen's proportions.
    rect->setAnchors(Vec2(0), Vec2(1));
    rect->setSizeDelta(Vec2(0));
    auto* image = back->addComponent<engine::Image>();
    image->color = backdrop;
    image->raycastTarget = true; // nothing under the overlay can be touched
    return root;
}

GameObject* MakePanel(GameObject& parent, const std::string& name, const Vec2& position, const Vec2& size,
                      const Color& fill, const Color& edge) {
    // Children are created in the parent's own scene, not looked up through the current one as the
    // root is, so parent and child share a scene.
    GameObject* panel = parent.scene().createObject(name, &parent.transform());
    place(*panel, position, size);
    auto* image = panel->addComponent<engine::Image>();
    image->sprite = "rounded";
    image->cornerRadius = 16;
    image->color = fill;
    image->outline = edge;
    return panel;
}

engine::Text* MakeText(GameObject& parent, const std::string& name, const std::string& text,
                       const Vec2& position, const Vec2& size, int fontSize, bool bold, const Color& color) {
    GameObject* object = parent.scene().createObject(name, &parent.transform());
    place(*object, position, size);
    auto* label = object->addComponent<engine::Text>();
    label->setText(text);
    label->fontSize = fontSize;
    label->bold = bold;
    label->color = color;
    label->alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

engine::Button* MakeButton(GameObject& parent, const std::string& name, const std::string& label,
                           const Vec2& position, const Vec2& size, const Color& fill) {
    GameObject* object = MakePanel(parent, name, position, size, fill, Color::fromHex(0x000000, 0.35f));
    auto* button = object->addComponent<engine::Button>();
    // The label gets the button's full size at offset 0, so its centred text lands in the middle
    // of the button.
    MakeText(*object, "Text", label, Vec2(0), size, 36, true, Color::fromHex(0xF2F4F7));
    return button;
}

} // namespace sdk::ui
