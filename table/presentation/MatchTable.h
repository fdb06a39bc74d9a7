#pragma once
#include <array>
#include <string>

#include "match/engine/IMatchTable.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace Varnel::Games {

class GameManager;
class GameUI;
class NetTrucoPlayer;
class TableCard;
class TrucoCharacter;
class TurnManager;
class TutorialView;
class VoiceService;

// The match scene's table: the four seat figures by table position, and what the engines and bots
// read of the table (the stake and score as shown, the tutorial, names and voice lines).
class MatchTable : public platform::engine::Component, public IMatchTable {
  public:
    // Used while no tutorial view is set.
    KindOfTutorial tutorial = KindOfTutorial::none;
    // The score display and the tutorial answer the stake, the score and the tutorial when set.
    platform::engine::Ref<GameUI> gameUI;
    platform::engine::Ref<TutorialView> tutorialView;
    int linesPerKind = 3;
    // The scene's voice catalogue; none: captions are the kind's word.
    VoiceService* voices = nullptr;

    // Builds the four figures under this object, placed by table position.
    void CreateFigures();
    const std::array<TrucoCharacter*, 4>& Figures() const { return _figures; }
    // Follows the stake and the score from now on.
    void Attach(TurnManager& turn, GameManager& game);

    // Puts a dealt card into the seat's hand slot: the engine's slot, and the drawing, face down
    // at the slot's hand anchor of the seat's figure.
    static void AddCardObject(NetTrucoPlayer& seat, int slot, TableCard* card, bool fromRecovery = false);

    int tento() const override;
    int lastPoint01() const override;
    int lastPoint02() const override;
    KindOfTutorial kindOfTutorial() const override;
    std::string CharacterName(int characterId) const override;
    int GetVoiceAmount(int characterId, VoiceClip clip) const override;
    bool IsVoiceAvailable(int characterId, VoiceClip clip, int index) const override;
    float GetClipLength(int voiceId, VoiceClip clip, int index) const override;
    std::string GetClipText(int voiceId, VoiceClip clip, int index) const override;

    // The word a voice line of that kind shows while it has no caption of its own.
    static std::string KindCaption(VoiceClip clip);

  private:
    std::array<TrucoCharacter*, 4> _figures{};
    TrucoMode _mode = TrucoMode::PAULISTA_SUJO;
    int _tento = 1;
    int _lastPoint01 = 0;
    int _lastPoint02 = 0;
    bool _attached = false;
};

}  // namespace Varnel::Games
