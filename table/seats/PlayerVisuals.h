#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "match/net/UserData.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "table/seats/FigureEnums.h"

namespace platform::engine {
class GameObject;
class Transform;
}  // namespace platform::engine

namespace Varnel::Games {

class PlayerBalloon;
class PlayerPanel;
class PlayerParticleEffect;

// A character figure: a puppet of sprite parts of one character and skin, a head and a body
// animator, sorted in depth by its place at the table and turned round on the left places. The
// table seats records on it; menu screens show a character and skin on it.
class PlayerVisuals : public platform::engine::Component {
  public:
    // The card-play gesture gives up waiting for the body's idle state after this long.
    static constexpr float kGestureLimit = 3;
    // Each "SPEAK" trigger of the moving mouth lasts this long.
    static constexpr float kSpeakStep = 0.4f;
    // The golden aura needs the equipped character at this level.
    static constexpr int kGoldenLevel = 35;
    // The character drawn when a record names one without figure parts.
    static constexpr int kPlainBot = 100;

    bool runPlayerConstruct = false;
    int playerID = kPlainBot;
    int skin = 1;
    PlayerDiretory playerDiretory = PlayerDiretory::Front;
    PlayerPosition position = PlayerPosition::BOTTOM_SIDE_RIGHT;
    int baseLayer = 0;
    // The root of the body; turned for the left places.
    platform::engine::Ref<platform::engine::GameObject> player;

    using Part = platform::engine::Ref<platform::render::SpriteRenderer>;
    Part _Head, _RightEyebrow, _RightEye, _RightPupil, _LeftEyebrow, _LeftEye, _LeftPupil, _Mouth,
        _ItemHead01, _ItemHead02, _Torso, _ItemBody01, _ItemBody02, _RightUpperArm, _RightLowerArm,
        _RightHand, _LeftUpperArm, _LeftLowerArm, _LeftHand, _HandFinger, _RightUpperLeg, _RightLowerLeg,
        _RightFeet, _LeftUpperLeg, _LeftLowerLeg, _LeftFeet;

    // The number on the shirt, the drawn character's; text, so the turned figures still read it.
    platform::engine::Ref<platform::render::TextRenderer> _shirtNumber;

    // Closed mouth first, then the open one when the character has it; the eyes open first.
    std::vector<std::shared_ptr<platform::render::Sprite>> _Mouths, _EyesLeft, _EyesRight;
    UserData userData;
    std::array<platform::engine::Ref<platform::engine::GameObject>, 3> CardHand{};
    int speaking_ = 0;  // speaking routines running
    platform::engine::Ref<platform::anim::Animator> _animBody, _animHead;
    std::string _playCardTrigger = "PlayCard";

    // Builds the figure's objects (body root, parts, animators, hand anchors) under `parent`.
    static PlayerVisuals* Create(platform::engine::GameObject& parent, PlayerDiretory direction);

    // The scene's set-up of the figure's place and view; a figure already drawn is drawn again.
    void SetPlace(PlayerPosition place, PlayerDiretory direction);
    // The table's seating of a record: the record's character and skin, sorted for `position`.
    void Initialize(const UserData& def);
    // Menu screens: a character and skin, with the golden aura of the player's own character.
    void UpdatePlayerMenu(int idPlayer, int _idSkin);
    // The same without the aura.
    void UpdatePlayerShop(int idPlayer, int _idSkin);
    // Moves the figure under `newtransform` on `newLayer`, sorted as a left top place.
    void SetTransformParent(platform::engine::Transform& newtransform, int newLayer);
    // The card-play gesture; ends when the body is back in "Idle_CLIP" (or after kGestureLimit).
    platform::engine::Routine PlayCardAnim();
    void DealerPlay(const std::string& _triggerValue);
    void SendStickerSignal(StickersSignal signal);
    // Moves the mouth for `speakTime` seconds.
    void SpeakAnim(float speakTime);
    // The head's speaking clip calls this ("SpeakMouth" event, "open" or "closed") so the mouth
    // opens and shuts while a line plays; outside a line it does nothing.
    void SpeakMouth(const std::string& state);

    PlayerBalloon* Balloon() const;
    void SetBalloon(PlayerBalloon* balloon);
    PlayerPanel* Panel() const;
    void SetPanel(PlayerPanel* panel);
    PlayerParticleEffect* VisualEffect();

    // Parts by their field names ("_Head", ...), in declaration order.
    std::vector<std::pair<std::string_view, platform::render::SpriteRenderer*>> Parts() const;
    // Sorting offset of a part over baseLayer at a place, for a character.
    static int SortingOffset(std::string_view part, PlayerPosition position, int characterId);
    static bool IsLeft(PlayerPosition position);
    // "Players/Player_<id>/Head_<skin>/<dir><suffix>" (or Body_) and the animator controllers.
    static std::string PartPath(int id, int skin, PlayerDiretory dir, bool head, std::string_view suffix);
    static std::string ControllerPath(int id, PlayerDiretory dir, bool head);

    void Update() override;
    void OnDisable() override;

  private:
    static constexpr std::size_t kPartCount = 26;
    std::array<Part*, kPartCount> Slots();
    std::array<const Part*, kPartCount> Slots() const;
    // Lays the parts out for the view drawn (from behind, the figure's right is on the right).
    void PlaceParts();
    void SortParts(PlayerPosition place);
    void LoadAnimations(int id);
    void AssembleSprites(int id, int skinId);
    void ApplyGoldenAura();
    bool BodyIsIdle() const;
    platform::engine::Routine Speak(float speakTime);
    // A character and skin that have pictures (the first skin, then the plain bot).
    std::pair<int, int> DrawnCharacter(int id, int skinId) const;
    std::shared_ptr<platform::render::Sprite> LoadPart(int id, int skinId, bool head,
                                                       std::string_view suffix) const;

    int drawnSkin_ = 1;
    platform::engine::Ref<PlayerBalloon> _balloon;
    platform::engine::Ref<PlayerPanel> _panel;
    platform::engine::Ref<PlayerParticleEffect> _visualEffect;
};

}  // namespace Varnel::Games
