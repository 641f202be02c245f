// Any text as what the purchase SDK sends the game: a purchase result moves coins only when it is a
// success for one of the game's coin products, and then by exactly that product's coins, in the player
// model and in the save alike; a product list saves prices only under the game's own product ids.
#include "FuzzCheck.h"
#include "FuzzRuntime.h"

#include "game/data/PlayerDataModule.h"
#include "game/data/PlayerModel.h"
#include "game/data/PlayerPrefabData.h"
#include "game/frame/Singleton.h"
#include "game/tables/LocalModelManager.h"
#include "sdk/MarrowPurchaseUtils.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

struct Game {
    fuzz_support::FuzzRuntime fuzz;
    game::StartScene scene = fuzz.bootGame();
    std::string moneyKey = game::PlayerModelKey(game::PlayerPrefabData::money);

    const std::vector<game::Product_neigou>& products() const {
        return game::Singleton<game::LocalModelManager>::GetSingleton()
            .GetProduct_neigouModelInstance()
            .GetAllElements();
    }

    // The coins a purchase result is worth: a success code ("100", "101" or "300", as text or as a
    // whole number) with the Android id of a coin product; nothing for anything else.
    int64_t coinsOf(std::string_view text) const {
        const nlohmann::json result = nlohmann::json::parse(text, nullptr, false);
        if (!result.is_object() || !result.contains("status") || !result.contains("productId") ||
            !result["productId"].is_string()) {
            return 0;
        }
        const nlohmann::json& status = result["status"];
        const std::set<std::string> successes = {"100", "101", "300"};
        const bool success = (status.is_string() && successes.contains(status.get<std::string>())) ||
                             (status.is_number_integer() && successes.contains(status.dump()));
        if (!success) {
            return 0;
        }
        const std::string id = result["productId"].get<std::string>();
        for (const game::Product_neigou& row : products()) {
            if (row.product_id_android == id) {
                return row.prop_id == 1 ? row.count : 0; // the first row with the id is the product
            }
        }
        return 0;
    }

    std::map<std::string, std::string> saved() {
        std::map<std::string, std::string> out;
        engine::Store& store = fuzz.runtime().store();
        for (const std::string& key : store.keys()) {
            out[key] = store.get(key).value_or("");
        }
        return out;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game game;
    const std::string text(reinterpret_cast<const char*>(data), size);
    sdk::MarrowPurchaseUtils& store = sdk::MarrowPurchaseUtils::Instance();
    game::PlayerModel& player = *game::PlayerModel::self;

    const int before = player.money;
    const int64_t coins = game.coinsOf(text);
    store.PurchaseComplete.Invoke(text);
    const int64_t expected =
        std::clamp<int64_t>(before + coins, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    FUZZ_CHECK(player.money == expected, "coins went from {} to {} where {} were due for {}", before,
               player.money, coins, text);
    FUZZ_CHECK(game::PlayerDataModule::GetInt(game.moneyKey, 0) == player.money,
               "the saved coins ({}) are not the player's ({})",
               game::PlayerDataModule::GetInt(game.moneyKey, 0), player.money);

    // The same text as the store's product list.
    const std::map<std::string, std::string> savedBefore = game.saved();
    store.ProductListReceived.Invoke(text);
    const std::map<std::string, std::string> savedAfter = game.saved();
    for (const auto& entry : savedAfter) {
        const std::string& key = entry.first;
        const auto was = savedBefore.find(key);
        if (was != savedBefore.end() && was->second == entry.second) {
            continue;
        }
        const bool product =
            std::any_of(game.products().begin(), game.products().end(),
                        [&](const game::Product_neigou& row) { return row.product_id_android == key; });
        FUZZ_CHECK(product, "the product list changed the saved value '{}', which is no product of the game",
                   key);
    }
    FUZZ_CHECK(player.money == expected, "a product list moved the coins from {} to {}", expected,
               player.money);
    game.fuzz.runtime().step();
    return 0;
}
