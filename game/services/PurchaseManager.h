#pragma once

#include "engine/scene/Component.h"
#include "sdk/SdkEvent.h"

#include <string>

namespace game {

// In-app purchases. A screen opens the loading screen and calls BuyProduct; the purchase SDK answers
// with one result per purchase. Success credits the product's coins, shows "Add {0} Coins!" and
// dispatches CC_BUY_Coin with the product id; a failure closes the loading screen unless another
// purchase is still in progress (a second purchase the store refuses leaves the first one's up).
class PurchaseManager : public engine::Component {
public:
    static PurchaseManager* self;

    static constexpr const char* Product_1000Coins = "coin_1000";
    static constexpr const char* Product_10000Coins = "coin_10000";
    static constexpr const char* Product_20000Coins = "coin_20000";
    static constexpr const char* Product_5000Coins = "coin_5000";
    static constexpr const char* Product_50000Coins = "coin_50000";
    static constexpr const char* Product_150000Coins = "coin_150000";
    static constexpr const char* weekly_pack_499 = "weekly_pack_499";

    // Result codes: the three successes, then the failures.
    static constexpr const char* Pay_Success = "100";
    static constexpr const char* bu_Success = "101";
    static constexpr const char* restore_Success = "300";
    static constexpr const char* Fail_Apple = "201";
    static constexpr const char* Fail_Http = "202";
    static constexpr const char* Fail_Fuwuqi = "203";
    static constexpr const char* Fail_dingdan = "205";

    // The path and query of the payment endpoint on the payment host (the host is a setting).
    static constexpr const char* kPayPath = "/globalpay/gpPay?protocolVer=";

    void awake() override;
    void onDestroy() override;

    void BuyProduct(const std::string& ProductId);
    void RequestAllProductPrice();

    // The purchase SDK's callbacks.
    void GetAllProductPrice(const std::string& json);
    void purchaseCompleteEvent(const std::string& obj);
    void restoreCompleteEvent(const std::string& obj);
    void resr(const std::string& json);

    // ["id1","id2",...]: the Android product ids of every Product_neigou row, in table order.
    static std::string GetProductList();

private:
    // The store answers every purchase once, refusals included; the loading screen belongs to all
    // purchases in progress, so a failure closes it only when no other purchase still waits.
    int m_inProgress = 0;
    sdk::SdkConnection m_productList;
    sdk::SdkConnection m_purchaseComplete;
    sdk::SdkConnection m_restoreComplete;
};

} // namespace game
