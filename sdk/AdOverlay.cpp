#include "sdk/AdOverlay.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widgets.h"
#include "sdk/SdkUi.h"

#include <cmath>

namespace sdk {

using engine::Color;
using engine::Vec2;

AdOverlay* AdOverlay::Open(AdKind kind, int placement, ClosedCallback onClosed) {
    engine::GameObject* root = ui::MakeOverlayRoot("SdkAdOverlay", Color::fromHex(0x101828, 0.96f));
    auto* overlay = root->addComponent<AdOverlay>();
    overlay->m_kind = kind;
    overlay->m_placement = placement;
    overlay->m_onClosed = std::move(onClosed);
    // Must be set before refreshCountdown() below, which measures the elapsed time from it.
    overlay->m_openedAt = overlay->scene().time().unscaledTime();

    engine::GameObject* panel = ui::MakePanel(*root, "Panel", Vec2(0, 0), Vec2(640, 720),
                                              Color::fromHex(0x1D2939), Color::fromHex(0x344054));
    // The badge that tells the player this page is an advert and not part of the game.
    engine::GameObject* badge =
        ui::MakePanel(*panel, "AdBadge", Vec2(-240, 310), Vec2(112, 56), Color::fromHex(0xFBF130), Color{});
    ui::MakeText(*badge, "Text", "AD", Vec2(0), Vec2(112, 56), 28, true, Color::fromHex(0x101828));
    ui::MakeText(*panel, "Title", kind == AdKind::Rewarded ? "Rewarded advert" : "Advert", Vec2(0, 200),
                 Vec2(560, 80), 48, true, Color::fromHex(0xF2F4F7));
    ui::MakeText(*panel, "Body", "A sample advert of the desktop build", Vec2(0, 100), Vec2(560, 60), 28,
                 false, Color::fromHex(0x98A2B3));
    overlay->m_countdown = ui::MakeText(*panel, "Countdown", "", Vec2(0, -40), Vec2(560, 80), 36, true,
                                        Color::fromHex(0xFF6800));
    overlay->m_closeButton = ui::MakeButton(*panel, "CloseButton", "Close", Vec2(0, -260), Vec2(320, 112),
                                            Color::fromHex(0x344054));
    overlay->m_closeButton->addListener([overlay] { overlay->Close(); });
    // Fills the empty count-down text at once, without waiting for the first update().
    overlay->refreshCountdown();
    return overlay;
}

float AdOverlay::elapsed() const {
    // Adverts play on real time: a paused battle does not hold the count-down.
    return static_cast<float>(scene().time().unscaledTime() - m_openedAt);
}

const std::string& AdOverlay::countdownText() const {
    return m_countdown->text();
}

void AdOverlay::refreshCountdown() {
    const float left = kCountdownSeconds - elapsed();
    if (left > 0) {
        // Rounding up keeps the display from reaching 0 early: 4.2 seconds left shows 5, and 0.3
        // shows 1.
        const int seconds = static_cast<int>(std::ceil(left));
        m_countdown->setText(m_kind == AdKind::Rewarded ? fmt::format("Reward in {} s", seconds)
                                                        : fmt::format("{} s", seconds));
    } else {
        m_countdown->setText(m_kind == AdKind::Rewarded ? "Reward earned" : "Advert finished");
    }
}

void AdOverlay::update() {
    refreshCountdown();
}

void AdOverlay::Close() {
    if (m_closed) {
        return;
    }
    // The time and the result are both taken before the object is given up for destruction.
    const double now = scene().time().unscaledTime();
    const bool watched = countdownDone();
    scene().destroy(&gameObject());
    finish(watched, now);
}

void AdOverlay::onDestroy() {
    // Taken away before the player closed it (a scene change, the end of the run): not watched.
    if (!m_closed) {
        finish(false, scene().time().unscaledTime());
    }
}

void AdOverlay::finish(bool watched, double at) {
    // Set before the callback runs, so a Close() made from inside it returns at once.
    m_closed = true;
    // Moving the callback to a local and clearing the member means it can run only once, and the
    // call no longer depends on the member.
    ClosedCallback callback = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (callback) {
        callback(watched, at);
    }
}

} // namespace sdk
