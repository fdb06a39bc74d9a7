/*
 * Portuguese screen texts held as compile-time views of string literals, so reading one allocates
 * nothing and it stays valid for the whole run.
 */
#pragma once
#include <string_view>

namespace WinsTexts {
inline constexpr std::string_view kNotYet = "Vença mais partidas para coletar essa recompensa.";
inline constexpr std::string_view kPanelTitle = "Recompensas";
inline constexpr std::string_view kCollect = "COLETAR";
inline constexpr std::string_view kVideo = "DOBRAR";
inline constexpr std::string_view kClose = "FECHAR";
inline constexpr std::string_view kButton = "VITÓRIAS";
}  // namespace WinsTexts
