#pragma once

#include "engine/app/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

#include <gtest/gtest.h>

namespace testing_support {

// Presses a button the way a finger does: lays the screen out, taps the button's centre and steps
// the frames in which the press and the release arrive, so the click goes through the UI system.
inline void tapButton(engine::Runtime& runtime, engine::Button* button) {
    ASSERT_NE(button, nullptr);
    runtime.step();
    engine::Vec3 corners[4];
    button->gameObject().getComponent<engine::RectTransform>()->worldCorners(corners);
    runtime.input().injectTap({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    runtime.step();
    runtime.step();
}

} // namespace testing_support
