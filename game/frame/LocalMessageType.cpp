#include "game/frame/LocalMessageType.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, kLocalMessageTypeCount> kNames = {
#define SC_LOCAL_MESSAGE_NAME(name, id, payload) #name,
    SC_LOCAL_MESSAGES(SC_LOCAL_MESSAGE_NAME)
#undef SC_LOCAL_MESSAGE_NAME
};

// The names are listed by position: the ids must run from 0 without gaps, in the list's order.
constexpr bool idsRunInOrder() {
    int next = 0;
    bool inOrder = true;
#define SC_LOCAL_MESSAGE_IN_ORDER(name, id, payload) inOrder = inOrder && (id) == next++;
    SC_LOCAL_MESSAGES(SC_LOCAL_MESSAGE_IN_ORDER)
#undef SC_LOCAL_MESSAGE_IN_ORDER
    return inOrder && next == kLocalMessageTypeCount;
}
static_assert(idsRunInOrder());
} // namespace

std::string_view LocalMessageTypeName(int64_t id) {
    if (id < 0 || id >= kLocalMessageTypeCount) {
        return {};
    }
    return kNames[static_cast<size_t>(id)];
}

} // namespace game
