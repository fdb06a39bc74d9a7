#include "menus/characters/CharacterRules.h"

#include <algorithm>
#include <array>

#include "menus/characters/CharacterTexts.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/Currencies.h"
#include "playerdata/records/Radivuriri.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/RewardService.h"

namespace CharacterRules {

namespace {

constexpr std::uint32_t Bit(int level) {
    return 1u << level;
}
// No level above 31 offers a video.
constexpr std::uint32_t kVideoLevels =
    Bit(4) | Bit(8) | Bit(12) | Bit(17) | Bit(20) | Bit(23) | Bit(25) | Bit(28) | Bit(30) | Bit(31);

struct LevelVoice {
    int level;
    VoiceLine line;
};
constexpr std::array<LevelVoice, 17> kLevelVoices = {{
    {3, {VoiceClip::TrucoThree, 1}},
    {5, {VoiceClip::Decline, 1}},
    {7, {VoiceClip::Accept, 1}},
    {9, {VoiceClip::Rival, 2}},
    {11, {VoiceClip::TrucoSix, 1}},
    {13, {VoiceClip::Rival, 3}},
    {16, {VoiceClip::TrucoNine, 1}},
    {18, {VoiceClip::TrucoTwelve, 1}},
    {19, {VoiceClip::TrucoThree, 2}},
    {21, {VoiceClip::Rival, 4}},
    {22, {VoiceClip::TrucoSix, 2}},
    {24, {VoiceClip::TrucoTwelve, 2}},
    {26, {VoiceClip::Decline, 2}},
    {27, {VoiceClip::Accept, 2}},
    {29, {VoiceClip::Rival, 5}},
    {32, {VoiceClip::TrucoNine, 2}},
    {33, {VoiceClip::TrucoThree, 3}},
}};

bool HasBalance(CurrenciesEnum currency) {
    return currency == CurrenciesEnum::Coins || currency == CurrenciesEnum::Beans ||
           currency == CurrenciesEnum::TokensDouble;
}

bool IsFree(const Row& row) {
    return row.currencie == CurrenciesEnum::free || row.price <= 0;
}

}  // namespace

std::vector<RosterEntry> ListCharacters(VNProfileController& profile, const Catalogue& catalogue,
                                        bool selection) {
    std::vector<RosterEntry> out;
    for (auto id : platform::engine::EnumValues<RadivuririEnum>()) {
        PlayerData data;
        if (!catalogue.players.TryGet(id, data)) continue;
        const bool owned = profile.GetTruqueiroAvailable(id, 1);
        // A drink goes to any character the callers found able to take it, the starters (which
        // come without a loot box) too, so the choice is never empty when they open it.
        if (!selection && !data.HasLootBox) continue;
        if (selection && !owned) continue;
        const auto& record = profile.GetTruqueiro(id);
        if (selection && record.Level > kLastDrinkLevel) continue;
        out.push_back(
            {id, record.Level + (owned ? 1 : 0), record.PuzzleAmount, data.PuzzleAmountNeeded, owned});
    }
    return out;
}

std::vector<RosterEntry> Order(std::vector<RosterEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RosterEntry& a, const RosterEntry& b) { return a.level > b.level; });
    std::stable_partition(entries.begin(), entries.end(), [](const RosterEntry& e) { return e.Ready(); });
    return entries;
}

RosterCell MakeRosterCell(const Radivuriri& record, const PlayerData& data, bool owned, bool skin2Owned) {
    RosterCell cell;
    cell.name = data.Name.empty() ? std::string() : data.Name.front();
    cell.skinShown = data.Sprite.size() > 1;
    cell.skinOwned = skin2Owned;
    const int level = record.Level;
    cell.experienceMax =
        static_cast<float>(VNDefinitions::GetCharacterReward(std::min(level + 1, kMaxLevel)).requiredPoints);
    if (level >= kMaxLevel) {
        cell.experienceText = CharacterTexts::kMaxLevel;
        cell.experience = cell.experienceMax;
        cell.levelText = std::to_string(kMaxLevel);
    } else {
        cell.experienceText =
            std::to_string(record.Experience) + "/" + std::to_string(static_cast<int>(cell.experienceMax));
        cell.experience = static_cast<float>(record.Experience);
        cell.levelText = std::to_string(level);
    }
    cell.piecesMax = static_cast<float>(data.PuzzleAmountNeeded);
    cell.pieces = static_cast<float>(record.PuzzleAmount);
    cell.pieceText = std::to_string(record.PuzzleAmount) + "/" + std::to_string(data.PuzzleAmountNeeded);
    cell.readyToUnlock = !owned && record.PuzzleAmount >= data.PuzzleAmountNeeded;
    cell.classLevel = VNDefinitions::GetCharacterReward(std::min(level, kMaxLevel)).classLevel;
    cell.owned = owned;
    cell.coloured = owned || cell.readyToUnlock;
    return cell;
}

int CountNew(VNProfileController& profile) {
    int count = 0;
    if (auto* list = profile.Radivuriri())
        for (auto& r : *list)
            if (r.IsNew) ++count;
    return count;
}

int ReleasedSkins(const PlayerData& data, int seasonId) {
    return static_cast<int>(std::count_if(data.UnlockSkinAtSeason.begin(), data.UnlockSkinAtSeason.end(),
                                          [seasonId](std::int32_t s) { return s <= seasonId; }));
}

int NextSkin(int skin, int released) {
    return skin + 1 >= released ? 0 : skin + 1;
}

int PreviousSkin(int skin, int released) {
    if (released <= 0) return 0;
    return skin - 1 < 0 ? released - 1 : skin - 1;
}

int OpeningSkin(RadivuririEnum shown, int equippedCharacter, int equippedSkin) {
    if (static_cast<int>(shown) != equippedCharacter) return 0;
    return std::max(0, equippedSkin - 1);
}

EquipButton CheckEquip(bool shownIsEquipped, int equippedSkin, int skinSelect, bool ownsSkin1,
                       bool ownsSelectedSkin) {
    if (shownIsEquipped && equippedSkin == skinSelect + 1) return {EquipLabel::Equipped, false};
    if (!shownIsEquipped && !ownsSkin1) return {EquipLabel::Blocked, false};
    if (ownsSelectedSkin) return {EquipLabel::ToEquip, true};
    return {EquipLabel::Blocked, false};
}

const char* EquipText(EquipLabel label) {
    switch (label) {
        case EquipLabel::Equipped:
            return CharacterTexts::kEquipped;
        case EquipLabel::ToEquip:
            return CharacterTexts::kToEquip;
        case EquipLabel::Blocked:
            break;
    }
    return CharacterTexts::kBlocked;
}

bool GoldenShown(int level) {
    return level >= kMaxLevel;
}

const char* GoldenText(bool on) {
    return on ? CharacterTexts::kGoldenOn : CharacterTexts::kGoldenOff;
}

bool IsVideoLevel(int level) {
    return level >= 0 && level < 32 && (kVideoLevels & Bit(level)) != 0;
}

VoiceLine VoiceOfLevel(int level) {
    for (const auto& v : kLevelVoices)
        if (v.level == level) return v.line;
    return {};
}

CellStatus StatusOf(bool collected, int recordLevel, int level) {
    if (collected) return CellStatus::collected;
    if (recordLevel < level) return CellStatus::locked;
    return CellStatus::toCollect;
}

int RoadPoints(int recordLevel, int experience) {
    int sum = 0;
    for (int l = 1; l <= std::min(recordLevel, kMaxLevel); ++l)
        sum += VNDefinitions::GetCharacterReward(l).requiredPoints;
    return sum + experience;
}

ClaimState CheckClaim(int level, bool collected, int balance, const Row& row, int recordLevel) {
    ClaimState state;
    // Level 1 pays nothing and has no button.
    if (level <= 1 || level > kMaxLevel) return state;
    const bool open = !collected && balance >= row.price && recordLevel >= level;
    state.claimable = open;
    state.videoShown = open && IsVideoLevel(level);
    return state;
}

std::string PriceLabel(bool collected, const Row& row) {
    if (collected) return CharacterTexts::kCollected;
    if (row.currencie == CurrenciesEnum::free) return CharacterTexts::kFree;
    return std::to_string(row.price);
}

bool PriceIconShown(bool collected, const Row& row) {
    return !collected && row.currencie != CurrenciesEnum::free;
}

const char* RefusalText(CurrenciesEnum currency) {
    return currency == CurrenciesEnum::Beans ? CharacterTexts::kNoBeans : CharacterTexts::kNoCoins;
}

int Balance(VNProfileController& profile, CurrenciesEnum currency) {
    auto* c = profile.Currencies();
    return c && HasBalance(currency) ? c->GetValue(currency) : 0;
}

int LevelBoxDeckAux(VNProfileController& profile, const Catalogue& catalogue) {
    for (const auto& deck : catalogue.frontDeckService.records()) {
        const int id = static_cast<int>(deck.Deck);
        if (id <= static_cast<int>(FrontCardEnum::Deck01)) continue;
        if (!profile.GetDeckFrontAvailable(deck.Deck)) return 0;
    }
    return 1;
}

std::string ClaimKey(RadivuririEnum character, int level) {
    return "Radivuriri/" + EnumKey(character) + "/Level/" + std::to_string(level);
}

bool Claim(RewardService& rewards, RadivuririEnum character, int level, bool byVideo,
           std::function<void(bool ok)> committed) {
    if (level <= 1 || level > kMaxLevel) return false;
    auto& profile = rewards.profile();
    auto& record = profile.GetTruqueiro(character);
    if (record.Level < level) return false;
    const Row row = VNDefinitions::GetCharacterReward(level);
    const bool pays = !byVideo && !IsFree(row);
    auto* p = &profile;
    auto* r = &record;
    RewardSource source{
        ClaimKey(character, level),
        [p, r, level, row, pays] {
            if (r->GetReward(level).Collected) return true;
            return pays && (!HasBalance(row.currencie) || Balance(*p, row.currencie) < row.price);
        },
        [p, r, level, row, pays] {
            if (pays) p->Currencies()->SetValue(row.currencie, row.price, CurrencyAction::expend, true);
            r->SetRewards(level, true);
        }};
    const int id = static_cast<int>(character);
    return rewards.Collect(
        source,
        [&] {
            switch (row.item) {
                case Itens::avatarImage:
                    rewards.AddItem(Itens::avatarImage, id, 1, 0);
                    break;
                case Itens::boxDeck:
                    rewards.AddItem(Itens::boxDeck, id, 1, LevelBoxDeckAux(profile, rewards.catalogue()));
                    break;
                case Itens::boxRadio: {
                    const auto voice = VoiceOfLevel(level);
                    rewards.AddVoice(character, voice.clip, voice.index);
                    break;
                }
                default:
                    rewards.AddItem(row.item, row.idItem, row.amount, 0);
                    break;
            }
        },
        std::move(committed));
}

}  // namespace CharacterRules
