#pragma once

namespace sdk {

// Start-up of the maker's SDK layer: the ad mediation and attribution SDKs.
class SdkIntegrateManager {
public:
    // The mediation SDK's test-page switch. The game turns it off; the desktop has no test page.
    static inline bool OPEN_AD_TEST_VIEW = false;

    static void Initialize();
    static bool IsInitialized();
};

} // namespace sdk
