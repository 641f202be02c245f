#pragma once

#include "engine/core/Object.h"
#include "sdk/SandboxStoreDialog.h"
#include "sdk/SdkEvent.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace sdk {

// The in-app purchase SDK. Its answers are JSON texts delivered through the three events:
//   ProductListReceived — an array of products (productId, type, price, price_amount,
//                         price_amount_micros, price_currency_code, title, description);
//   PurchaseComplete    — {"status": code, "productId": id, ...}, one per purchase;
//   RestoreComplete     — an array of restored purchases.
// In the simulated mode the sandbox store asks the player to confirm each purchase ("100") or to
// cancel it ("201"). Without a store (mode "none", or payment settings that are not valid) every
// purchase fails with "202" on the next frame, so the game never waits for an answer that cannot come.
class MarrowPurchaseUtils {
public:
    static constexpr const char* kPaySuccess = "100";
    static constexpr const char* kCancelled = "201";
    static constexpr const char* kUnreachable = "202";
    static constexpr const char* kEndpointPath = "/globalpay/gpPay?protocolVer=";

    static MarrowPurchaseUtils& Instance();
    static void Initialize();
    // Connects the store to the payment service. `url` must be a secure address ending in the
    // payment path; `gameID` four digits. The token is kept for the service and never logged.
    static void InitPurchaseSDK(const std::string& url, const std::string& userID,
                                const std::string& platformType, const std::string& productIdJsonArray,
                                const std::string& gameID, const std::string& token,
                                engine::GameObject* scene);

    void requestProducts(const std::string& productIdJsonArray);
    void buyProduct(const std::string& productID, const std::string& userID, const std::string& platformType);
    void restoreCompletedTransactions(const std::string& text);

    SdkEvent<const std::string&> ProductListReceived;
    SdkEvent<const std::string&> PurchaseComplete;
    SdkEvent<const std::string&> RestoreComplete;

    // Back to before Initialize: no store connected, no order numbered, the dialog (if any) forgotten.
    void Release();

    bool storeReady() const { return m_connected; }
    const std::string& endpoint() const { return m_endpoint; }
    SandboxStoreDialog* CurrentDialog() const { return m_dialog.get(); }

private:
    // Delivers on the next frame, as a store would after its round trip.
    void later(const SdkEvent<const std::string&>& event, std::string json);
    void fail(const std::string& productID, const char* status);

    bool m_initialized = false;
    bool m_connected = false;
    std::string m_endpoint;
    std::string m_gameId;
    std::string m_token;
    int m_orders = 0;
    engine::Ref<SandboxStoreDialog> m_dialog;
};

} // namespace sdk
