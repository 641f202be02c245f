#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace sdk {

enum class AdKind { Rewarded, Interstitial };

// The simulated advert: a full-screen page marked as an advert with a 5-second count-down and a
// close button. Closing it after the count-down counts as watched, before it as closed early.
// Whatever ends it (the close button, or the page being destroyed) reports exactly once.
class AdOverlay : public engine::Component {
public:
    static constexpr float kCountdownSeconds = 5.0f;
    // onClosed(watched, realTimeOfClosing)
    using ClosedCallback = std::function<void(bool, double)>;

    // Builds the page on top of every screen and returns its controller.
    static AdOverlay* Open(AdKind kind, int placement, ClosedCallback onClosed);

    void update() override;
    void onDestroy() override;

    // What the close button does.
    void Close();

    AdKind kind() const { return m_kind; }
    int placement() const { return m_placement; }
    float elapsed() const;
    bool countdownDone() const { return elapsed() >= kCountdownSeconds; }
    engine::Button* closeButton() const { return m_closeButton; }
    const std::string& countdownText() const;

private:
    void finish(bool watched, double at);
    void refreshCountdown();

    AdKind m_kind = AdKind::Rewarded;
    int m_placement = 0;
    double m_openedAt = 0;
    bool m_closed = false;
    ClosedCallback m_onClosed;
    engine::Button* m_closeButton = nullptr;
    engine::Text* m_countdown = nullptr;
};

} // namespace sdk
