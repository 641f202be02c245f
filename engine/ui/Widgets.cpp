/*
 * Reads widget settings from JSON, splits marked-up text into coloured runs, runs button
 * listeners, and scrolls content by finger and by momentum. Settings arrive through the configure
 * methods; awake then uses the stored paths and sibling components, so configure has to come first
 * for a ScrollRect to find its content. UISystem delivers clicks and drags: a drag is begun, moved
 * and ended on one ScrollRect, which may pass it to an outer one. Both dragging and the later
 * glide move the content and then call clampContent, which also stops momentum at an edge.
 */
#include "engine/ui/Widgets.h"

#include "engine/core/Log.h"
#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// --- Graphic, Image ---

void Graphic::awake() {
    // With graphics A, B and C, the step to B marks A and B, and the step to C marks C. The scan
    // covers the whole object, so a graphic added later also marks those already there.
    // hasTouchGraphic in the UI system relies on this mark: without it, just the first graphic
    // would be tested for touches.
    Graphic* previous = nullptr;
    for (const auto& c : gameObject().components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            if (previous) {
                previous->m_sharesObject = true;
                g->m_sharesObject = true;
            }
            previous = g;
        }
    }
}

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

void Graphic::configure(const nlohmann::json& s) {
    // A missing key falls back to the value the field already holds, so a template needs to list
    // just what differs. A key with a value of the wrong type makes the JSON library throw.
    color = jsonColor(s, "color", color);
    raycastTarget = s.value("raycastTarget", raycastTarget);
}

void Image::configure(const nlohmann::json& s) {
    Graphic::configure(s);
    sprite = s.value("sprite", sprite);
    // "imageType", as "type" already names the component in a template.
    const std::string t = s.value("imageType", std::string(type == Type::Filled ? "filled" : "simple"));
    type = t == "filled" ? Type::Filled : Type::Simple;
    // A missing or unknown name gives Horizontal.
    const std::string m = s.value("fillMethod", std::string("horizontal"));
    fillMethod = m == "vertical" ? FillMethod::Vertical
                 : m == "radial" ? FillMethod::Radial360
                                 : FillMethod::Horizontal;
    fillOrigin = s.value("fillOrigin", fillOrigin);
    // Goes through the setter so that a template value outside 0 to 1 is clamped, 1.5 becoming 1.
    setFillAmount(s.value("fillAmount", fillAmount));
    preserveAspect = s.value("preserveAspect", preserveAspect);
    outline = jsonColor(s, "outline", outline);
    cornerRadius = s.value("cornerRadius", cornerRadius);
}

void Image::setFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// --- Text ---

std::vector<TextRun> parseTextMarkup(const std::string& text, const Color& baseColor) {
    // The last colour on the stack applies to the text being collected. The base colour sits at
    // the bottom and is never popped, so stack.back() is valid throughout. "a", a valid colour
    // tag, "b", the closing tag and "c" give three runs: a in the base colour, b in the tag's, c
    // in the base colour again.
    std::vector<TextRun> runs;
    std::vector<Color> stack{baseColor};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) {
            runs.push_back({current, stack.back()});
            current.clear();
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.rfind("color=", 0) == 0 && parseHexColor(tag.substr(6), c)) {
                    // Flush before the stack changes, since flush colours the collected text with
                    // the current top.
                    flush();
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                // A closing tag with no open colour fails this test and stays in the text as
                // ordinary characters.
                if (tag == "/color" && stack.size() > 1) {
                    flush();
                    stack.pop_back();
                    i = close + 1;
                    continue;
                }
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
                    i = close + 1; // weight and slant are the text's own settings here
                    continue;
                }
            }
        }
        // Reached by plain characters and by a '<' that starts no known tag. Just this one
        // character is taken, so scanning resumes right behind it: in "<<b>" the first '<' is kept
        // and the "<b>" after it is still recognised and dropped.
        current.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string stripTextMarkup(const std::string& text) {
    std::string out;
    // Uses the same parser as the coloured text, so both agree on what counts as a tag. The colour
    // passed in has no effect on the result.
    for (const TextRun& run : parseTextMarkup(text, Color{})) {
        out += run.text;
    }
    return out;
}

static TextAnchor anchorFromName(const std::string& name, TextAnchor fallback) {
    // The order must match the TextAnchor enumerators, because the index found is cast straight to
    // the enum. An empty or unknown name matches nothing and returns the fallback.
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i) {
        if (name == names[i]) {
            return static_cast<TextAnchor>(i);
        }
    }
    return fallback;
}

void Text::configure(const nlohmann::json& s) {
    Graphic::configure(s);
    m_text = s.value("text", m_text);
    fontSize = s.value("fontSize", fontSize);
    bold = s.value("bold", bold);
    richText = s.value("richText", richText);
    alignment = anchorFromName(s.value("alignment", std::string()), alignment);
    lineSpacing = s.value("lineSpacing", lineSpacing);
    outline = jsonColor(s, "outline", outline);
}

// --- Button ---

void Button::configure(const nlohmann::json& s) {
    m_interactable = s.value("interactable", m_interactable);
}

int Button::addListener(std::function<void()> listener) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    const int id = m_nextId++;
    m_listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::removeListener(int id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::removeAllListeners() {
    m_listeners.clear();
}

namespace {
// One observer shared by all buttons; setting another replaces it, and setting an empty function
// turns it off.
std::function<void(Button&)>& clickObserver() {
    static std::function<void(Button&)> observer;
    return observer;
}
} // namespace

void Button::setClickObserver(std::function<void(Button&)> observer) {
    clickObserver() = std::move(observer);
}

// Does not look at m_interactable itself; that test is in onPointerClick, so calling this directly
// clicks a disabled button too. The observer runs before the listeners, even when there are none.
void Button::click() {
    if (clickObserver()) {
        clickObserver()(*this);
    }
    // Copy: a listener may add or remove listeners, or close the screen the button is on.
    auto listeners = m_listeners;
    // Working on the copy means a listener removed during this click still runs, and one added
    // waits for the next click.
    for (auto& l : listeners) {
        // Calling an empty std::function would throw.
        if (l.fn) {
            l.fn();
        }
    }
}

void Button::onPointerClick(const PointerEventData&) {
    // A button that is not interactable still takes the click: UISystem stops at the nearest
    // active handler, so nothing higher up receives it instead.
    if (m_interactable && isActiveAndEnabled()) {
        click();
    }
}

// --- ScrollRect ---

void ScrollRect::configure(const nlohmann::json& s) {
    horizontal = s.value("horizontal", horizontal);
    vertical = s.value("vertical", vertical);
    movement = s.value("movement", std::string("clamped")) == "unrestricted" ? Movement::Unrestricted
                                                                             : Movement::Clamped;
    inertia = s.value("inertia", inertia);
    decelerationRate = s.value("decelerationRate", decelerationRate);
    m_contentPath = s.value("content", m_contentPath);
    m_viewportPath = s.value("viewport", m_viewportPath);
}

// Turns the configured paths into references. A path that is not found is logged and leaves its
// reference as it was; the drag and glide code copes with missing content by doing nothing.
void ScrollRect::awake() {
    if (!m_viewportPath.empty()) {
        if (Transform* t = transform().find(m_viewportPath)) {
            m_viewport = t->gameObject().getComponent<RectTransform>();
        } else {
            logError("ScrollRect on '{}': viewport '{}' not found among its children.", gameObject().name(),
                     m_viewportPath);
        }
    }
    if (!m_contentPath.empty()) {
        if (Transform* t = transform().find(m_contentPath)) {
            m_content = t->gameObject().getComponent<RectTransform>();
        } else {
            logError("ScrollRect on '{}': content '{}' not found among its children.", gameObject().name(),
                     m_contentPath);
        }
    }
}

RectTransform* ScrollRect::content() const {
    return m_content.get();
}

RectTransform* ScrollRect::viewport() const {
    // Without a viewport of its own, the scroll area's own rectangle serves as one.
    return m_viewport ? m_viewport.get() : gameObject().getComponent<RectTransform>();
}

void ScrollRect::setContent(RectTransform* content) {
    m_content = content;
}
void ScrollRect::setViewport(RectTransform* viewport) {
    m_viewport = viewport;
}

static float screenScaleOf(const Transform& t) {
    const Transform* parent = t.parent();
    // Anchored positions are in the parent's units, so the parent's scale converts screen pixels.
    // The x scale stands for both axes, and zero becomes 1 because the caller divides by it.
    const float s = parent ? parent->lossyScale().x : t.lossyScale().x;
    return s != 0 ? s : 1.0f;
}

ScrollRect* ScrollRect::enclosing() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* outer = t->gameObject().getComponent<ScrollRect>(); outer && outer->isActiveAndEnabled()) {
            return outer;
        }
    }
    return nullptr;
}

void ScrollRect::onBeginDrag(const PointerEventData& e) {
    m_handedTo.reset();
    // Exactly one axis scrolls, so a drag mainly along the other one is offered to the enclosing
    // ScrollRect. In a vertical list a movement of (12, 5) is handed over, while (5, 5) stays here
    // because the comparison is strict. With no outer ScrollRect this one keeps the drag.
    if (horizontal != vertical) {
        const Vec2 d = e.position - e.pressPosition;
        const bool across = horizontal ? std::fabs(d.y) > std::fabs(d.x) : std::fabs(d.x) > std::fabs(d.y);
        if (ScrollRect* outer = across ? enclosing() : nullptr) {
            m_handedTo = outer;
            outer->onBeginDrag(e);
            return;
        }
    }
    RectTransform* c = content();
    if (!c) {
        return;
    }
    m_dragging = true;
    velocity = Vec2(0);
    m_contentStart = c->anchoredPosition();
    m_lastDragPosition = e.position;
    if (onBeginDragListener) {
        onBeginDragListener(e);
    }
}

void ScrollRect::onDrag(const PointerEventData& e) {
    if (m_handedTo) {
        m_handedTo->onDrag(e);
        return;
    }
    RectTransform* c = content();
    if (!c || !m_dragging) {
        return;
    }
    const float scale = screenScaleOf(c->transform());
    // Measured from the press rather than added up per event, so content held at an edge lines up
    // with the finger again when it returns. At scale 2, 30 pixels move the content 15 units.
    Vec2 offset = (e.position - e.pressPosition) / scale;
    if (!horizontal) {
        offset.x = 0;
    }
    if (!vertical) {
        offset.y = 0;
    }
    const Vec2 before = c->anchoredPosition();
    c->setAnchoredPosition(m_contentStart + offset);
    clampContent();
    const float dt = scene().time().unscaledDeltaTime();
    if (dt > 0) {
        // Taken after clamping, so velocity follows what the content really moved, not the finger.
        // Averaging with the old value smooths jitter: from rest, a steady 400 units per second
        // gives 200, then 300.
        const Vec2 moved = c->anchoredPosition() - before;
        velocity = velocity * 0.5f + (moved / dt) * 0.5f;
    }
    m_lastDragPosition = e.position;
    if (onValueChanged) {
        onValueChanged(c->anchoredPosition());
    }
}

void ScrollRect::onEndDrag(const PointerEventData& e) {
    if (m_handedTo) {
        ScrollRect* outer = m_handedTo.get();
        // Cleared before the call, with the pointer kept in a local, so this drag is no longer
        // handed over whatever the outer listener does.
        m_handedTo.reset();
        outer->onEndDrag(e);
        return;
    }
    m_dragging = false;
    if (!inertia) {
        velocity = Vec2(0);
    }
    if (onEndDragListener) {
        onEndDragListener(e);
    }
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content();
    if (!c || m_dragging || !inertia) {
        return;
    }
    // The decay below never reaches zero by itself, so anything slower than one unit per second is
    // stopped here.
    if (glm::length(velocity) < 1.0f) {
        velocity = Vec2(0);
        return;
    }
    const float dt = scene().time().unscaledDeltaTime();
    Vec2 step = velocity * dt;
    if (!horizontal) {
        step.x = 0;
    }
    if (!vertical) {
        step.y = 0;
    }
    c->setAnchoredPosition(c->anchoredPosition() + step);
    // decelerationRate is the share of velocity left after one second, whatever the frame rate: at
    // 0.25, half a second leaves half.
    velocity *= std::pow(decelerationRate, dt);
    clampContent();
    if (onValueChanged) {
        onValueChanged(c->anchoredPosition());
    }
}

void ScrollRect::clampContent() {
    RectTransform* c = content();
    RectTransform* v = viewport();
    // Content that is its own viewport has nothing to be held against.
    if (!c || !v || movement != Movement::Clamped || &c->transform() == &v->transform()) {
        return;
    }
    // Content bounds in the viewport's space (content is a child of the viewport).
    const UIRect view = v->rect();
    const UIRect cr = c->rect();
    const Vec3 lp = c->transform().localPosition();
    const Vec3 s = c->transform().localScale();
    // Scale applies around the pivot at lp: with lp.x 30, cr.x -50, width 100 and scale 2, the
    // content spans -70 to 130.
    const Vec2 cMin(lp.x + cr.x * s.x, lp.y + cr.y * s.y);
    const Vec2 cMax(lp.x + (cr.x + cr.width) * s.x, lp.y + (cr.y + cr.height) * s.y);
    Vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float vMin = axis == 0 ? view.x : view.y;
        const float vMax = axis == 0 ? view.x + view.width : view.y + view.height;
        if (cMax[axis] - cMin[axis] <= vMax - vMin) {
            // Smaller than the viewport: keep it at the start edge (left, or top).
            shift[axis] = axis == 0 ? vMin - cMin[axis] : vMax - cMax[axis];
        } else if (cMin[axis] > vMin) {
            // Larger content may not leave a gap at either edge. In a view from 0 to 100, content
            // at 20 to 220 shifts by -20, and content at -150 to 50 shifts by 50.
            shift[axis] = vMin - cMin[axis];
        } else if (cMax[axis] < vMax) {
            shift[axis] = vMax - cMax[axis];
        }
    }
    if (shift.x != 0 || shift.y != 0) {
        c->setAnchoredPosition(c->anchoredPosition() + shift);
        // Just the axis that was corrected loses its momentum; the other keeps gliding.
        if (shift.x != 0) {
            velocity.x = 0;
        }
        if (shift.y != 0) {
            velocity.y = 0;
        }
    }
}

} // namespace engine
