#pragma once
#include <array>
#include <functional>
#include <vector>

#include "match/engine/AnswerIds.h"
#include "match/engine/EngineEnums.h"
#include "match/engine/MoveAnswer.h"
#include "match/rules/MatchEnums.h"

namespace Varnel::Games {

// One hand slot as the bot sees it on the table.
struct BotCard {
    bool Present = false;
    int Weight = -1;
    bool Used = false;
};
using BotHand = std::array<BotCard, 3>;

// Everything the bot's decisions read, taken from the hand engine, the game flow, the seats and the
// score display at the moment of the decision.
struct BotView {
    GameTeam MyTeam = GameTeam::TEAM_1;
    int TeamSize = 1;
    BotHand MyCards{};
    // The other seats of the bot's team, in seat order.
    std::vector<BotHand> PartnerCards;
    // Best weight on the table in the running round (-1: nobody played) and its side (NONE: nobody
    // or a tie).
    int TableWeight = -1;
    GameTeam TableTeam = GameTeam::NONE;
    int TurnRound = 0;
    int RoundMoves = 0;
    // The winner of the first round once settled, NONE otherwise (also for a draw).
    GameTeam Round1Winner = GameTeam::NONE;
    bool Round1Settled = false;
    GameTeam HandMatchPointTeam = GameTeam::NONE;
    GameTeam GameMatchPointTeam = GameTeam::NONE;
    bool MyTeamHaveHuman = false;
    // The score display: the points of the hand in play and the two scores as last shown.
    int tento = 1;
    int lastPoint01 = 0;
    int lastPoint02 = 0;
    KindOfTutorial Tutorial = KindOfTutorial::none;
};

// The outcome of a card choice.
struct CardResult {
    SmartCard smartCard = SmartCard::None;
    int cardIndex = 0;
    bool canKill = false;
    int cardWeight = 0;
    bool shouldCover = false;
    ShouldTruco shouldTruco = ShouldTruco::None;

    CardResult() = default;
    CardResult(int index, bool kill, int weight, bool cover, ShouldTruco truco, SmartCard rule)
        : smartCard(rule),
          cardIndex(index),
          canKill(kill),
          cardWeight(weight),
          shouldCover(cover),
          shouldTruco(truco) {}
};

// What the bot does when its partner says a team line.
struct BotInteraction {
    bool Changes = false;
    BotAction Action = BotAction::None;
    bool OkBalloon = false;
    // The team line to answer with, -1 for none.
    int ReplyLine = -1;
};

// The bot's decisions as pure functions of a view. Chance draws come from `roll`, an integer drawn
// uniformly from 0 to 99 (a chance of c per cent succeeds when the draw is at most c).
class BotBrain {
  public:
    using Roll = std::function<int()>;
    BotBrain() = delete;

    static bool Chance(int percent, const Roll& roll) { return roll() <= percent; }

    static int GetMyBestCard(const BotHand& cards);
    static int CountTeamCards(const BotView& view, int minimalWeight, bool countAllTeam);
    static PlayerRound GetPlayerRound(const BotView& view);
    static GameTeam GetRoundWinner(const BotView& view, GameRound round);
    static bool IsmatchPoint(const BotView& view) { return view.GameMatchPointTeam != GameTeam::NONE; }
    static bool CanPlayThisRound(const BotView& view, GameRound round, PlayerRound place);

    // Whether the bot takes it upon itself to win the running round.
    static bool GetMyPartnerDeck(const BotView& view, PlayerRound place);
    // The card rule of the move, by round, first-round result and place.
    static SmartCard ChooseRule(const BotView& view, PlayerRound place, bool botIsPe);
    // The card one rule picks; a partner's request replaces the rule and is consumed.
    static CardResult GetSmartCard(const BotView& view, SmartCard rule, BotAction& botAction);
    static ShouldTruco TrucoChance(const BotView& view, PlayerRound place, const CardResult& card);

    // The whole move: the card, whether it goes face down and whether it carries a truco call.
    static MoveAnswer DecideMove(const BotView& view, bool canTruco, bool canCover, BotAction& botAction,
                                 const Roll& roll, CardResult* result = nullptr, bool* botIsPe = nullptr);
    static TrucoAnswerId DecideTruco(const BotView& view, const Roll& roll);
    static bool DecideMatchPoint(const BotView& view);

    // The partner signal for the best card at the deal, NONE below an ace.
    static StickersSignal SignalFor(int bestWeight);
    // The answer to a partner's team line of that index, given the bot's best unplayed weight.
    static BotInteraction ReturnInteraction(VoiceClip clip, int index, const BotHand& cards);
};

}  // namespace Varnel::Games
