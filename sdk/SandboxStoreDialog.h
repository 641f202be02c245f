#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>

namespace engine {
class Button;
}

namespace sdk {

// The sandbox store's question to the player: buy this product for this price, or cancel.
// It answers exactly once: confirmed, cancelled, or cancelled when the page is taken away.
class SandboxStoreDialog : public engine::Component {
public:
    using AnswerCallback = std::function<void(bool confirmed)>;

    static SandboxStoreDialog* Open(const std::string& productId, const std::string& title,
                                    const std::string& price, AnswerCallback onAnswer);

    void onDestroy() override;

    // What the two buttons do.
    void Confirm();
    void Cancel();

    const std::string& productId() const { return m_productId; }
    engine::Button* confirmButton() const { return m_confirm; }
    engine::Button* cancelButton() const { return m_cancel; }

private:
    void answer(bool confirmed);

    std::string m_productId;
    bool m_answered = false;
    AnswerCallback m_onAnswer;
    engine::Button* m_confirm = nullptr;
    engine::Button* m_cancel = nullptr;
};

} // namespace sdk
