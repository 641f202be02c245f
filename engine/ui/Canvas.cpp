/*
 * Fits a canvas to the screen so that its units land on pixels. fitToScreen asks for the object's
 * scaler, turns the pixel size into a scale factor and a canvas size, writes the transform, then
 * records what the fit was made for so that repeating it costs little. A switched-on canvas, or a
 * new factor or size, grows the layout stamp that sends the layout pass through every canvas.
 */
#include "engine/ui/Canvas.h"

#include "engine/resources/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace engine {

void Canvas::configure(const nlohmann::json& s) {
    m_sortingOrder = s.value("sortingOrder", m_sortingOrder);
}

void Canvas::awake() {
    transform().setLaidOut();
    // A root canvas gets a first fit at once, with its present size taken as the pixel count; one
    // below a parent is not fitted here.
    if (!transform().parent()) {
        fitToScreen(static_cast<int>(m_size.x), static_cast<int>(m_size.y));
    }
}

void Canvas::onEnable() {
    uiSystem(scene()).canvasSwitchedOn(*this);
    RectTransform::layoutChanged();
}

void Canvas::onDisable() {
    if (UISystem* ui = scene().system<UISystem>()) {
        ui->canvasSwitchedOff(*this);
    }
}

const CanvasScaler* Canvas::scaler() {
    const CanvasScaler* kept = m_scaler.get();
    // The stamp starts at its largest value, so the first call looks the scaler up. A canvas found
    // to have none is not searched again until some scaler wakes, while a kept one that is gone or
    // going forces a new search.
    if (m_scalersSeen != CanvasScaler::wokenStamp() || (m_hasScaler && (!kept || kept->destroyPending()))) {
        CanvasScaler* found = gameObject().getComponent<CanvasScaler>();
        m_scaler = found;
        m_hasScaler = found != nullptr;
        m_scalersSeen = CanvasScaler::wokenStamp();
        return found;
    }
    return kept;
}

void Canvas::fitToScreen(int screenWidth, int screenHeight) {
    // Asked every frame: the same screen, the same scaler and an unmoved canvas need nothing.
    const CanvasScaler* scaler = this->scaler();
    Transform& t = transform();
    if (m_fit.done && m_fit.width == screenWidth && m_fit.height == screenHeight && m_fit.scaler == scaler &&
        (!scaler ||
         (scaler->referenceResolution() == m_fit.reference && scaler->matchWidthOrHeight() == m_fit.match)) &&
        !t.changedSince(m_fit.placedAt)) {
        return;
    }
    // At least one pixel each way, so the canvas size never becomes zero; the scaler gets the raw
    // numbers and answers 1 for them.
    const float w = static_cast<float>(screenWidth > 0 ? screenWidth : 1);
    const float h = static_cast<float>(screenHeight > 0 ? screenHeight : 1);
    float factor = 1;
    if (scaler) {
        factor = scaler->scaleFactorFor(screenWidth, screenHeight);
    }
    const Vec2 size{w / factor, h / factor};
    // Compared before the members are overwritten. Both tests count: going from 720x1280 to
    // 1440x2560 against a 720x1280 reference doubles the factor but leaves the size as it was.
    if (factor != m_scaleFactor || size != m_size) {
        RectTransform::layoutChanged();
    }
    m_scaleFactor = factor;
    m_size = size;
    // Placed again only when the place differs: an unchanged canvas leaves its branch's world
    // matrices as they are.
    const Vec3 position{w * 0.5f, h * 0.5f, 0};
    if (t.localPosition() != position) {
        t.setLocalPosition(position);
    }
    if (t.localRotation() != Quat(1, 0, 0, 0)) {
        t.setLocalRotation(Quat(1, 0, 0, 0));
    }
    const Vec3 scale{factor, factor, 1};
    if (t.localScale() != scale) {
        t.setLocalScale(scale);
    }
    // The change stamp is read after the writes above, otherwise the canvas's own placement would
    // count as a move and every frame would fit again.
    m_fit = {true,
             screenWidth,
             screenHeight,
             scaler,
             scaler ? scaler->referenceResolution() : Vec2(0, 0),
             scaler ? scaler->matchWidthOrHeight() : 0.0f,
             Transform::changeStamp()};
}

void CanvasScaler::configure(const nlohmann::json& s) {
    m_reference = jsonVec2(s, "referenceResolution", m_reference);
    m_match = s.value("match", m_match);
}

float CanvasScaler::scaleFactorFor(int screenWidth, int screenHeight) const {
    // Without positive sizes the ratios below have no usable logarithm, so the canvas stays
    // unscaled.
    if (screenWidth <= 0 || screenHeight <= 0 || m_reference.x <= 0 || m_reference.y <= 0) {
        return 1;
    }
    if (m_last.width == screenWidth && m_last.height == screenHeight && m_last.reference == m_reference &&
        m_last.match == m_match) {
        return m_last.factor;
    }
    // Blending logarithms makes doubling and halving weigh the same. A 1440x1280 screen against
    // 720x1280 gives logW = 1 and logH = 0: match 0 yields 2, match 1 yields 1, and match 0.5
    // yields about 1.41.
    const float logW = std::log2(static_cast<float>(screenWidth) / m_reference.x);
    const float logH = std::log2(static_cast<float>(screenHeight) / m_reference.y);
    m_last = {screenWidth, screenHeight, m_reference, m_match, std::exp2(logW + (logH - logW) * m_match)};
    return m_last.factor;
}

void CanvasGroup::configure(const nlohmann::json& s) {
    alpha = s.value("alpha", alpha);
    interactable = s.value("interactable", interactable);
    blocksRaycasts = s.value("blocksRaycasts", blocksRaycasts);
}

} // namespace engine
