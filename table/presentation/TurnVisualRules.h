#pragma once
#include <string>
#include <vector>

#include "match/rules/CardData.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// The decisions of the turn presentation that need no scene: the legend of card strength, who is
// dealt in which order, and which effect a played card gets.
class TurnVisualRules {
  public:
    static constexpr const char* TextShuffling = "Embaralhando...";
    static constexpr const char* TextDealingDecks = "Distribuindo Cartas";
    static constexpr const char* Dirty = "SUJO";
    static constexpr const char* Clean = "LIMPO";
    static constexpr const char* Mineiro = "MINEIRO";
    static constexpr const char* Suits = "♦♠♥♣";
    static constexpr const char* MineiroRanks = "4567QJKA23";
    static constexpr const char* MineiroManilhas = "7A74";
    static constexpr float DealCardSeconds = 0.1f;

    // The character of an ordinary rank ('4' ... '3'); 0 for NONE or an unknown value.
    static char PowerToChar(CardNumber number);
    // Two lines: the variant and the suits weakest first, then the ordinary ranks weakest first and
    // the manilha rank once per suit. Empty for a variant without a legend or an unusable turned
    // card.
    static std::string PowerOfCards(TrucoMode mode, const CardData& turnCard);

    // Seat indexes in the order they receive their three cards, dealer given by table position.
    static std::vector<int> DealOrder(int seatCount, int dealerPosition);
    // The least time the cards take to reach the seats.
    static float MinimumDealSeconds(int seatCount) { return seatCount * 3 * DealCardSeconds; }

    enum class Effect { Kill, ManilhaLead, Plain };
    struct PlayInput {
        bool covered = false;
        int weight = -1;
        int oldBest = -1;
        // Table position of the seat that played the previous best card; -1 for none.
        int prevPosition = -1;
        int teamSize = 1;
        // Cards on the table including this one.
        int tableCards = 1;
        GameTeam winningTeam = GameTeam::NONE;
    };
    struct PlayOutcome {
        Effect effect = Effect::Plain;
        bool killCredit = false;
        friend bool operator==(const PlayOutcome&, const PlayOutcome&) = default;
    };
    // Exactly one effect per played card, and whether it earns the kill credit.
    static PlayOutcome ChoosePlayOutcome(const PlayInput& in);
    // Whether a table position is on the local player's side.
    static bool IsMyTeam(int position, int teamSize);
};

}  // namespace Varnel::Games
