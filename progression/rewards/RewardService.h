#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/rewards/DrawSource.h"
#include "progression/rewards/ItensToAdd.h"
#include "progression/rewards/RewardSource.h"

// Grants every reward of the game and keeps what the reward panel presents. A grant changes the
// player's records at once through their setters; it is only accepted inside Collect, which runs
// the paying source's spend and all its grants as one update (one RecordBatch), and refuses a
// source that is spent or still being saved:
//
//   rewards.Collect(source, [&] {
//       rewards.AddItem(Itens::coins, 0, 50, 0);
//       rewards.AddItem(Itens::boxNormal, 0, 1, 0);  // a pending box, written with the spend
//   });
//
// Boxes are kept in the records (PendingRewards) until OpenBox draws their contents, so a box
// survives a restart and opens once. The panel reads listRewards, listBox and boxImage and clears
// the rewards when its presentation closes. A collect made while a RecordBatch is open on the
// profile's writer (a match's settlement) joins that batch and is committed with it. The profile
// and the catalogue outlive the service (the hub's in the app). Main thread only.
class RewardService {
  public:
    // The rewards' stream of the world's random source, so they never shift other draws.
    static constexpr std::uint64_t kRewardStream = 0x52657761726473ull;

    // Draws from a stream of `random` (the world's, in the game).
    RewardService(VNProfileController& profile, const Catalogue& catalogue,
                  const platform::engine::Random& random);
    // Draws from the given source (tests script it).
    RewardService(VNProfileController& profile, const Catalogue& catalogue,
                  std::unique_ptr<IDrawSource> draws);
    ~RewardService();
    RewardService(const RewardService&) = delete;
    RewardService& operator=(const RewardService&) = delete;

    // Pays a source: its spend, then `grants` (AddItem, AddVoice, Credit, or any record setter),
    // gathered into one update of the player's records. False, with nothing run, when the source
    // reads as spent, a collect of the same key has not been committed yet, a collect is already
    // running, or no records are loaded. `committed(ok)` runs once the update has ended.
    // `grants` must not throw.
    bool Collect(const RewardSource& source, const std::function<void()>& grants,
                 std::function<void(bool ok)> committed = {});
    // The key of the collect running now, if any.
    const std::optional<std::string>& collecting() const { return collecting_; }
    bool Saving(const std::string& key) const { return inFlight_->count(key) > 0; }

    // Grants one reward inside a collect: the record change now, then an entry for the panel,
    // merged by (kind, id) keeping the first aux and picture.
    //   beans, coins            the balance, top bar refreshed      picture: the currency's [id]
    //   players                 the character with skin 1           its Sprite[0]
    //   playerSkin              skin aux + 1, avatar id + aux       its Sprite[aux]
    //   avatarImage             avatar id + aux                     the avatar id's
    //   smartPoints             level and experience (owned only)   its AvatarImage[0]
    //   doubleSeasonPoints      TokensDouble, no refresh            the item's
    //   events, missions, guild their flags (missions: TotalDaysOff -1 and UpdateMissions;
    //                           guild: UpdateClub)                  the item's
    //   frontDeck, backDeck,    pieces, capped by the record        the deck's Image, the level's
    //   backgroundPuzzlePoints                                      SpritePuzzle
    //   puzzlePoints            pieces; new once complete, no cap   its PuzzleImage
    //   smartPointsDrink, goldenPlayer: nothing                     the item's
    //   boxes                   pending, `amount` times (none when aux is not 0); not listed
    //   any other kind          nothing (warning); listed without a picture
    // A picture index outside its list takes the list's first. Refused (false, error log) outside
    // a collect, for a kind that does not exist, a negative amount, or an id the catalogue lacks.
    bool AddItem(Itens itemName, int idItem, int amount, int auxID);
    // Grants a character's voice line inside a collect; listed as one boxRadio entry per panel.
    bool AddVoice(RadivuririEnum truqueiroID, VoiceClip voiceClip, int index);
    // Adds `value` to a balance (Coins, Beans or TokensDouble) inside a collect, listing nothing:
    // what a fly-in credits. Refused for another currency or a negative value.
    bool Credit(CurrenciesEnum currency, int value, bool updateTopView);

    // The pending boxes, oldest first; one whose kind is not a box is left out (logged once).
    std::vector<ItensToAdd> listBox() const;
    // The picture of the last box granted (or of the last pending one when the service was made).
    const std::string& boxImage() const { return boxImage_; }
    // Opens the oldest pending box: one collect that removes it from the records and grants what
    // its draws give. False when none is pending or it is being saved still. The panel keeps the
    // box button inert from the tap to the end of the box's animation, since after the commit a
    // second tap would open the next box.
    bool OpenBox(std::function<void(bool ok)> committed = {});
    // What OpenBox granted last, in the order drawn.
    const std::vector<ItensToAdd>& lastOpened() const { return lastOpened_; }
    // The aux a deck box is granted with by every caller: 1 when no deck has pieces left to give.
    int BoxDeckAux();

    // The presentation's entries, at most one per kind and id.
    const std::deque<ItensToAdd>& listRewards() const { return listRewards_; }
    // The presentation closed (its entries were shown).
    void ClearRewards() { listRewards_.clear(); }

    VNProfileController& profile() { return profile_; }
    const Catalogue& catalogue() const { return catalogue_; }
    IDrawSource& draws() { return *draws_; }

  private:
    bool Refuse(const char* what, Itens itemName, int idItem, int amount) const;
    bool KnownId(Itens itemName, int idItem, int auxID) const;
    std::string Picture(Itens itemName, int idItem, int auxID) const;
    void Apply(Itens itemName, int idItem, int amount, int auxID, ItensToAdd& entry);
    void ApplySmartPoints(int idItem, int amount, ItensToAdd& entry);
    void QueueBox(Itens itemName, int idItem, int amount, int auxID);
    void AddToList(ItensToAdd entry);
    static void RaiseMissions();
    static void RaiseClub();

    VNProfileController& profile_;
    const Catalogue& catalogue_;
    std::unique_ptr<IDrawSource> draws_;
    std::deque<ItensToAdd> listRewards_;
    std::vector<ItensToAdd> lastOpened_;
    std::string boxImage_;
    std::optional<std::string> collecting_;
    // Kept by the commits' completions, which may end after the service is gone.
    std::shared_ptr<std::set<std::string>> inFlight_ = std::make_shared<std::set<std::string>>();
    mutable std::set<std::int32_t> reportedBoxes_;
};
