#pragma once
#include <functional>
#include <vector>

#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/DrawSource.h"

// One line of a box's contents.
struct BoxGrant {
    Itens item = Itens::none;
    int idItem = 0;
    int amount = 0;
    bool operator==(const BoxGrant&) const = default;
};

// The contents of a reward box, drawn when it is opened. Lower amounts and earlier characters,
// decks and levels are favoured by decaying weights; what the player cannot use is left out of
// the draw. The records are only read here: each line goes to the caller's grant as soon as it is
// drawn, so the draws after it see what it changed (a character brought to the top level, a level
// completed by the first pass).
class LootBox {
  public:
    using GrantSink = std::function<void(const BoxGrant&)>;

    static constexpr int kTopLevel = 34;  // above it a character takes no smart points
    static constexpr double kEnumDivisor = 1.5;
    static constexpr double kBaseWeight = 100;
    static constexpr int kJokerAvatar = 1000;

    LootBox(VNProfileController& records, const Catalogue& catalogue, IDrawSource& source)
        : records_(records), catalogue_(catalogue), source_(source) {}

    // The contents of a box of that kind in the box's order; any other kind gives nothing.
    std::vector<BoxGrant> Open(Itens box, const GrantSink& grant);
    static bool IsBox(Itens kind);

    // `count` values of [minInclusive, maxExclusive), lower ones favoured by `diffWeight`; count is
    // lowered to the range's size (with an error) when larger.
    std::vector<int> RandomValue(int minInclusive, int maxExclusive, int count, double diffWeight,
                                 bool remove);
    // One value of E outside `exclude`, lower ones favoured; false, with value 0, when none is left.
    template <class E>
    bool TryRandomEnum(const std::vector<E>& exclude, E& value);

    // Who may not receive: smart points, character pieces; the decks and levels whose pieces are
    // complete. Rebuilt from the records at every call.
    std::vector<RadivuririEnum> ExcludePlayersEnum();
    std::vector<RadivuririEnum> ExcludePuzzlePlayerEnum();
    std::vector<FrontCardEnum> ExcludeFrontDecksEnum();
    std::vector<BackCardEnum> ExcludeBackDecksEnum();
    std::vector<GameLevel> ExcludePuzzleLevelEnum();
    bool CheckCharacterMaxLevel(RadivuririEnum character);

    // The aux of a deck box for every caller: 0 while some front deck other than Deck01 or back
    // deck other than Verse01 still lacks pieces, else 1 (a box with nothing left to give).
    int BoxDeckAux();

  private:
    void SmartPoints(int count, int minInclusive, int maxExclusive, double divisor, const GrantSink& grant,
                     std::vector<BoxGrant>& out);
    void Coins(int minInclusive, int maxExclusive, double divisor, const GrantSink& grant,
               std::vector<BoxGrant>& out);
    void LevelPieces(const GrantSink& grant, std::vector<BoxGrant>& out);
    void FrontPieces(int maxExclusive, const GrantSink& grant, std::vector<BoxGrant>& out);
    void BackPieces(int maxExclusive, const GrantSink& grant, std::vector<BoxGrant>& out);
    void CharacterPieces(const GrantSink& grant, std::vector<BoxGrant>& out);
    // The odds-table piece draw of the normal, great and mega boxes.
    void CallPrizeDrawMethod(Itens box, const GrantSink& grant, std::vector<BoxGrant>& out);
    // The first of RandomValue's values, or nothing when the draw had no winner.
    bool OneValue(int minInclusive, int maxExclusive, double divisor, bool remove, int& value);
    void Give(const BoxGrant& line, const GrantSink& grant, std::vector<BoxGrant>& out);

    const Radivuriri* Character(RadivuririEnum id);
    int FrontPiecesHeld(FrontCardEnum id);
    int BackPiecesHeld(BackCardEnum id);
    int LevelPiecesHeld(GameLevel id);

    VNProfileController& records_;
    const Catalogue& catalogue_;
    IDrawSource& source_;
};
