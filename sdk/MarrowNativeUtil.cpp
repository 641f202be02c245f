/*
 * Stands in for the in-app review call by counting the requests, a count kept until Release()
 * zeroes it.
 */
#include "sdk/MarrowNativeUtil.h"

#include "engine/core/Log.h"

namespace sdk {

MarrowNativeUtil& MarrowNativeUtil::Instance() {
    static MarrowNativeUtil instance;
    return instance;
}

void MarrowNativeUtil::pullupAppReview() {
    ++m_reviewRequests;
    engine::logDebug("SDK: in-app review requested; the desktop has no review flow");
}

} // namespace sdk
