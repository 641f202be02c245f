#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>

namespace engine {

class CanvasScaler;

// Root of a screen-space UI tree. Its transform maps canvas units to screen pixels: it sits at the
// screen's centre, scaled by the scale factor, so every UI element's world position is its position
// on screen in pixels (origin bottom-left). Canvases draw in `sortingOrder`, higher on top.
class Canvas : public Component {
public:
    void configure(const nlohmann::json& settings) override;
    void awake() override;
    // A canvas draws and takes touches only while it is switched on: the UI system keeps the list.
    void onEnable() override;
    void onDisable() override;

    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }
    float scaleFactor() const { return m_scaleFactor; }
    // Size of the canvas in canvas units (screen size / scale factor).
    Vec2 size() const { return m_size; }
    UIRect rect() const { return {-m_size.x * 0.5f, -m_size.y * 0.5f, m_size.x, m_size.y}; }

    // Fits the canvas to a screen of this many pixels (the UI system does it every frame).
    void fitToScreen(int screenWidth, int screenHeight);

private:
    // The object's scaler (its first one), looked up again only after a scaler woke somewhere or the
    // kept one is going: asked every frame, it spares the object's other look-ups.
    const CanvasScaler* scaler();
    Ref<CanvasScaler> m_scaler;
    bool m_hasScaler = false;
    std::uint64_t m_scalersSeen = ~std::uint64_t{0};
    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
    Vec2 m_size{720, 1280};
    // What the last fit was made for: the same screen and scaler settings, with the canvas not
    // moved since, give the same fit.
    struct Fit {
        bool done = false;
        int width = 0;
        int height = 0;
        const void* scaler = nullptr;
        Vec2 reference{0, 0};
        float match = 0;
        std::uint64_t placedAt = 0; // the transforms' change stamp after the fit
    };
    Fit m_fit;
};

// Scales the canvas with the screen: against a reference resolution, matching width (0), height (1)
// or a blend in between (logarithmic, as engines do).
class CanvasScaler : public Component {
public:
    void configure(const nlohmann::json& settings) override;
    void awake() override { ++s_woken; }
    // Grows with every scaler that wakes.
    static std::uint64_t wokenStamp() { return s_woken; }

    Vec2 referenceResolution() const { return m_reference; }
    void setReferenceResolution(const Vec2& r) { m_reference = r; }
    float matchWidthOrHeight() const { return m_match; }
    void setMatchWidthOrHeight(float m) { m_match = m; }
    float scaleFactorFor(int screenWidth, int screenHeight) const;

private:
    Vec2 m_reference{720, 1280};
    float m_match = 0;
    // The last answer and what it was for: the canvas asks every frame, the screen rarely changes.
    struct Answer {
        int width = 0;
        int height = 0;
        Vec2 reference{0, 0};
        float match = -1;
        float factor = 1;
    };
    mutable Answer m_last;
    static inline std::uint64_t s_woken = 0;
};

// Opacity and touch blocking for a whole branch of the UI.
class CanvasGroup : public Component {
public:
    void configure(const nlohmann::json& settings) override;
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and the touches of its descendants to its own rectangle (a scroll viewport).
class RectMask : public Component {};

} // namespace engine
