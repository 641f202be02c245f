/*
 * Connects the purchase SDK to the game's product table, saved prices and coin balance. On start
 * it initialises the SDK, connects the handlers and requests the product list; the answer's prices
 * are saved under their product ids. BuyProduct counts a purchase as in progress and hands it to
 * the store, and purchaseCompleteEvent takes it off the count, then credits it or closes the
 * loading screen. The table decides which ids are accepted and how many coins each one gives.
 */
#include "game/services/PurchaseManager.h"

#include "engine/core/Log.h"
#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/frame/EventSystem.h"
#include "game/frame/Singleton.h"
#include "game/frame/TallyManager.h"
#include "game/frame/UIManager.h"
#include "game/frame/Utils.h"
#include "game/frame/ViewNames.h"
#include "game/services/Product.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/MarrowPurchaseUtils.h"
#include "sdk/QnlAnalyticsManager.h"
#include "sdk/SdkSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace game {

PurchaseManager* PurchaseManager::self = nullptr;

namespace {

constexpr int kCoinProp = 1; // PropType Coin

const std::vector<Product_neigou>& products() {
    return Singleton<LocalModelManager>::GetSingleton().GetProduct_neigouModelInstance().GetAllElements();
}

// A linear search that returns the first match. The pointer refers to the table's own row, so it
// is valid only as long as that table is unchanged; null means the id is not in the table.
const Product_neigou* byAndroidId(const std::string& id) {
    for (const Product_neigou& row : products()) {
        if (row.product_id_android == id) {
            return &row;
        }
    }
    return nullptr;
}

const Product_neigou* byIosId(const std::string& id) {
    for (const Product_neigou& row : products()) {
        if (row.product_id_ios == id) {
            return &row;
        }
    }
    return nullptr;
}

// A restored purchase counts as a success too, so it is credited in the same way as a new one. Any
// other text, the empty one included, is a failure.
bool isSuccess(const std::string& status) {
    return status == PurchaseManager::Pay_Success || status == PurchaseManager::bu_Success ||
           status == PurchaseManager::restore_Success;
}

// The status member as text, whether the service sent it as text or as a number.
std::string statusText(const nlohmann::json& status) {
    if (status.is_string()) {
        return status.get<std::string>();
    }
    if (status.is_number_integer()) {
        return std::to_string(status.get<int64_t>());
    }
    if (status.is_null()) {
        return "";
    }
    return status.dump();
}

} // namespace

std::string PurchaseManager::GetProductList() {
    nlohmann::json ids = nlohmann::json::array();
    for (const Product_neigou& row : products()) {
        ids.push_back(row.product_id_android);
    }
    return ids.dump();
}

void PurchaseManager::awake() {
    self = this;
    sdk::MarrowPurchaseUtils::Initialize();
    const sdk::SdkSettings& settings = sdk::SdkSettings::Get();
    const std::string list = GetProductList();
    sdk::MarrowPurchaseUtils::InitPurchaseSDK(settings.paymentHost + kPayPath, "", "0", list,
                                              settings.paymentGameId, "", nullptr);
    sdk::MarrowPurchaseUtils& store = sdk::MarrowPurchaseUtils::Instance();
    // Connected before requestProducts below, so that a list delivered at once already finds its
    // handler.
    m_productList =
        store.ProductListReceived.Connect([this](const std::string& json) { GetAllProductPrice(json); });
    m_purchaseComplete =
        store.PurchaseComplete.Connect([this](const std::string& json) { purchaseCompleteEvent(json); });
    m_restoreComplete =
        store.RestoreComplete.Connect([this](const std::string& json) { restoreCompleteEvent(json); });
    store.requestProducts(list);
}

void PurchaseManager::onDestroy() {
    // The handlers capture this component, so they are cut off before it goes away; a later store
    // event would otherwise call into a destroyed object.
    m_productList.Disconnect();
    m_purchaseComplete.Disconnect();
    m_restoreComplete.Disconnect();
    // Cleared only if it still points here, so a newer instance that has taken over stays
    // registered.
    if (self == this) {
        self = nullptr;
    }
}

void PurchaseManager::RequestAllProductPrice() {
    sdk::MarrowPurchaseUtils::Instance().requestProducts(GetProductList());
}

void PurchaseManager::BuyProduct(const std::string& ProductId) {
    // Counted before the store is called, so that an answer given during the call finds its
    // purchase already on the count.
    ++m_inProgress;
    sdk::MarrowPurchaseUtils::Instance().buyProduct(ProductId, "0", "0");
    if (const Product_neigou* row = byIosId(ProductId)) {
        TallyManager::Report(TallyManager::voltarro_neigou,
                             fmt::format("scenes={0}&action={1}", row->tally_sence,
                                         static_cast<int>(PurchaseAction::Started)));
    }
}

void PurchaseManager::GetAllProductPrice(const std::string& json) {
    Utils::Log("GetAllProductPrice" + json);
    // With exceptions switched off, malformed text yields a discarded value, which the next test
    // rejects together with valid JSON that is not an array.
    const nlohmann::json list = nlohmann::json::parse(json, nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        engine::logError(
            "GetAllProductPrice: the store's product list is not a JSON array; the shop keeps the "
            "prices it has");
        return;
    }
    for (const nlohmann::json& element : list) {
        std::string error;
        const std::optional<Product> product = Product::FromJson(element, &error);
        if (!product) {
            // One unreadable entry is skipped and the loop goes on, so the other products still
            // get their prices.
            engine::logError("GetAllProductPrice: {} in {}; that product keeps the price it has", error,
                             element.dump());
            continue;
        }
        // The price is saved under the product id, so only our own products may be saved: an id
        // from the store must never name another saved value.
        if (!byAndroidId(product->productId)) {
            engine::logError(
                "GetAllProductPrice: the store sent a price for '{}', which is not one of the game's "
                "products; it is ignored",
                product->productId);
            continue;
        }
        // Stores the display text as the store formats it, not the numeric amount.
        PlayerDataModule::SetString(product->productId, product->price);
    }
}

void PurchaseManager::purchaseCompleteEvent(const std::string& obj) {
    // Lowered before the text is parsed, so a malformed answer also counts as an answer. The test
    // keeps a result that no BuyProduct call started, such as a restored purchase, from taking the
    // count below zero.
    if (m_inProgress > 0) {
        --m_inProgress;
    }
    try {
        const nlohmann::json result = nlohmann::json::parse(obj);
        if (!result.is_object()) {
            // Thrown as a JSON error so that it ends in the same handler as a parse failure.
            throw nlohmann::json::type_error::create(302, "the purchase result is not a JSON object",
                                                     &result);
        }
        // A missing status becomes null and then empty text, which is a failure. The number 100
        // and the text "100" both become "100" and count as paid.
        const std::string status = statusText(result.value("status", nlohmann::json()));
        Utils::Log(status);
        if (isSuccess(status)) {
            const std::string productId = result.value("productId", std::string());
            // The coin count comes from the table row and not from the store's answer. An id
            // without a row credits nothing and dispatches no event.
            if (const Product_neigou* row = byAndroidId(productId)) {
                if (row->prop_id == kCoinProp && !PlayerModel::self) {
                    engine::logError(
                        "purchaseCompleteEvent: no player model to credit the {} coins of '{}' to",
                        row->count, productId);
                } else if (row->prop_id == kCoinProp) {
                    PlayerModel::self->AddMoney(row->count, 0, MoneyEnum::Purchase);
                    UIManager::ShowAlert(fmt::format("Add {0} Coins!", row->count));
                    sdk::QnlAnalyticsManager::Pay(0.99, 9, row->count);
                }
                TallyManager::Report(TallyManager::voltarro_neigou,
                                     fmt::format("scenes={0}&action={1}", row->tally_sence,
                                                 static_cast<int>(PurchaseAction::Succeeded)));
                // Sent after the balance has changed, so listeners that read the coins see the new
                // total.
                Singleton<EventSystem>::GetSingleton().DispatchEvent<LocalMessageType::CC_BUY_Coin>(
                    productId);
            }
        } else if (m_inProgress == 0) {
            // With two purchases under way the count is 2: the first refusal lowers it to 1 and
            // the screen stays, the second lowers it to 0 and closes it.
            UIManager::CloseView(std::string(ViewNames::LoadingViewModule));
        }
    } catch (const nlohmann::json::exception& e) {
        // Also reached when productId is present but not text, since value() throws on a type
        // mismatch. That happens before any coins are added.
        engine::logError("JSon error {}", e.what());
    }
    Utils::Log("Pay success " + obj);
}

void PurchaseManager::restoreCompleteEvent(const std::string& /*obj*/) {}

// Only asks the store to restore earlier purchases; the argument is not used.
void PurchaseManager::resr(const std::string& /*json*/) {
    sdk::MarrowPurchaseUtils::Instance().restoreCompletedTransactions("");
}

} // namespace game
