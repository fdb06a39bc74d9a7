#pragma once

// The ad unit ids the controllers start with; the scene may set others. The iPhone ids have no use
// on the target platform.
namespace AdUnits {

inline constexpr const char* kBannerAndroid = "truco-android-banner";
inline constexpr const char* kBannerIphone = "truco-ios-banner";
inline constexpr const char* kRectangleAndroid = "truco-android-rectangle";
inline constexpr const char* kRectangleIphone = "truco-ios-rectangle";
inline constexpr const char* kInterstitialAndroid = "truco-android-interstitial";
inline constexpr const char* kInterstitialIphone = "truco-ios-interstitial";
inline constexpr const char* kRewardedAndroid = "truco-android-rewarded";
inline constexpr const char* kRewardedIphone = "truco-ios-rewarded";

}  // namespace AdUnits
