/*
 * Opens the ads inspector on a button click, from Start until OnDestroy; with no button set, both
 * do nothing.
 */
#include "framework/monetisation/TestADS.h"

#include "framework/monetisation/VNAds.h"
#include "platform/ads/AdsService.h"
#include "platform/ui/Button.h"

void TestADS::Start() {
    if (auto* b = button.Get()) token_ = b->onClick.Add([this] { OpenInspector(); });
}

void TestADS::OnDestroy() {
    if (auto* b = button.Get()) b->onClick.Remove(token_);
}

void TestADS::OpenInspector() {
    // Without a VNAds object the world's service is asked directly.
    if (auto* ads = VNAds::Instance())
        ads->OpenInspector();
    else
        world().Service<platform::ads::AdsService>().OpenAdInspector({});
}
