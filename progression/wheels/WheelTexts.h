/*
 * Holds the wheels' Portuguese texts as compile-time constants, with {0} marking the place of a
 * value.
 */
#pragma once
#include <string_view>

// The fortune wheels' texts.
namespace WheelTexts {
inline constexpr std::string_view kTextTime = "Atualiza em: {0}";
inline constexpr std::string_view kFreeSpinAmount = "1/1";
// The 4 repeats WheelRecords::kVideoSpins, the cap on that counter; change both together, or the
// total shown will be wrong.
inline constexpr std::string_view kVideoSpinAmount = "{0}/4";
inline constexpr std::string_view kRewardTitle = "--";
inline constexpr std::string_view kPendingTrophies = "+{0}";
// In UTF-8 the accented letter takes two bytes, so size() gives 14 for these 13 characters.
inline constexpr std::string_view kDailyTitle = "ROLETA DIÁRIA";
inline constexpr std::string_view kFreeSpin = "GIRAR GRÁTIS";
inline constexpr std::string_view kFreeSpinLabel = "Giro grátis";
inline constexpr std::string_view kVideoSpin = "GIRAR COM VÍDEO";
inline constexpr std::string_view kVideoSpinLabel = "Giros por vídeo";
inline constexpr std::string_view kClose = "FECHAR";
inline constexpr std::string_view kBonusTitle = "BÔNUS DE TROFÉUS";
inline constexpr std::string_view kSpin = "GIRAR";
inline constexpr std::string_view kCollect = "COLETAR";
inline constexpr std::string_view kDoubleByVideo = "DOBRAR COM VÍDEO";
inline constexpr std::string_view kOr = "ou";
inline constexpr std::string_view kMenuWheel = "ROLETA";
}  // namespace WheelTexts
