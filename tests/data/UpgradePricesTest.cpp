#include "game/data/UpgradePrices.h"
#include "game/app/ProcessState.h"
#include "game/frame/Singleton.h"
#include "game/tables/LocalModelManager.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

namespace {

struct AdvertCase {
    int skillPoint;
    int advertsPaid;
    int coins;
};

// The shipped upgrade table: row 1 gives 100 free coins, row 100 gives 17250.
TEST(UpgradePricesTest, AFreeCoinAdvertPaysTheNextRowsGiftPlusFiftyPerAdvertPaidUpToForty) {
    engine::Runtime rt{testing_support::testOptions()};
    const AdvertCase cases[] = {
        {0, 0, 100},     {0, 1, 150},     {0, 40, 2100}, {0, 41, 2100}, // the bonus stops after 40 adverts
        {99, 0, 17250},  {99, 3, 17400},                                // the last row
        {100, 0, 17250}, {250, 2, 17350},                               // past the table: the last row's gift
    };
    for (const AdvertCase& c : cases) {
        EXPECT_EQ(game::UpgradePrices::FreeCoinAdvert(c.skillPoint, c.advertsPaid), c.coins)
            << c.skillPoint << " upgrades, " << c.advertsPaid << " adverts paid";
    }
    EXPECT_EQ(game::UpgradePrices::FreeCoin(100), std::nullopt) << "the row itself is absent";
    game::ReleaseGameProcess(&rt);
}

} // namespace
