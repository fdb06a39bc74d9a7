/*
 * Holds the Portuguese texts shown on the trophy road and its charge balloons, as constants that
 * layouts, views and tests share.
 */
#pragma once

// The trophy road's and the trophy charges' texts, as the player reads them.
namespace TrophyRoadTexts {
inline constexpr const char* kTitle = "CAMINHO DE TROFÉUS";
inline constexpr const char* kWarningHeader = "Atenção";
inline constexpr const char* kCollectInOrder = "É preciso coletar as recompensas anteriores primeiro.";
inline constexpr const char* kInfo =
    "Vença partidas para ganhar troféus. Cada nível do caminho traz uma recompensa, coletada em ordem.";
inline constexpr const char* kInfoToken =
    "Ganhe tokens ao vencer uma partida. Utilize os pontos para melhorar o nivel da Temporada e Desbloquear "
    "novos recursos.";
inline constexpr const char* kChargesIntro =
    "Acumule cargas de troféu e ganhe 1 ponto de troféu para cada vitória.\n\n";
// This and the next text enclose the number of charges: the colour tag opened here is closed
// there, so they must be used as a pair. With 3 charges the line reads "Você tem 3 cargas de
// troféu.", with the 3 coloured.
inline constexpr const char* kChargesOwnedBefore = "Você tem <#0BADFFFF>";
inline constexpr const char* kChargesOwnedAfter = "</color> cargas de troféu.\n";
inline constexpr const char* kOpenRoad = "TROFÉUS";
inline constexpr const char* kClose = "Fechar";
inline constexpr const char* kItemDetails = "Detalhes";
inline constexpr const char* kYourTrophies = "Seus troféus";
inline constexpr const char* kInfoTitle = "Como funciona";
inline constexpr const char* kCharges = "Cargas";
inline constexpr const char* kCollected = "✓";
}  // namespace TrophyRoadTexts
