#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "playerdata/catalogue/CatalogueEnums.h"

// The catalogue's records as designers enter them. Pictures are resource paths (empty: none) and
// colours "#RRGGBB" texts. Each record names its key and the placeholder its profile answers for a
// key it does not hold; every placeholder but the character's carries key 0.

// The view of a deck that the deck reward box shows. The operations carry a Get prefix because the
// decks' fields already hold the plain names.
class IPuzzleDefinitions {
  public:
    virtual ~IPuzzleDefinitions() = default;
    virtual std::string GetName() const = 0;
    virtual int GetToUnlock() const = 0;
    virtual std::string GetIcon() const = 0;
    virtual std::string GetImage() const = 0;
};

// The view over a deck's own fields, the same for both decks.
template <class Deck>
class PuzzleDeckView : public IPuzzleDefinitions {
  public:
    std::string GetName() const override { return deck().Name; }
    int GetToUnlock() const override { return deck().ToUnlock; }
    std::string GetIcon() const override { return deck().PuzzleIcon; }
    std::string GetImage() const override { return deck().Image; }

  private:
    const Deck& deck() const { return static_cast<const Deck&>(*this); }
};

// Bounds-checked entry of a picture or text list: empty when the index is outside it.
inline std::string EntryOrEmpty(const std::vector<std::string>& list, long long index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

struct CurrencyData {
    CurrenciesEnum Currency = CurrenciesEnum::none;
    std::string Name, Desc;
    std::vector<std::string> Sprite;  // indexed by the reward's id
    CurrenciesEnum Key() const { return Currency; }
    static CurrencyData Placeholder() { return {CurrenciesEnum::none, "No Name", "Error", {}}; }
};

struct ItensData {
    ::Itens Item = ::Itens::none;
    std::string Name, Description, Sprite;
    ::Itens Key() const { return Item; }
    static ItensData Placeholder() { return {::Itens::none, "No Name", "Error", ""}; }
};

struct PlayerData {
    RadivuririEnum Player = RadivuririEnum::none;
    std::vector<std::string> Name;  // one per skin
    std::string Desc, Title, DescToUnlock;
    EnumRarity Rarity = EnumRarity::None;
    ::Gender Gender = ::Gender::Male;
    std::vector<std::int32_t> UnlockSkinAtSeason;
    std::vector<std::string> Sprite;  // one per skin
    std::vector<std::string> AvatarImage;
    std::string PuzzleImage;
    std::int32_t PuzzleAmountNeeded = 0;
    bool HasLootBox = false;
    RadivuririEnum Key() const { return Player; }
    static PlayerData Placeholder() {
        PlayerData p;
        p.Desc = p.Title = p.DescToUnlock = "Error";
        return p;
    }
};

struct BadgesData {
    ::Badges Badges = ::Badges::none;
    std::string Name;
    std::vector<std::int32_t> Tier;
    std::string Sprite;
    ::Badges Key() const { return Badges; }
    static BadgesData Placeholder() { return {::Badges::none, "No Name", {}, ""}; }
};

struct GameModeData {
    ::GameMode GameMode = ::GameMode::NONE;
    std::string Name, Desc, Sprite;
    ::GameMode Key() const { return GameMode; }
    static GameModeData Placeholder() { return {::GameMode::NONE, "No Name", "Error", ""}; }
};

struct AvatarImagesData {
    AvatarImages Avatar = AvatarImages::none;
    std::string Description, Sprite;
    std::int32_t itensRequired = 0;
    std::int32_t required = 0;
    bool availabled = false;
    AvatarImages Key() const { return Avatar; }
    static AvatarImagesData Placeholder() { return {AvatarImages::none, "Error", "", 0, 0, false}; }
};

struct TrucoModeData {
    ::TrucoMode TrucoMode = ::TrucoMode::NONE;
    std::string Name, Desc, Sprite;
    ::TrucoMode Key() const { return TrucoMode; }
    static TrucoModeData Placeholder() { return {::TrucoMode::NONE, "No Name", "Error", ""}; }
};

struct GameLevelData {
    ::GameLevel GameLevel = ::GameLevel::NONE;
    std::string Name, Desc, Sprite, SpriteSubIcon, SpritePuzzle;
    std::int32_t PuzzleToUnlock = 0;
    ::GameLevel Key() const { return GameLevel; }
    // 999 pieces: no count ever completes a level the catalogue lacks.
    static GameLevelData Placeholder() { return {::GameLevel::NONE, "No Name", "Error", "", "", "", 999}; }
};

struct FrontData : PuzzleDeckView<FrontData> {
    FrontCardEnum Deck = FrontCardEnum::None;
    std::string Name;
    std::int32_t ToUnlock = 0;  // pieces that unlock the deck
    bool HasLootBox = false;
    std::string Image, PuzzleIcon;

    FrontCardEnum Key() const { return Deck; }
    static FrontData Placeholder() {
        FrontData d;
        d.Name = "No Name";
        return d;
    }
};

struct BackData : PuzzleDeckView<BackData> {
    BackCardEnum Deck = BackCardEnum::None;
    std::string Name;
    std::string Creator;
    std::int32_t ToUnlock = 0;
    bool HasLootBox = false;
    std::string Image, PuzzleIcon;

    BackCardEnum Key() const { return Deck; }
    static BackData Placeholder() {
        BackData d;
        d.Name = "No Name";
        d.Creator = "None";
        return d;
    }
};

struct GradientNameData {
    ::GradientName GradientName = ::GradientName::White;
    std::vector<std::string> ColorFree, ColorPremium;  // gradient stops
    ::GradientName Key() const { return GradientName; }
    static GradientNameData Placeholder() { return {}; }
};

struct RarityData {
    std::string Name;
    EnumRarity Rarity = EnumRarity::None;
    std::string PatternSprite, HeaderSprite;
    EnumRarity Key() const { return Rarity; }
    static RarityData Placeholder() { return {"Erro", EnumRarity::None, "", ""}; }
};

struct AchievementStruct {
    AchievementsEnum Achievement = AchievementsEnum::None;
    std::string Name, Desc;
    std::vector<std::int32_t> ToUnlock;  // ascending tier thresholds
    std::vector<std::string> Image;      // one per tier
    bool Available = false;
    AchievementsEnum Key() const { return Achievement; }
    static AchievementStruct Placeholder() {
        return {AchievementsEnum::None, "No Name", "Error", {}, {}, false};
    }
};
