/*
 * Plays an in-app store whose prices come from the SDK settings and whose purchases the player
 * settles in a dialog. InitPurchaseSDK checks the endpoint and the game id and sets m_connected,
 * without which requestProducts and buyProduct turn every request away. Answers leave as JSON
 * texts through the events: product lists, restores and refusals go through later(), while the
 * player's own answer is sent straight from the dialog's callback. m_dialog also serves as the
 * lock that keeps a second purchase from starting.
 */
#include "sdk/MarrowPurchaseUtils.h"

#include "engine/app/Runtime.h"
#include "engine/core/Log.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace sdk {

namespace {

// Both forms have two decimals: 4.99 becomes "$4.99" for USD and "4.99 EUR" for EUR.
std::string priceText(double amount, const std::string& currency) {
    if (currency == "USD") {
        return fmt::format("${:.2f}", amount);
    }
    return fmt::format("{:.2f} {}", amount, currency);
}

// Product ids as the game sends them: a JSON array of texts. Anything else is refused with an error.
std::optional<std::vector<std::string>> parseIds(const std::string& json, const char* where) {
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // test catches.
    const nlohmann::json ids = nlohmann::json::parse(json, nullptr, false);
    if (ids.is_discarded() || !ids.is_array()) {
        engine::logError(
            "SDK store: {} needs a JSON array of product ids, got '{}'; nothing was asked of the store",
            where, json);
        return std::nullopt;
    }
    // Order and duplicates are kept. An empty array gives an empty list, which callers can tell
    // from the nullopt of a refused text.
    std::vector<std::string> out;
    for (const auto& id : ids) {
        if (!id.is_string()) {
            engine::logError("SDK store: {}: product id {} is not a text; it is left out", where, id.dump());
            continue;
        }
        out.push_back(id.get<std::string>());
    }
    return out;
}

} // namespace

MarrowPurchaseUtils& MarrowPurchaseUtils::Instance() {
    static MarrowPurchaseUtils instance;
    return instance;
}

// Drops the connection, so InitPurchaseSDK has to be called after this, not before. The order
// counter and an open dialog are left alone, unlike in Release().
void MarrowPurchaseUtils::Initialize() {
    MarrowPurchaseUtils& self = Instance();
    self.m_initialized = true;
    self.m_connected = false;
    self.m_endpoint.clear();
    self.m_gameId.clear();
    self.m_token.clear();
}

void MarrowPurchaseUtils::Release() {
    m_initialized = false;
    m_connected = false;
    m_endpoint.clear();
    m_gameId.clear();
    m_token.clear();
    m_orders = 0;
    m_dialog.reset();
}

void MarrowPurchaseUtils::InitPurchaseSDK(const std::string& url, const std::string& /*userID*/,
                                          const std::string& /*platformType*/,
                                          const std::string& productIdJsonArray, const std::string& gameID,
                                          const std::string& token, engine::GameObject* /*scene*/) {
    MarrowPurchaseUtils& self = Instance();
    const std::string path = kEndpointPath;
    // The size test is strict so that a url made of the path alone, with no host, is refused; it
    // also keeps the subtraction from wrapping round for a shorter url.
    const bool pathOk =
        url.size() > path.size() && url.compare(url.size() - path.size(), path.size(), path) == 0;
    const std::string host = pathOk ? url.substr(0, url.size() - path.size()) : url;
    if (!pathOk || !IsSecureServiceHost(host)) {
        engine::logError(
            "SDK store: the payment endpoint '{}' is not a secure address of the form "
            "https://host{}; purchases are unavailable. Check the payment host in the SDK settings.",
            url, path);
        self.m_connected = false;
        return;
    }
    if (!IsPaymentGameId(gameID)) {
        engine::logError(
            "SDK store: the game id '{}' at the payment service must be four decimal digits; purchases "
            "are unavailable. Check the payment game id in the SDK settings.",
            gameID);
        self.m_connected = false;
        return;
    }
    // Reached only when both checks pass. A refused call clears m_connected but leaves an earlier
    // endpoint, game id and token in place, so storeReady() is the one to ask, not endpoint().
    self.m_endpoint = url;
    self.m_gameId = gameID;
    self.m_token = token;
    self.m_connected = true;
    // The ids are only counted for the log line: a list that can't be parsed still leaves the
    // store connected, logged with 0 products.
    const auto ids = parseIds(productIdJsonArray, "InitPurchaseSDK");
    engine::logDebug("SDK store: connected to {} for game {} with {} products", host, gameID,
                     ids ? ids->size() : 0);
}

// Without a runtime the answer is dropped. The event is captured by reference and must outlive the
// delayed call, which holds for the members of the static instance; the text is moved in, so the
// call owns it.
void MarrowPurchaseUtils::later(const SdkEvent<const std::string&>& event, std::string json) {
    if (!engine::Runtime::hasCurrent()) {
        return;
    }
    engine::scene().tweens().delayedCall(
        0.0f, [&event, json = std::move(json)] { event.Invoke(json); }, true);
}

// Refusals use the same event as paid purchases, so subscribers must read the status.
void MarrowPurchaseUtils::fail(const std::string& productID, const char* status) {
    later(PurchaseComplete, nlohmann::json{{"status", status}, {"productId", productID}}.dump());
}

void MarrowPurchaseUtils::requestProducts(const std::string& productIdJsonArray) {
    const auto ids = parseIds(productIdJsonArray, "requestProducts");
    if (!ids) {
        return;
    }
    if (GetSdkMode() != SdkMode::Simulated || !m_connected) {
        engine::logWarning("SDK store: no store is available; the shop keeps its default prices");
        // No ProductListReceived follows here, nor after a refused id list.
        return;
    }
    const SdkSettings& settings = SdkSettings::Get();
    // Made an array explicitly so that a list with no known product is sent as "[]"; a default
    // json value would be sent as "null".
    nlohmann::json products = nlohmann::json::array();
    for (const std::string& id : *ids) {
        const auto price = settings.sandboxPrices.find(id);
        if (price == settings.sandboxPrices.end()) {
            engine::logWarning(
                "SDK store: the sandbox store does not sell '{}' (no price under "
                "\"sandboxStore.prices\" in the SDK settings); it is left out of the product list",
                id);
            continue;
        }
        // The micros are rounded because a price such as 4.99 has no exact binary form, and the
        // product could land just beside 4990000.
        products.push_back({{"productId", id},
                            {"type", "inapp"},
                            {"price", priceText(price->second, settings.sandboxCurrency)},
                            {"price_amount", price->second},
                            {"price_amount_micros", std::round(price->second * 1e6)},
                            {"price_currency_code", settings.sandboxCurrency},
                            {"title", id},
                            {"description", "Sandbox product " + id}});
    }
    later(ProductListReceived, products.dump());
}

void MarrowPurchaseUtils::buyProduct(const std::string& productID, const std::string& /*userID*/,
                                     const std::string& /*platformType*/) {
    if (GetSdkMode() != SdkMode::Simulated || !m_connected) {
        engine::logWarning("SDK store: no store is available; the purchase of '{}' fails", productID);
        fail(productID, kUnreachable);
        return;
    }
    const SdkSettings& settings = SdkSettings::Get();
    const auto price = settings.sandboxPrices.find(productID);
    if (price == settings.sandboxPrices.end()) {
        engine::logWarning("SDK store: the sandbox store does not sell '{}'; the purchase is refused",
                           productID);
        fail(productID, kCancelled);
        return;
    }
    // Tested before an order number is taken, so a refused purchase uses none up.
    if (m_dialog) {
        engine::logWarning(
            "SDK store: a purchase of '{}' is still waiting for the player; the purchase of '{}' is "
            "refused",
            m_dialog->productId(), productID);
        fail(productID, kCancelled);
        return;
    }
    // Numbered when the dialog opens, so a cancelled purchase leaves a gap: cancel the first, buy
    // the second, and its id is SANDBOX.000002.
    const int order = ++m_orders;
    m_dialog = SandboxStoreDialog::Open(
        productID, productID, priceText(price->second, settings.sandboxCurrency),
        [this, productID, order](bool confirmed) {
            // Released before the event runs; otherwise a callback that starts the next purchase
            // at once would be refused as still waiting.
            m_dialog.reset();
            nlohmann::json result = {{"status", confirmed ? kPaySuccess : kCancelled},
                                     {"productId", productID}};
            if (confirmed) {
                result["orderId"] = fmt::format("SANDBOX.{:06d}", order);
            }
            PurchaseComplete.Invoke(result.dump());
        });
}

// Answers with an empty list whatever the mode, even when no store is connected.
void MarrowPurchaseUtils::restoreCompletedTransactions(const std::string& /*text*/) {
    // The sandbox store keeps no purchases between runs: there is nothing to restore.
    later(RestoreComplete, "[]");
}

} // namespace sdk
