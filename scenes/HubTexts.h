/*
 * Holds the shared screens' captions, most of them Portuguese, as compile-time views over string
 * literals, so reading one allocates nothing and the text lives for the whole run. Being inline,
 * each has one definition however many sources include it.
 */
#pragma once
#include <string_view>

// The texts of the hub's shared screens (splash, report form, messages).
namespace HubTexts {

inline constexpr std::string_view kSplashTitle = "TRUCO";
inline constexpr std::string_view kReport = "Reportar";
inline constexpr std::string_view kReload = "Recarregar";
inline constexpr std::string_view kClose = "Fechar";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kCancel = "Cancelar";
inline constexpr std::string_view kCuriosityTitle = "Carregando...";
inline constexpr std::string_view kErrorNetworkTitle = "Sem conexão";
inline constexpr std::string_view kErrorNetworkBody = "Verifique sua conexão e tente novamente.";
inline constexpr std::string_view kErrorNetworkRetry = "Tentar novamente";

}  // namespace HubTexts
