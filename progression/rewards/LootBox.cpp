/*
 * Turns a box kind into a list of reward lines. Open runs a fixed recipe for the kind; its steps
 * draw an amount and, where one is needed, a receiver that the records say can still use the
 * reward, then pass the line to Give. Give calls the caller's sink before the next line is made,
 * which lets later draws react to earlier grants. A step without a candidate or a winner adds no
 * line, so a box can yield less than its recipe, or nothing. All steps share one draw source, so
 * changing their order changes what a scripted source produces.
 */
#include "progression/rewards/LootBox.h"

#include <algorithm>

#include "framework/utils/EnumsDataBase.h"
#include "platform/engine/Log.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "progression/rewards/PrizeDraw.h"

using platform::engine::Log;

namespace {
template <class E>
bool Contains(const std::vector<E>& list, E value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

// These are the same seven kinds that Open has a recipe for. The two switches must be kept in
// step, or a kind counts as a box and opens to nothing.
bool LootBox::IsBox(Itens kind) {
    switch (kind) {
        case Itens::boxNormal:
        case Itens::boxGreat:
        case Itens::boxMega:
        case Itens::boxDeck:
        case Itens::boxPuzzleLevel:
        case Itens::boxPuzzlePlayer:
        case Itens::boxCoringa:
            return true;
        default:
            return false;
    }
}

// Upper bounds in the recipes are exclusive: a normal box gives two smart-point lines of 4 to 12
// points each, then 15 to 25 coins.
std::vector<BoxGrant> LootBox::Open(Itens box, const GrantSink& grant) {
    std::vector<BoxGrant> out;
    switch (box) {
        case Itens::boxNormal:
            SmartPoints(2, 4, 13, 1.5, grant, out);
            Coins(15, 26, 1.5, grant, out);
            CallPrizeDrawMethod(box, grant, out);
            break;
        case Itens::boxGreat:
            SmartPoints(3, 8, 31, 1.4, grant, out);
            Coins(40, 111, 1.5, grant, out);
            CallPrizeDrawMethod(box, grant, out);
            break;
        case Itens::boxMega:
            SmartPoints(5, 8, 71, 1.2, grant, out);
            Coins(150, 251, 1.1, grant, out);
            CallPrizeDrawMethod(box, grant, out);
            break;
        case Itens::boxCoringa:
            SmartPoints(5, 8, 71, 1.2, grant, out);
            LevelPieces(grant, out);
            FrontPieces(4, grant, out);
            BackPieces(4, grant, out);
            if (!records_.GetAvatarAvailable(kJokerAvatar))
                Give({Itens::avatarImage, kJokerAvatar, 1}, grant, out);
            // A divisor of 1.0 removes the decay, so the amounts from 200 to 499 are nearly
            // equally likely.
            Coins(200, 500, 1.0, grant, out);
            CallPrizeDrawMethod(box, grant, out);  // no odds for this box: nothing
            break;
        case Itens::boxDeck:
            FrontPieces(8, grant, out);
            BackPieces(5, grant, out);
            break;
        case Itens::boxPuzzleLevel:
            // Each pass builds its exclusions anew. When the first grant completes the last open
            // level, the second pass finds no candidate and gives nothing.
            for (int pass = 0; pass < 2; ++pass) LevelPieces(grant, out);
            break;
        case Itens::boxPuzzlePlayer:
            for (int pass = 0; pass < 2; ++pass) CharacterPieces(grant, out);
            break;
        default:
            break;
    }
    return out;
}

// An empty sink is accepted; the records then stay unchanged, and later draws of the same box see
// the state from before it.
void LootBox::Give(const BoxGrant& line, const GrantSink& grant, std::vector<BoxGrant>& out) {
    out.push_back(line);
    if (grant) grant(line);
}

std::vector<int> LootBox::RandomValue(int minInclusive, int maxExclusive, int count, double diffWeight,
                                      bool remove) {
    // Widened before the subtraction so that extreme bounds cannot overflow int. An inverted range
    // gives a negative span, which the cut below turns into a count of 0.
    const long long span = static_cast<long long>(maxExclusive) - minInclusive;
    if (span < count) {
        Log::Error("Count > Aux --> nao era pra acontecer isso!");
        count = static_cast<int>(std::max(0LL, span));
    }
    std::vector<int> range;
    for (long long v = minInclusive; v < maxExclusive; ++v) range.push_back(static_cast<int>(v));
    PrizeDraw<int> draw(source_);
    draw.AddRange(range, diffWeight, kBaseWeight);
    std::vector<int> out;
    try {
        // With remove the drawn value leaves the pool, so the results differ from each other;
        // without it they can repeat. If a draw has no winner, the values already drawn are still
        // returned.
        for (int i = 0; i < count; ++i) out.push_back(draw.Draw(remove));
    } catch (const PrizeDraw<int>::NoWinner&) {
        Log::Error("rewards: an amount draw of [{}, {}) had no winner", minInclusive, maxExclusive);
    }
    return out;
}

template <class E>
bool LootBox::TryRandomEnum(const std::vector<E>& exclude, E& value) {
    // The weights follow the position among the remaining candidates, not the enum value: when the
    // first ids are excluded, the next one in the list takes the full base weight.
    std::vector<E> candidates;
    for (E v : EnumsDataBase::GetListEnum<E>())
        if (!Contains(exclude, v)) candidates.push_back(v);
    value = static_cast<E>(0);
    if (candidates.empty()) return false;
    PrizeDraw<E> draw(source_);
    draw.AddRange(candidates, kEnumDivisor, kBaseWeight);
    try {
        value = draw.Draw(true);
    } catch (const typename PrizeDraw<E>::NoWinner&) {
        return false;
    }
    return true;
}
// The template's body is in this source file, so callers elsewhere can link only to the enums
// instantiated here; a new enum needs its own line.
template bool LootBox::TryRandomEnum(const std::vector<RadivuririEnum>&, RadivuririEnum&);
template bool LootBox::TryRandomEnum(const std::vector<FrontCardEnum>&, FrontCardEnum&);
template bool LootBox::TryRandomEnum(const std::vector<BackCardEnum>&, BackCardEnum&);
template bool LootBox::TryRandomEnum(const std::vector<GameLevel>&, GameLevel&);

// The result points into the records' own list and is null when the list or the entry is missing.
// Read it at once rather than holding it across a grant, which may change the records.
const Radivuriri* LootBox::Character(RadivuririEnum id) {
    if (auto* list = records_.Radivuriri())
        for (auto& r : *list)
            if (r.TruqueiroID == id) return &r;
    return nullptr;
}

// A deck without a record counts as holding 0 pieces, so it stays a candidate as long as the
// catalogue asks for at least one. The two methods below treat back decks and levels the same way.
int LootBox::FrontPiecesHeld(FrontCardEnum id) {
    if (auto* list = records_.DeckFront())
        for (auto& d : *list)
            if (d.DeckID == id) return d.PuzzleAmount;
    return 0;
}

int LootBox::BackPiecesHeld(BackCardEnum id) {
    if (auto* list = records_.DeckBack())
        for (auto& d : *list)
            if (d.DeckID == id) return d.PuzzleAmount;
    return 0;
}

int LootBox::LevelPiecesHeld(GameLevel id) {
    if (auto* list = records_.GameLevels())
        for (auto& l : *list)
            if (l.LevelID == id) return l.PuzzleAmount;
    return 0;
}

// Level 34 still receives points and 35 does not. A character without a record is not at the top;
// the availability check in ExcludePlayersEnum deals with those not owned.
bool LootBox::CheckCharacterMaxLevel(RadivuririEnum character) {
    auto* r = Character(character);
    return r && r->Level > kTopLevel;
}

std::vector<RadivuririEnum> LootBox::ExcludePlayersEnum() {
    std::vector<RadivuririEnum> out{RadivuririEnum::none, RadivuririEnum::bot, RadivuririEnum::vago,
                                    RadivuririEnum::Boss01};
    for (auto id : EnumsDataBase::GetListEnum<RadivuririEnum>()) {
        if (Contains(out, id)) continue;
        if (!records_.GetTruqueiroAvailable(id, 1) || CheckCharacterMaxLevel(id)) out.push_back(id);
    }
    return out;
}

std::vector<RadivuririEnum> LootBox::ExcludePuzzlePlayerEnum() {
    std::vector<RadivuririEnum> out{RadivuririEnum::bot, RadivuririEnum::player110, RadivuririEnum::vago,
                                    RadivuririEnum::Boss01, RadivuririEnum::none};
    for (auto id : EnumsDataBase::GetListEnum<RadivuririEnum>()) {
        if (Contains(out, id)) continue;
        // Pieces only go to a character still to be unlocked by them.
        auto data = catalogue_.players.GetValue(id);
        // Without a record the character holds 0 pieces. One reason is enough to leave it out:
        // already owned, pieces complete, or not offered in boxes by the catalogue.
        auto* record = Character(id);
        const int held = record ? record->PuzzleAmount : 0;
        if (records_.GetTruqueiroAvailable(id, 1) || held >= data.PuzzleAmountNeeded || !data.HasLootBox)
            out.push_back(id);
    }
    return out;
}

std::vector<FrontCardEnum> LootBox::ExcludeFrontDecksEnum() {
    std::vector<FrontCardEnum> out{FrontCardEnum::None, FrontCardEnum::Deck01};
    for (auto id : EnumsDataBase::GetListEnum<FrontCardEnum>())
        if (!Contains(out, id) && FrontPiecesHeld(id) >= catalogue_.frontDeckService.GetValue(id).ToUnlock)
            out.push_back(id);
    return out;
}

std::vector<BackCardEnum> LootBox::ExcludeBackDecksEnum() {
    std::vector<BackCardEnum> out{BackCardEnum::None, BackCardEnum::Verse01};
    for (auto id : EnumsDataBase::GetListEnum<BackCardEnum>())
        if (!Contains(out, id) && BackPiecesHeld(id) >= catalogue_.backDeckService.GetValue(id).ToUnlock)
            out.push_back(id);
    return out;
}

std::vector<GameLevel> LootBox::ExcludePuzzleLevelEnum() {
    std::vector<GameLevel> out{GameLevel::NONE};
    for (auto id : EnumsDataBase::GetListEnum<GameLevel>()) {
        if (Contains(out, id)) continue;
        // A level the catalogue lacks has nothing to complete.
        GameLevelData data;
        if (!catalogue_.gameLevel.TryGet(id, data) || LevelPiecesHeld(id) >= data.PuzzleToUnlock)
            out.push_back(id);
    }
    return out;
}

// Comparing sizes works only while an exclusion list names each deck once, which the Contains
// checks in both builders ensure. Equal sizes mean that no deck is left to draw.
int LootBox::BoxDeckAux() {
    const bool fronts = EnumsDataBase::GetListEnum<FrontCardEnum>().size() > ExcludeFrontDecksEnum().size();
    const bool backs = EnumsDataBase::GetListEnum<BackCardEnum>().size() > ExcludeBackDecksEnum().size();
    return fronts || backs ? 0 : 1;
}

// On failure value is left untouched. As a single value is drawn from a pool made for this call,
// remove has no effect on the result.
bool LootBox::OneValue(int minInclusive, int maxExclusive, double divisor, bool remove, int& value) {
    auto values = RandomValue(minInclusive, maxExclusive, 1, divisor, remove);
    if (values.empty()) return false;
    value = values[0];
    return true;
}

// All amounts are drawn before the first receiver. The exclusions are rebuilt for each amount, so
// a character lifted past the top level by one line is skipped for the next; an amount without a
// receiver is dropped.
void LootBox::SmartPoints(int count, int minInclusive, int maxExclusive, double divisor,
                          const GrantSink& grant, std::vector<BoxGrant>& out) {
    for (int amount : RandomValue(minInclusive, maxExclusive, count, divisor, false)) {
        RadivuririEnum receiver{};
        if (TryRandomEnum(ExcludePlayersEnum(), receiver))
            Give({Itens::smartPoints, static_cast<int>(receiver), amount}, grant, out);
    }
}

void LootBox::Coins(int minInclusive, int maxExclusive, double divisor, const GrantSink& grant,
                    std::vector<BoxGrant>& out) {
    int amount = 0;
    if (OneValue(minInclusive, maxExclusive, divisor, true, amount))
        Give({Itens::coins, 0, amount}, grant, out);
}

void LootBox::LevelPieces(const GrantSink& grant, std::vector<BoxGrant>& out) {
    GameLevel level{};
    int amount = 0;
    // The level is drawn first, and the short circuit skips the amount draw when none is left, so
    // no number is used up. The range gives 2 or 3 pieces; the deck and character steps follow the
    // same pattern.
    if (TryRandomEnum(ExcludePuzzleLevelEnum(), level) && OneValue(2, 4, 1.4, false, amount))
        Give({Itens::backgroundPuzzlePoints, static_cast<int>(level), amount}, grant, out);
}

void LootBox::FrontPieces(int maxExclusive, const GrantSink& grant, std::vector<BoxGrant>& out) {
    FrontCardEnum deck{};
    int amount = 0;
    if (TryRandomEnum(ExcludeFrontDecksEnum(), deck) && OneValue(1, maxExclusive, 1.4, false, amount))
        Give({Itens::frontDeck, static_cast<int>(deck), amount}, grant, out);
}

void LootBox::BackPieces(int maxExclusive, const GrantSink& grant, std::vector<BoxGrant>& out) {
    BackCardEnum deck{};
    int amount = 0;
    if (TryRandomEnum(ExcludeBackDecksEnum(), deck) && OneValue(1, maxExclusive, 1.3, false, amount))
        Give({Itens::backDeck, static_cast<int>(deck), amount}, grant, out);
}

void LootBox::CharacterPieces(const GrantSink& grant, std::vector<BoxGrant>& out) {
    RadivuririEnum character{};
    int amount = 0;
    if (TryRandomEnum(ExcludePuzzlePlayerEnum(), character) && OneValue(2, 4, 1.4, false, amount))
        Give({Itens::puzzlePoints, static_cast<int>(character), amount}, grant, out);
}

void LootBox::CallPrizeDrawMethod(Itens box, const GrantSink& grant, std::vector<BoxGrant>& out) {
    auto odds = VNDefinitions::GetDrawPuzzlePoints(box);
    if (odds.keyItens.empty()) return;
    int amount = 0;
    // The amount, 1 to 9, is drawn before the character, so it uses up a number even when the odds
    // then pick nobody.
    if (!OneValue(1, 10, 1.3, true, amount)) return;
    PrizeDraw<GenericObject> draw(source_);
    draw.AddRange(odds.keyItens);
    RadivuririEnum character = RadivuririEnum::none;
    try {
        auto key = draw.Draw(true);
        // The pointer form of any_cast gives null for a key of another type instead of throwing,
        // and character then stays none.
        if (auto* held = std::any_cast<RadivuririEnum>(&key.value)) character = *held;
    } catch (const PrizeDraw<GenericObject>::NoWinner&) {
        return;
    }
    // The odds table is not filtered by ownership, so it can pick a character the player already
    // has; that pick is lost, not drawn again.
    if (character != RadivuririEnum::none && !records_.GetTruqueiroAvailable(character, 1))
        Give({Itens::puzzlePoints, static_cast<int>(character), amount}, grant, out);
}
