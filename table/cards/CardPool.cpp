/*
 * Lends out card objects and keeps the returned ones for reuse. Spawn takes an idle card or has
 * Create build one, then gives it the current back and face before activating it. Both ways back
 * end in Return, which moves the card to the idle list.
 */
#include "table/cards/CardPool.h"

#include <algorithm>

#include "platform/anim/ClipPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/SpriteRenderer.h"
#include "table/cards/CustomizationServices.h"

namespace Varnel::Games {

namespace {
// One non-null clip is enough, so a partly filled template is used as it is.
bool HasClips(const CardClipSet& set) {
    return std::any_of(set.begin(), set.end(), [](auto& kind) {
        return std::any_of(kind.begin(), kind.end(), [](auto& c) { return !!c; });
    });
}
}  // namespace

CustomizationServices* CardPool::Service() {
    if (_service) return _service;
    if (!_ownService) {
        platform::engine::World::Scope scope(world());
        _ownService = std::make_unique<CustomizationServices>();
    }
    return _ownService.get();
}

TableCard* CardPool::Spawn(const CardData& data) {
    auto* service = Service();
    // The match room sets the table's back when it starts; a pool used before that takes it now.
    if (!service->DeckSprite() && !_backAsked) service->UpdateData();
    // Set on every spawn, so a back that stays missing is asked for only once.
    _backAsked = true;
    auto back = service->DeckSprite();
    auto front = service->Cards().LoadFront(0, data.NumberId, data.SuitId);
    TableCard* card = nullptr;
    // Takes the card returned last, dropping references whose object no longer exists.
    while (!card && !_pooledCards.empty()) {
        card = _pooledCards.back().Get();
        _pooledCards.pop_back();
    }
    if (!card) card = Create();
    card->Init(data, std::move(back), std::move(front));
    card->gameObject().SetActive(true);
    _activeCards.emplace_back(card);
    return card;
}

TableCard* CardPool::Create() {
    if (!_clipsRead && !HasClips(_cardTemplate.clips))
        _cardTemplate.clips = CardAnimationPlayer::LoadClipSet(world());
    // Set even if nothing was loaded, so the clip files are not read again for each new card.
    _clipsRead = true;
    auto* go = platform::engine::GameObject::Create("Card", &gameObject());
    // Built inactive, so the parts are in place before anything wakes.
    go->SetActive(false);
    go->transform().setLocalScale(_cardTemplate.scale);
    auto* renderer = go->AddComponent<platform::render::SpriteRenderer>();
    renderer->sortingOrder = 5;
    go->AddComponent<platform::anim::ClipPlayer>();
    go->AddComponent<CardAnimationPlayer>()->AssignClips(_cardTemplate.clips);
    auto* card = go->AddComponent<TableCard>();
    ++_created;
    return card;
}

void CardPool::DisposeAll() {
    // The list is emptied first, so a Dispose call arriving during the loop finds nothing and
    // cannot disturb the iteration.
    auto cards = std::move(_activeCards);
    _activeCards.clear();
    for (auto& ref : cards)
        if (auto* card = ref.Get()) Return(*card);
}

void CardPool::Dispose(TableCard* card) {
    if (!card) return;
    auto it =
        std::find_if(_activeCards.begin(), _activeCards.end(), [&](auto& ref) { return ref.Get() == card; });
    // Without this check a card disposed twice would sit in the idle list twice and could be
    // handed to two callers.
    if (it == _activeCards.end()) return;
    _activeCards.erase(it);
    Return(*card);
}

void CardPool::Return(TableCard& card) {
    card.Dispose();
    card.gameObject().SetActive(false);
    // Takes the card off whatever anchor it was attached to on the table.
    card.gameObject().SetParent(&gameObject());
    _pooledCards.emplace_back(&card);
}

}  // namespace Varnel::Games
