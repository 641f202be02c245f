/*
 * Builds the purchase page and turns the player's choice into one call of the answer callback.
 * Both buttons and onDestroy lead to answer(), and m_answered, shared by all three, lets only the
 * first of them through. The callback is set before the buttons are wired, so no press can find it
 * missing.
 */
#include "sdk/SandboxStoreDialog.h"

#include "engine/app/Runtime.h"
#include "engine/ui/Widgets.h"
#include "sdk/SdkUi.h"

namespace sdk {

using engine::Color;
using engine::Vec2;

SandboxStoreDialog* SandboxStoreDialog::Open(const std::string& productId, const std::string& title,
                                             const std::string& price, AnswerCallback onAnswer) {
    engine::GameObject* root = ui::MakeOverlayRoot("SdkSandboxStore", Color::fromHex(0x000000, 0.6f));
    auto* dialog = root->addComponent<SandboxStoreDialog>();
    dialog->m_productId = productId;
    dialog->m_onAnswer = std::move(onAnswer);

    engine::GameObject* panel = ui::MakePanel(*root, "Panel", Vec2(0, 0), Vec2(640, 560),
                                              Color::fromHex(0x1D2939), Color::fromHex(0x344054));
    ui::MakeText(*panel, "Title", "Sandbox store", Vec2(0, 200), Vec2(560, 72), 48, true,
                 Color::fromHex(0xF2F4F7));
    ui::MakeText(*panel, "Note", "Test purchase - no money is charged", Vec2(0, 130), Vec2(560, 48), 22,
                 false, Color::fromHex(0x98A2B3));
    ui::MakeText(*panel, "Product", title, Vec2(0, 50), Vec2(560, 60), 28, false, Color::fromHex(0xF2F4F7));
    ui::MakeText(*panel, "Price", price, Vec2(0, -20), Vec2(560, 64), 36, true, Color::fromHex(0xFBF130));
    dialog->m_cancel = ui::MakeButton(*panel, "CancelButton", "Cancel", Vec2(-150, -180), Vec2(260, 112),
                                      Color::fromHex(0x344054));
    dialog->m_confirm = ui::MakeButton(*panel, "ConfirmButton", "Buy", Vec2(150, -180), Vec2(260, 112),
                                       Color::fromHex(0xFF6800));
    dialog->m_cancel->addListener([dialog] { dialog->Cancel(); });
    dialog->m_confirm->addListener([dialog] { dialog->Confirm(); });
    return dialog;
}

// A second press, or a press after Cancel, does nothing.
void SandboxStoreDialog::Confirm() {
    if (!m_answered) {
        scene().destroy(&gameObject());
        answer(true);
    }
}

void SandboxStoreDialog::Cancel() {
    if (!m_answered) {
        scene().destroy(&gameObject());
        answer(false);
    }
}

// After a button press the page's removal also arrives here, and the flag keeps it from reporting
// a second answer.
void SandboxStoreDialog::onDestroy() {
    // Taken away unanswered (a scene change, the end of the run): the purchase is cancelled.
    if (!m_answered) {
        answer(false);
    }
}

void SandboxStoreDialog::answer(bool confirmed) {
    // Set before the callback runs, so a callback that leads back to Confirm, Cancel or onDestroy
    // can't answer again.
    m_answered = true;
    // Held in a local so that the function stays alive while it runs, whatever happens to the
    // dialog. The member is then nulled explicitly because a moved-from std::function has an
    // unspecified state.
    AnswerCallback callback = std::move(m_onAnswer);
    m_onAnswer = nullptr;
    if (callback) {
        callback(confirmed);
    }
}

} // namespace sdk
