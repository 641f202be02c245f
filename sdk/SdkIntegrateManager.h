#pragma once

namespace sdk {

// Start-up of the maker's SDK layer: the ad mediation and attribution SDKs.
class SdkIntegrateManager {
public:
    // The mediation SDK's test-page switch. The game turns it off; the desktop has no test page.
    static inline bool OPEN_AD_TEST_VIEW = false;

    static void Initialize();
    static bool IsInitialized();
    // Takes the whole SDK layer back to before its first start: every facade uninitialised, no
    // advert loading or on screen, no store connected, no review asked for, the settings read again
    // on next use. The callbacks stay with their subscribers, who end them when they go.
    static void Release();
};

} // namespace sdk
