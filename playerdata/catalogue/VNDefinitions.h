#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/GenericObject.h"
#include "platform/engine/Component.h"
#include "platform/render/Sprite.h"
#include "playerdata/catalogue/CatalogueEnums.h"

// The fixed game tables that live in code: rarity and presence texts, the character-level road,
// the puzzle-piece odds of the boxes, the rank-class pictures, the boxes, and the chain from
// trophies to a ranking badge. Lookups never fail; out-of-range arguments give fallbacks.
class VNDefinitions : public platform::engine::Component {
  public:
    struct PlayerTrophyLevelsDef {
        int totalPoints = 0;     // experience total at which the level is reached
        int requiredPoints = 0;  // experience from the previous level
        int classLevel = 0;      // rank class 1..8
        Itens item = Itens::none;
        int idItem = 0;
        int amount = 0;
        int price = 0;
        CurrenciesEnum currencie = CurrenciesEnum::none;
        bool operator==(const PlayerTrophyLevelsDef&) const = default;
    };

    // The keys hold RadivuririEnum values (none: no piece); weights in per cent. Kept in the
    // order added, since the draw walks them in that order.
    struct DrawItens {
        Itens Id = Itens::none;
        std::vector<std::pair<GenericObject, double>> keyItens;
    };

    struct BoxesDef {
        std::string name;
        std::string desc;
        int amount = 0;
        int price = 0;
        CurrenciesEnum currency = CurrenciesEnum::none;
        bool operator==(const BoxesDef&) const = default;
    };

    // One picture per rank class, named "classlevel_" and the class number.
    std::vector<std::shared_ptr<platform::render::Sprite>> classSprites;
    std::map<std::string, std::shared_ptr<platform::render::Sprite>> classImagesDic;

    static constexpr const char* RarityNone = "None";
    static constexpr const char* RarityInitial = "Dirozezed Inicial";
    static constexpr const char* RarityTrophyRoad = "Caminho Do Troféu";
    static constexpr const char* RarityRare = "Raro";
    static constexpr const char* RarityMythical = "Mítico";
    static constexpr const char* RarityLegendary = "Lendário";
    static constexpr const char* RarityChromatic = "Cromático";
    static constexpr const char* RarityError = "Error";
    static constexpr const char* StatusNone = "";
    static constexpr const char* StatusOff = "Offline";
    static constexpr const char* StatusMenu = "No Menu";
    static constexpr const char* StatusWaitingStartMatch = "Aguardando o inicio da partida";
    static constexpr const char* StatusBetweenMatch = "No meio da partida.";
    static constexpr const char* StatusEndGame = "No final da partida.";
    static constexpr const char* StatusError = "Error";
    static constexpr const char* BoxBig = "Caixa Grande";
    static constexpr const char* BoxNormal = "Caixa Normal";
    static constexpr const char* BoxMaster = "Caixa Gigante";
    static constexpr const char* BoxDescExclusive = "alguns itens aqui";

    // The trophy-road tier at which each ranking band begins.
    static constexpr std::array<int, 38> trophyRoadsLevels = {
        14, 20, 24, 27, 30, 34, 37, 40, 44, 46, 49,  53,  56,  58,  61,  63,  66,  68,  71,
        73, 76, 78, 81, 83, 85, 87, 89, 91, 96, 100, 104, 108, 114, 124, 134, 144, 154, 164};
    // Character levels at which a new rank class starts.
    static constexpr std::array<int, 8> playerClassLevels = {0, 5, 10, 15, 20, 25, 30, 35};

    void Awake() override;
    void OnDestroy() override;

    static std::string GetRarityName(EnumRarity rarity);
    static std::string GetPlayerStatus(PlayerStatus status);
    // A row of zeros outside 1..35.
    static PlayerTrophyLevelsDef GetCharacterReward(int characterLevel);
    static DrawItens GetDrawPuzzlePoints(Itens box);
    // Null, with an error line, when the class has no picture.
    std::shared_ptr<platform::render::Sprite> GetClassSprite(int rankClass) const;
    static BoxesDef GetBoxDefinition(EnumBoxes box);
    static int GetCurrentTier(int trophyPoints);
    // -1 below the first band, 37 from the last band's tier on.
    static int GetReferenceToRanking(int tier);
    // [badge group, step]; [0, 0] for band -1.
    static std::array<int, 2> RankingTier(int band);
    static std::string ReturnRoman(int step);
    // [(id - 1) / 10, id - 10 * that].
    static std::array<int, 2> GetSuitNumber(int cardFaceId);

    // The badge group a trophy count shows.
    static int BadgeGroupOfTier(int tier) { return RankingTier(GetReferenceToRanking(tier))[0]; }

  private:
    static std::string ClassKey(const std::string& name);
};
