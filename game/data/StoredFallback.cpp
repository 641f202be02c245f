/*
 * Turns a fallback rule into the text a read returns, taking the time at the moment of the call
 * for the two clock kinds.
 */
#include "game/data/StoredFallback.h"

#include "game/frame/DateTimeTool.h"

#include <chrono>

namespace game {

std::string StoredFallback::Resolve(std::string_view callerDefault) const {
    switch (kind) {
    case Kind::CallerDefault:
        return std::string(callerDefault);
    case Kind::Text:
        return std::string(text);
    case Kind::Now:
        return DateTimeTool::NowTime().TicksText();
    case Kind::NowPlus:
        return (DateTimeTool::NowTime() + std::chrono::seconds(seconds)).TicksText();
    }
    // Reached only by a kind outside the enumeration.
    return std::string(callerDefault);
}

} // namespace game
