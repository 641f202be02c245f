/*
 * Turns an event id into the text it is reported under; a value outside the enum gives empty text.
 */
#include "game/services/AnalyticsEventId.h"

namespace game {

std::string_view AnalyticsEventIdName(AnalyticsEventId id) {
    switch (id) {
    case AnalyticsEventId::level_num:
        return "level_num";
    case AnalyticsEventId::Add_coin_ads:
        return "Add_coin_ads";
    case AnalyticsEventId::power_add:
        return "power_add";
    }
    return "";
}

} // namespace game
