#pragma once
#include <memory>

#include "match/engine/CardObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "table/cards/CardAnimation.h"
#include "table/cards/CardAnimationPlayer.h"

namespace platform::engine {
class Transform;
}

namespace Varnel::Games {

class NetTrucoPlayer;

// A card on the match table: the engine's card with its drawing (face and back sprites on the
// object's sprite renderer), its owner and its clips. The owner's table position picks the clips.
class TableCard : public CardObject {
  public:
    // Sets the card and its two sprites, clears Used and draws the back. Weight, IsManilha, Owner
    // and the face-shown flag keep their values.
    void Init(const CardData& data, std::shared_ptr<platform::render::Sprite> back,
              std::shared_ptr<platform::render::Sprite> front);
    // Deactivates the object; it stays handed out.
    void Hide();
    // Back to the look of a pooled card: white, sorting order 5, back drawn, no owner.
    void Dispose();
    void SetColor(platform::engine::Color color);
    // A child of `target` at zero local position and rotation; the scale is kept.
    void AttachTo(platform::engine::Transform& target);

    // Routines that end with their clip; a negative duration plays the whole clip.
    // The owner's table position picks the entry.
    platform::engine::Routine PlayAnim(CardAnimation kind, float duration = -1);
    // HAND_P1..HAND_P3 for a dealer at position 0..2, HAND_P4 for any other; entry `receiver`.
    platform::engine::Routine PlayHandAnim(int dealer, int receiver, float duration);
    // SCREEN, entry `receiver`; the dealer does not take part.
    platform::engine::Routine PlayScreenAnim(int dealer, int receiver, float duration = -1);
    // THROWBEST_P1..P3 for a player at position 0..2, THROWBEST_P4 for any other; entry `rival`.
    platform::engine::Routine PlayBestAnim(int currentPlayer, int rival, float duration = -1);
    // The pose of the owner's clip of `kind` at 99 % of its length, without playing.
    void SeekToEnd(CardAnimation kind);

    const std::shared_ptr<platform::render::Sprite>& Front() const { return _front; }
    const std::shared_ptr<platform::render::Sprite>& Back() const { return _back; }
    NetTrucoPlayer* Owner() const;
    void SetOwner(NetTrucoPlayer* owner);
    bool ContentVisible() const { return _contentVisible; }
    // True draws the face, false the back.
    void SetContentVisible(bool visible);
    int SortingOrder() const;
    void SetSortingOrder(int order);
    CardAnimationPlayer* Anim();
    platform::render::SpriteRenderer* Renderer();

    // The owner's table position, or -1 without an owner or a seated figure.
    int OwnerPosition() const;

  protected:
    void Awake() override;

  private:
    void Draw();

    platform::engine::Ref<platform::render::SpriteRenderer> _spriteRender;
    std::shared_ptr<platform::render::Sprite> _back;
    std::shared_ptr<platform::render::Sprite> _front;
    platform::engine::Ref<NetTrucoPlayer> _owner;
    bool _contentVisible = true;
    platform::engine::Ref<CardAnimationPlayer> _anim;
};

}  // namespace Varnel::Games
