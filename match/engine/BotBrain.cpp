/*
 * Turns a snapshot of the hand into a bot's decisions: which card to play, whether to call truco,
 * how to answer a call, whether to play a match point and how to react to a team voice clip. They
 * rest on card weights set against the weight on the table, the bot's place in the round and the
 * result of the first round. For a move, DecideMove gets a rule, turns it into a card and then
 * rates a truco call on that card, so these steps must keep their order. The view is only read;
 * the caller's botAction carries a request into a move and is cleared there.
 */
#include "match/engine/BotBrain.h"

#include <algorithm>

namespace Varnel::Games {

namespace {
bool HasUnplayed(const BotHand& cards) {
    return std::any_of(cards.begin(), cards.end(), [](const BotCard& c) { return c.Present && !c.Used; });
}

// Played cards count too, since Used is not tested. A hand that has played its 12 and still holds
// an 11 counts two cards of weight 11 or more, while GetMyBestCard gives 11.
int CountHand(const BotHand& cards, int minimalWeight) {
    int n = 0;
    for (auto& c : cards)
        if (c.Present && c.Weight >= minimalWeight) ++n;
    return n;
}

// 0: first round, 1: second, 2: third.
int RoundIndex(const BotView& view) {
    // Clamping gives a negative round the first-round rules and a round above 2 the third-round
    // rules.
    return std::clamp(view.TurnRound, 0, 2);
}

enum class FirstResult { Ours, Drawn, Theirs };
FirstResult FirstRound(const BotView& view) {
    auto w = view.Round1Winner;
    if (w == view.MyTeam) return FirstResult::Ours;
    if (w == GameTeam::NONE) return FirstResult::Drawn;
    return FirstResult::Theirs;
}

// Only a card that beats the table can reach FullChance: an 11 over a table of 9 does, but an 11
// under a 12 drops to LowChange. The weight of -1 that stands for no card falls through to None.
ShouldTruco RuleL(const CardResult& c) {
    if (c.canKill && c.cardWeight >= 10) return ShouldTruco::FullChance;
    if (c.cardWeight >= 7) return ShouldTruco::LowChange;
    if (c.cardWeight >= 2) return ShouldTruco::MinimalChance;
    return ShouldTruco::None;
}
// Stricter than RuleL for cards that miss FullChance: an 8 gets MinimalChance here instead of
// LowChange, and a 3 gets None instead of MinimalChance.
ShouldTruco RuleS(const CardResult& c) {
    if (c.canKill && c.cardWeight >= 10) return ShouldTruco::FullChance;
    if (c.cardWeight >= 5) return ShouldTruco::MinimalChance;
    return ShouldTruco::None;
}
ShouldTruco RuleC(int W, const CardResult& c) {
    return W <= 10 && c.cardWeight >= 2 ? ShouldTruco::MinimalChance : ShouldTruco::None;
}
// Like RuleC it gives up once the table is above 10, but it separates the cards from 7 up, which
// get LowChange, from those of 2 to 6.
ShouldTruco RuleE(int W, const CardResult& c) {
    if (W > 10) return ShouldTruco::None;
    if (c.cardWeight >= 7) return ShouldTruco::LowChange;
    if (c.cardWeight >= 2) return ShouldTruco::MinimalChance;
    return ShouldTruco::None;
}
}  // namespace

// Returns -1 when nothing is left to play, a value that fails the minimum-weight tests made on it
// by the callers.
int BotBrain::GetMyBestCard(const BotHand& cards) {
    int best = -1;
    for (auto& c : cards)
        if (c.Present && !c.Used && c.Weight > best) best = c.Weight;
    return best;
}

int BotBrain::CountTeamCards(const BotView& view, int minimalWeight, bool countAllTeam) {
    int n = CountHand(view.MyCards, minimalWeight);
    if (countAllTeam)
        for (auto& partner : view.PartnerCards) n += CountHand(partner, minimalWeight);
    return n;
}

PlayerRound BotBrain::GetPlayerRound(const BotView& view) {
    // With one player a side there are only two places, so any earlier move makes the bot last.
    // Larger teams cast the move count directly, which ties the order of the PlayerRound values to
    // 0 through 3.
    if (view.TeamSize <= 1) return view.RoundMoves <= 0 ? PlayerRound::First : PlayerRound::Last;
    return static_cast<PlayerRound>(std::clamp(view.RoundMoves, 0, 3));
}

GameTeam BotBrain::GetRoundWinner(const BotView& view, GameRound round) {
    // Only a settled first round has a winner here; other rounds yield NONE, which callers cannot
    // tell from a draw.
    if (round == GameRound::Round01 && view.Round1Settled) return view.Round1Winner;
    return GameTeam::NONE;
}

bool BotBrain::CanPlayThisRound(const BotView& view, GameRound round, PlayerRound) {
    switch (round) {
        case GameRound::Round01:
            return true;
        case GameRound::Round02:
            return GetRoundWinner(view, GameRound::Round01) == view.MyTeam;
        default:
            return false;
    }
}

bool BotBrain::GetMyPartnerDeck(const BotView& view, PlayerRound place) {
    if (place == PlayerRound::First || place == PlayerRound::Second) {
        int a = GetMyBestCard(view.MyCards);
        int b = view.PartnerCards.empty() ? 0 : GetMyBestCard(view.PartnerCards.back());
        // Counts the bot's own cards of weight 8 or more, played ones included. A best card of 12
        // needs a second such card, so 12 with 9 passes and 12 with 6 does not; a best card of 9
        // is enough alone. In both cases it must also beat the best card of the last partner
        // listed.
        int strong = CountTeamCards(view, 8, false);
        return a > b && ((a >= 11 && strong >= 2) || (a <= 10 && strong >= 1));
    }
    // Later places look at the table instead: true unless the bot's side already holds it with a
    // weight of 7 or more.
    return view.TableTeam != view.MyTeam || view.TableWeight < 7;
}

SmartCard BotBrain::ChooseRule(const BotView& view, PlayerRound place, bool botIsPe) {
    const int W = view.TableWeight;
    const int B = GetMyBestCard(view.MyCards);
    // Includes cards of weight 11 or more already played, so two here does not mean two are still
    // in hand; B covers only what can still be played.
    const int manilhas = CountTeamCards(view, 11, false);
    const auto early = botIsPe ? SmartCard::KillWithHighestNormal : SmartCard::StartWithKing;
    switch (RoundIndex(view)) {
        case 0:
            switch (place) {
                case PlayerRound::Penult:
                    // With a table of 9 and a hand of 12, 11 and 4 this picks the 11 and keeps the
                    // 12. If the bot's own side holds that table, GetSmartCard overrides the rule
                    // and discards the 4.
                    return W >= 8 && B >= 11 && manilhas >= 2 ? SmartCard::KillWithLowestManilha : early;
                case PlayerRound::Last:
                    // Playing last, the bot can take the round with the smallest sufficient card:
                    // against a table of 6, a hand of 12, 9 and 7 has one card from 11 up, so the
                    // rule is KillWithLowestNormal and the 7 is played.
                    if ((B >= 11 && manilhas >= 2) || (botIsPe && W >= 9 && B >= 11))
                        return SmartCard::KillWithLowestManilha;
                    return SmartCard::KillWithLowestNormal;
                default:
                    return early;
            }
        case 1:
            switch (FirstRound(view)) {
                case FirstResult::Ours:
                    if (place == PlayerRound::First || place == PlayerRound::Second)
                        return botIsPe ? SmartCard::KillWithHighest : SmartCard::KillWithLowestNormal;
                    return SmartCard::KillWithHighest;
                case FirstResult::Drawn:
                    return SmartCard::KillWithHighest;
                case FirstResult::Theirs:
                    // Having lost the first round, the last to play looks for the cheapest card
                    // that beats the table, whatever its weight.
                    if (place == PlayerRound::Last) return SmartCard::KillWithLowestPossible;
                    if (manilhas >= 2) return SmartCard::KillWithLowestManilha;
                    return W <= 8 ? SmartCard::KillWithHighestNormal : SmartCard::KillWithLowestPossible;
            }
            return SmartCard::KillWithHighest;
        default:
            return SmartCard::KillWithHighest;
    }
}

CardResult BotBrain::GetSmartCard(const BotView& view, SmartCard rule, BotAction& botAction) {
    // A pending request replaces the chosen rule, and is then cleared so that it affects one move
    // only. Both tests must come before the reset.
    if (botAction == BotAction::Hold) rule = SmartCard::DiscardLowest;
    if (botAction == BotAction::Force) rule = SmartCard::KillWithHighest;
    botAction = BotAction::None;

    const int W = view.TableWeight;
    // Says whether a weight is eligible under the rule. Some rules accept a tie with the table (W
    // <= w) and others need a strict win, so with a table of 9 another 9 fits KillWithHighest but
    // not KillWithLowestPossible.
    auto candidate = [&](int w) {
        switch (rule) {
            case SmartCard::DiscardLowest:
                return true;
            case SmartCard::StartWithKing:
                return W <= w && w <= 7;
            case SmartCard::KillWithLowestNormal:
                return W < w && w <= 10;
            case SmartCard::KillWithHighestNormal:
                return W <= w && w <= 10;
            case SmartCard::KillWithLowestManilha:
                return w >= 11 && w > W;
            case SmartCard::KillWithLowestPossible:
                return w > W;
            case SmartCard::KillWithHighest:
                return w >= W;
            default:
                return false;
        }
    };
    const bool takeHighest = rule == SmartCard::KillWithHighestNormal || rule == SmartCard::KillWithHighest;
    int chosen = -1;
    for (int i = 0; i < 3; ++i) {
        auto& c = view.MyCards[static_cast<size_t>(i)];
        if (!c.Present || c.Used || !candidate(c.Weight)) continue;
        int best = chosen < 0 ? 0 : view.MyCards[static_cast<size_t>(chosen)].Weight;
        // On equal weights the later card wins, in either direction. The first eligible card is
        // taken without comparison, so the placeholder 0 in best is never used.
        if (chosen < 0 || (takeHighest ? c.Weight >= best : c.Weight <= best)) chosen = i;
    }
    // Falls back to the lowest unplayed card when no card fits the rule, and also when the bot's
    // own side holds the table with 8 or more, even under Force. The rule is rewritten so the
    // result reports what was really done. Here the earlier card wins a tie.
    if (chosen < 0 || (view.TableTeam == view.MyTeam && W >= 8)) {
        rule = SmartCard::DiscardLowest;
        chosen = -1;
        for (int i = 0; i < 3; ++i) {
            auto& c = view.MyCards[static_cast<size_t>(i)];
            if (!c.Present || c.Used) continue;
            if (chosen < 0 || c.Weight < view.MyCards[static_cast<size_t>(chosen)].Weight) chosen = i;
        }
    }
    // With no card left the index is 0, not -1; the weight of -1 is what marks the result as
    // empty.
    if (chosen < 0) return CardResult(0, false, -1, false, ShouldTruco::None, rule);
    int w = view.MyCards[static_cast<size_t>(chosen)].Weight;
    // A card above 7 that still loses sets the fourth value: a 9 under a table of 12 does, a 6
    // does not. The truco rating stays None until DecideMove fills it in.
    return CardResult(chosen, w > W, w, w > 7 && w < W, ShouldTruco::None, rule);
}

// Rates a call from the card already chosen, so it must run after GetSmartCard. There is no call
// in the first round, nor in the second after losing the first; the third round ignores who won
// the first.
ShouldTruco BotBrain::TrucoChance(const BotView& view, PlayerRound place, const CardResult& c) {
    const int W = view.TableWeight;
    switch (RoundIndex(view)) {
        case 0:
            return ShouldTruco::None;
        case 1: {
            auto first = FirstRound(view);
            if (first == FirstResult::Theirs) return ShouldTruco::None;
            switch (place) {
                case PlayerRound::First:
                    return RuleL(c);
                case PlayerRound::Second:
                    return RuleS(c);
                case PlayerRound::Penult:
                    return c.canKill && c.cardWeight >= 10 ? ShouldTruco::FullChance : RuleC(W, c);
                case PlayerRound::Last:
                    if (c.canKill) return ShouldTruco::FullChance;
                    // One against one after a draw, a card that fails to beat a table of up to 11
                    // still gets a small chance, before RuleE looks at its weight.
                    if (first == FirstResult::Drawn && view.TeamSize <= 1 && W <= 11)
                        return ShouldTruco::MinimalChance;
                    return RuleE(W, c);
            }
            return ShouldTruco::None;
        }
        default:
            switch (place) {
                case PlayerRound::First:
                    return RuleL(c);
                case PlayerRound::Second:
                    return RuleS(c);
                case PlayerRound::Penult:
                    if (c.canKill && c.cardWeight >= 10) return ShouldTruco::FullChance;
                    if (c.canKill && c.cardWeight >= 8) return ShouldTruco::HighChance;
                    return RuleC(W, c);
                case PlayerRound::Last:
                    return c.canKill ? ShouldTruco::FullChance : RuleE(W, c);
            }
            return ShouldTruco::None;
    }
}

MoveAnswer BotBrain::DecideMove(const BotView& view, bool canTruco, bool canCover, BotAction& botAction,
                                const Roll& roll, CardResult* result, bool* botIsPe) {
    auto place = GetPlayerRound(view);
    bool pe = GetMyPartnerDeck(view, place);
    auto card = GetSmartCard(view, ChooseRule(view, place, pe), botAction);
    card.shouldTruco = TrucoChance(view, place, card);
    int chance = static_cast<int>(card.shouldTruco);
    // The rating's numeric value is used as the chance. The roll comes last, so none is drawn when
    // the rating is zero, calls are not allowed or the hand is a match point.
    bool truco = chance > 0 && canTruco && !IsmatchPoint(view) && Chance(chance, roll);
    if (result) *result = card;
    if (botIsPe) *botIsPe = pe;
    return MoveAnswer(truco ? MoveAnswerId::TRUCO : MoveAnswerId::PLAY, card.cardIndex,
                      card.shouldCover && canCover);
}

// Works in two stages: the round, the first result and the place give a provisional answer, then
// three checks at the end may lower it. Any roll happens in the first stage, so it can be drawn
// even when a later check declines.
TrucoAnswerId BotBrain::DecideTruco(const BotView& view, const Roll& roll) {
    using A = TrucoAnswerId;
    const int W = view.TableWeight;
    const int B = GetMyBestCard(view.MyCards);
    const auto place = GetPlayerRound(view);
    const bool early = place == PlayerRound::First || place == PlayerRound::Second;
    auto chance = [&](int c, A yes) { return Chance(c, roll) ? yes : A::DECLINE; };
    // Looks at the whole team's cards. With x at 9, a partner's 10 accepts outright; a best of 6
    // accepts on a roll of 40; nothing from 5 up declines without a roll.
    auto checkK = [&](int x) {
        if (CountTeamCards(view, x, true) >= 1) return A::ACCEPT;
        if (CountTeamCards(view, 5, true) >= 1) return chance(40, A::ACCEPT);
        return A::DECLINE;
    };

    A answer = A::DECLINE;
    const int round = RoundIndex(view);
    if (round == 0) {
        // Two team cards from 8 up accept without a roll. Otherwise two cards from 5 up raise the
        // chance from 15 to 80: a team with 9, 6 and 3 gets 80, one with 9, 4 and 3 gets 15.
        if (CountTeamCards(view, 8, true) >= 2)
            answer = A::ACCEPT;
        else
            answer = chance(CountTeamCards(view, 5, true) < 2 ? 15 : 80, A::ACCEPT);
    } else if (round == 1) {
        switch (FirstRound(view)) {
            case FirstResult::Ours:
                if (early)
                    answer = B >= 11 ? A::RAISE_VALUE : checkK(9);
                else
                    answer = (B > W || B >= 11) ? A::RAISE_VALUE : checkK(8);
                break;
            case FirstResult::Drawn:
                if (early) {
                    answer = B >= 11 && W <= 10 ? A::RAISE_VALUE : checkK(8);
                } else if (place == PlayerRound::Penult) {
                    // Tried in order, so each branch assumes the earlier ones failed: B 12 on W 12
                    // raises, B 9 on W 8 accepts, B 8 on W 9 rolls 40 and B 6 on W 7 rolls 15.
                    // Anything else keeps the initial DECLINE.
                    if (B >= 11 && W <= B)
                        answer = A::RAISE_VALUE;
                    else if (B >= 8 && W <= B)
                        answer = A::ACCEPT;
                    else if (B >= 8 && W < 10)
                        answer = chance(40, A::ACCEPT);
                    else if (B > 4 && W < 10)
                        answer = chance(15, A::ACCEPT);
                } else {
                    // A tie is enough to raise. A losing card may raise as well, on a roll: B 4
                    // against W 7 has 80, against W 9 has 40, and against W 11 declines.
                    if (W <= B)
                        answer = A::RAISE_VALUE;
                    else if (W <= 7)
                        answer = chance(80, A::RAISE_VALUE);
                    else if (W <= 10)
                        answer = chance(40, A::RAISE_VALUE);
                }
                break;
            case FirstResult::Theirs:
                // The last to play needs only a card that beats the table. Earlier places also
                // need a card of 10 or more of their own, so B 9 over W 7 accepts last and
                // declines before that.
                if (place == PlayerRound::Last)
                    answer = W < B ? A::ACCEPT : A::DECLINE;
                else if (CountTeamCards(view, 10, false) == 0)
                    answer = A::DECLINE;
                else
                    answer = W < B ? A::ACCEPT : A::DECLINE;
                break;
        }
    } else {
        if (early) {
            if (B >= 11)
                answer = A::RAISE_VALUE;
            else if (B >= 8)
                answer = W <= B && W < 5 ? A::ACCEPT : A::DECLINE;
        } else if (place == PlayerRound::Penult) {
            if (B >= 8) answer = W <= B ? A::ACCEPT : A::DECLINE;
        } else {
            // Same pattern as after a drawn first round, but with a single chance of 80 for losing
            // to a table of up to 10.
            if (W <= B)
                answer = A::RAISE_VALUE;
            else if (W <= 10)
                answer = chance(80, A::RAISE_VALUE);
        }
    }

    if (view.Tutorial == KindOfTutorial::firstTutorial) answer = A::DECLINE;
    auto gameRound = static_cast<GameRound>(round);
    // Passes freely in the first round and after a settled first-round win in the second.
    // Otherwise, including the second round after a draw and the third, the answer above stands
    // only while the bot's side holds the table.
    if (!CanPlayThisRound(view, gameRound, place) && view.TableTeam != view.MyTeam) answer = A::DECLINE;
    // A raise is kept only if adding tento to each side's lastPoint stays below 12. With tento 3
    // and points 6 and 9 the sums are 9 and 12, so it becomes ACCEPT. This runs last because it
    // never changes a decline.
    if (answer == A::RAISE_VALUE &&
        !(view.tento + view.lastPoint01 < 12 && view.tento + view.lastPoint02 < 12))
        answer = A::ACCEPT;
    return answer;
}

bool BotBrain::DecideMatchPoint(const BotView& view) {
    // Counts partners' cards as well, so two cards of weight 10 or more may be split across the
    // team. When the match point belongs to the bot's own side, a human on the team makes the
    // answer false whatever the cards.
    int n = CountTeamCards(view, 10, true);
    if (view.MyTeam == view.HandMatchPointTeam) return n >= 2 && !view.MyTeamHaveHuman;
    return n >= 2;
}

StickersSignal BotBrain::SignalFor(int bestWeight) {
    // Weights below 8 have no signal, and neither does the -1 of an empty hand; both reach the
    // default.
    switch (bestWeight) {
        case 8:
            return StickersSignal::ACE;
        case 9:
            return StickersSignal::TWO;
        case 10:
            return StickersSignal::THREE;
        case 11:
            return StickersSignal::DIAMONDS;
        case 12:
            return StickersSignal::SPADES;
        case 13:
            return StickersSignal::HEARTS;
        case 14:
            return StickersSignal::CUBS;
        default:
            return StickersSignal::NONE;
    }
}

BotInteraction BotBrain::ReturnInteraction(VoiceClip clip, int index, const BotHand& cards) {
    BotInteraction out;
    // Leaves the result untouched, with Changes unset, unless it is a Team clip with an index from
    // 0 to 6 and a card is left to play.
    if (clip != VoiceClip::Team || !HasUnplayed(cards) || index < 0 || index > 6) return out;
    const int B = GetMyBestCard(cards);
    out.Changes = true;
    switch (index) {
        case 0:
            if (B >= 8) {
                out.Action = BotAction::Force;
                out.OkBalloon = true;
            } else {
                out.ReplyLine = 4;
            }
            break;
        case 1:
            out.Action = BotAction::Hold;
            out.OkBalloon = true;
            break;
        case 3:
            out.Action = B >= 9 ? BotAction::Force : BotAction::Hold;
            out.ReplyLine = B >= 9 ? 1 : 0;
            break;
        case 6:
            out.OkBalloon = true;
            break;
        default:
            out.ReplyLine = B >= 10 ? 2 : (B >= 8 ? 5 : 4);
            break;
    }
    return out;
}

}  // namespace Varnel::Games
