#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIEvents.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class RectTransform;

// Anything drawn on a canvas: a colour and whether it catches touches.
class Graphic : public Component {
public:
    void configure(const nlohmann::json& settings) override;
    void awake() override;
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    RectTransform* rectTransform() const;
    // Whether another graphic was ever on the same object at this one's waking or a later one's:
    // a touch test that finds this graphic first need look no further when it is alone.
    bool sharesObject() const { return m_sharesObject; }

private:
    bool m_sharesObject = false;
};

// A rectangle filled with a colour or a sprite. Sprites are named resources ("UI/Sprites/coin") or
// built-in shapes the renderer draws ("rounded", "circle", "glyph:<name>").
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    void configure(const nlohmann::json& settings) override;

    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin =
        0; // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    float fillAmount = 1; // 0..1, used when Filled
    bool preserveAspect = false;
    Color outline{0, 0, 0, 0}; // a 2 px edge when its alpha is above zero
    float cornerRadius = 0;
    void setFillAmount(float amount);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A run of text in one colour, from the inline markup <color=#RRGGBB>…</color>.
struct TextRun {
    std::string text;
    Color color;
};
// Splits rich text into coloured runs; unknown or broken tags are kept as plain text.
std::vector<TextRun> parseTextMarkup(const std::string& text, const Color& baseColor);
// The text without its markup.
std::string stripTextMarkup(const std::string& text);

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    void configure(const nlohmann::json& settings) override;

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    int fontSize = 28;
    bool bold = false;
    bool richText = true;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1.0f;
    // A 2 px edge round every glyph when its alpha is above zero, so text over the battle reads on
    // light and dark ground alike.
    Color outline{0, 0, 0, 0};

private:
    std::string m_text;
};

// A touch target: a press and release on it (without dragging away) runs its listeners in order.
class Button : public Component,
               public IPointerClickHandler,
               public IPointerDownHandler,
               public IPointerUpHandler {
public:
    void configure(const nlohmann::json& settings) override;

    bool interactable() const { return m_interactable; }
    void setInteractable(bool value) { m_interactable = value; }
    bool pressed() const { return m_pressed; }

    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void removeAllListeners();
    size_t listenerCount() const { return m_listeners.size(); }
    // Runs the listeners as a click would (used by the autopilot and tests through the UI system).
    void click();
    // Called on every click of every button, before its listeners (the game's click sound); none
    // when empty.
    static void setClickObserver(std::function<void(Button&)> observer);

    void onPointerClick(const PointerEventData&) override;
    void onPointerDown(const PointerEventData&) override { m_pressed = true; }
    void onPointerUp(const PointerEventData&) override { m_pressed = false; }

private:
    struct Listener {
        int id;
        std::function<void()> fn;
    };
    std::vector<Listener> m_listeners;
    int m_nextId = 1;
    bool m_interactable = true;
    bool m_pressed = false;
};

// A viewport over a larger content strip that the finger drags. The content moves with the drag;
// with inertia it glides on and slows down; clamped movement keeps it inside the viewport.
// An area that scrolls one way only hands a drag that starts mostly the other way to the nearest
// scroll area around it, so a vertical list on a page of a sideways pager still turns the page.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class Movement { Unrestricted, Clamped };

    void configure(const nlohmann::json& settings) override;
    void awake() override;
    void lateUpdate() override;

    RectTransform* content() const;
    RectTransform* viewport() const;
    void setContent(RectTransform* content);
    void setViewport(RectTransform* viewport);

    bool horizontal = true;
    bool vertical = true;
    Movement movement = Movement::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f; // fraction of speed left after one second
    Vec2 velocity{0};
    bool dragging() const { return m_dragging; }
    void stopMovement() { velocity = Vec2(0); }

    // Listeners for drags (pages and carousels snap on the end of a drag).
    std::function<void(const PointerEventData&)> onBeginDragListener;
    std::function<void(const PointerEventData&)> onEndDragListener;
    std::function<void(const Vec2&)> onValueChanged;

    void onBeginDrag(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void onEndDrag(const PointerEventData& e) override;

private:
    void clampContent();
    // The nearest switched-on scroll area among the ancestors, or null.
    ScrollRect* enclosing() const;
    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    std::string m_contentPath, m_viewportPath;
    Vec2 m_contentStart{0};
    Vec2 m_lastDragPosition{0};
    bool m_dragging = false;
    Ref<ScrollRect> m_handedTo; // the drag under way belongs to this enclosing area
};

} // namespace engine
