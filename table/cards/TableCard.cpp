/*
 * Draws a match card and picks its clips. A card gets its data and sprites in Init, its owner and
 * visible side from the setters, and goes back to the pooled look in Dispose. The face-shown flag
 * and the sprite on the renderer are separate state: Draw brings them into step, while Init sets
 * the sprite alone. Clip calls turn table positions into a kind and an entry and leave the playing
 * to the animation component.
 */
#include "table/cards/TableCard.h"

#include "framework/utils/TransformExtensions.h"
#include "match/engine/NetTrucoPlayer.h"
#include "platform/engine/GameObject.h"

namespace Varnel::Games {

namespace {
// The pooled look.
constexpr int kPooledSortingOrder = 5;

CardAnimation HandKind(int dealer) {
    switch (dealer) {
        case 0:
            return CardAnimation::HAND_P1;
        case 1:
            return CardAnimation::HAND_P2;
        case 2:
            return CardAnimation::HAND_P3;
        default:
            return CardAnimation::HAND_P4;
    }
}

CardAnimation BestKind(int currentPlayer) {
    switch (currentPlayer) {
        case 0:
            return CardAnimation::THROWBEST_P1;
        case 1:
            return CardAnimation::THROWBEST_P2;
        case 2:
            return CardAnimation::THROWBEST_P3;
        default:
            return CardAnimation::THROWBEST_P4;
    }
}
}  // namespace

void TableCard::Awake() {
    Renderer();
    Anim();
}

platform::render::SpriteRenderer* TableCard::Renderer() {
    // Looked up on first use and again whenever the reference is empty, so calls made before Awake
    // work too.
    if (!_spriteRender) _spriteRender = gameObject().GetOrAddComponent<platform::render::SpriteRenderer>();
    return _spriteRender.Get();
}

CardAnimationPlayer* TableCard::Anim() {
    if (!_anim) _anim = gameObject().GetOrAddComponent<CardAnimationPlayer>();
    return _anim.Get();
}

void TableCard::Init(const CardData& data, std::shared_ptr<platform::render::Sprite> back,
                     std::shared_ptr<platform::render::Sprite> front) {
    Data = data;
    _back = std::move(back);
    _front = std::move(front);
    Used = false;
    // Set directly, not through Draw: with the flag still true from before, Draw would show the
    // face at once.
    Renderer()->sprite = _back;
}

void TableCard::Hide() {
    gameObject().SetActive(false);
}

void TableCard::Dispose() {
    auto* renderer = Renderer();
    renderer->color = platform::engine::Color::White();
    renderer->sortingOrder = kPooledSortingOrder;
    _contentVisible = false;
    // Agrees with the flag cleared above, so a later Draw gives the same back. Data and both
    // sprites stay until the next Init.
    renderer->sprite = _back;
    _owner.Reset();
}

void TableCard::SetColor(platform::engine::Color color) {
    Renderer()->color = color;
}

void TableCard::AttachTo(platform::engine::Transform& target) {
    TransformExtensions::AttachTo(transform(), &target);
}

void TableCard::SetContentVisible(bool visible) {
    _contentVisible = visible;
    Draw();
}

void TableCard::Draw() {
    // A card without a face (a covered card rebuilt from the table) is only ever drawn by its back.
    Renderer()->sprite = _contentVisible && _front ? _front : _back;
}

int TableCard::SortingOrder() const {
    // Reads the reference without adding a renderer, since the method is const; before one exists
    // the order is 0.
    auto* renderer = _spriteRender.Get();
    return renderer ? renderer->sortingOrder : 0;
}

void TableCard::SetSortingOrder(int order) {
    Renderer()->sortingOrder = order;
}

NetTrucoPlayer* TableCard::Owner() const {
    return _owner.Get();
}

void TableCard::SetOwner(NetTrucoPlayer* owner) {
    _owner = owner;
}

int TableCard::OwnerPosition() const {
    auto* owner = _owner.Get();
    return owner ? owner->CharacterIndex() : -1;
}

platform::engine::Routine TableCard::PlayAnim(CardAnimation kind, float duration) {
    // The owner's position is read at this call, so a later change of owner does not alter the
    // entry already asked for.
    return Anim()->Play(kind, OwnerPosition(), duration);
}

platform::engine::Routine TableCard::PlayHandAnim(int dealer, int receiver, float duration) {
    return Anim()->Play(HandKind(dealer), receiver, duration);
}

platform::engine::Routine TableCard::PlayScreenAnim(int /*dealer*/, int receiver, float duration) {
    return Anim()->PlayScreen(CardAnimation::SCREEN, receiver, duration);
}

platform::engine::Routine TableCard::PlayBestAnim(int currentPlayer, int rival, float duration) {
    return Anim()->Play(BestKind(currentPlayer), rival, duration);
}

void TableCard::SeekToEnd(CardAnimation kind) {
    Anim()->SeekToEnd(kind, OwnerPosition());
}

}  // namespace Varnel::Games
