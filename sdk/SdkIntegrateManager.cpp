/*
 * Starts the SDK layer and takes it down again, with one file-wide flag telling which state it is
 * in. Start-up only brings up the adverts manager, while release also covers purchases, utilities,
 * analytics, the report log and the settings.
 */
#include "sdk/SdkIntegrateManager.h"

#include "engine/core/Log.h"
#include "sdk/MarrowAdsManager.h"
#include "sdk/MarrowNativeUtil.h"
#include "sdk/MarrowPurchaseUtils.h"
#include "sdk/MarrowUtils.h"
#include "sdk/QnlAnalyticsManager.h"
#include "sdk/ReportLog.h"
#include "sdk/SdkMode.h"
#include "sdk/SdkSettings.h"

namespace sdk {

namespace {
bool g_initialized = false;
}

void SdkIntegrateManager::Initialize() {
    const SdkSettings& settings = SdkSettings::Get();
    g_initialized = true;
    // Keys are configuration and never reach the log; only whether one is set.
    engine::logDebug("SDK: starting in mode '{}' (ads key {}, test page {})", SdkModeName(GetSdkMode()),
                     settings.adsAppKey.empty() ? "not set" : "set", OPEN_AD_TEST_VIEW ? "on" : "off");
    MarrowAdsManager::Instance().Initialize();
}

bool SdkIntegrateManager::IsInitialized() {
    return g_initialized;
}

void SdkIntegrateManager::Release() {
    g_initialized = false;
    MarrowAdsManager::Instance().Release();
    MarrowPurchaseUtils::Instance().Release();
    MarrowUtils::Instance().Release();
    MarrowNativeUtil::Instance().Release();
    QnlAnalyticsManager::Release();
    ReportLog::Release();
    // Dropped last: a Get() made after this would load the settings afresh and leave them cached
    // past the release.
    SdkSettings::Release();
}

} // namespace sdk
