#pragma once

namespace sdk {

// The phone's native services that the game asks for directly.
class MarrowNativeUtil {
public:
    static MarrowNativeUtil& Instance();

    // The platform's in-app review flow. The desktop has none: the call opens nothing and returns.
    void pullupAppReview();
    int reviewRequests() const { return m_reviewRequests; }
    void Release() { m_reviewRequests = 0; }

private:
    int m_reviewRequests = 0;
};

} // namespace sdk
