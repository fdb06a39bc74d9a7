#pragma once
#include <memory>
#include <vector>

#include "match/rules/CardData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "table/cards/CardAnimationPlayer.h"
#include "table/cards/CustomizationServices.h"
#include "table/cards/TableCard.h"

namespace Varnel::Games {

// What every new card object is made from.
struct CardTemplate {
    CardClipSet clips;
    platform::engine::Vector3 scale{1, 1, 1};
};

// Hands card objects out and takes them back. It only grows: a new object is made only when no idle
// one is left, and none is ever destroyed, so a hand creates nothing once the pool has grown.
class CardPool : public platform::engine::Component {
  public:
    // Without a bound card looks service the pool keeps one of its own.
    void Constructor(CustomizationServices* service) { _service = service; }
    void SetService(CustomizationServices* service) { _service = service; }
    CustomizationServices* Service();
    // The template; without clips, the first new card reads them from the clip data.
    CardTemplate& Template() { return _cardTemplate; }

    // An active card with the table's current back and the face of `data`.
    TableCard* Spawn(const CardData& data);
    // Returns every handed-out card, in hand-out order.
    void DisposeAll();
    // Returns one card; nothing when it is idle or not from this pool.
    void Dispose(TableCard* card);

    const std::vector<platform::engine::Ref<TableCard>>& ActiveCards() const { return _activeCards; }
    const std::vector<platform::engine::Ref<TableCard>>& PooledCards() const { return _pooledCards; }
    // Card objects this pool ever made.
    int CreatedCount() const { return _created; }

  private:
    TableCard* Create();
    void Return(TableCard& card);

    CardTemplate _cardTemplate;
    CustomizationServices* _service = nullptr;
    std::unique_ptr<CustomizationServices> _ownService;
    std::vector<platform::engine::Ref<TableCard>> _pooledCards;
    std::vector<platform::engine::Ref<TableCard>> _activeCards;
    int _created = 0;
    bool _clipsRead = false;
    bool _backAsked = false;
};

}  // namespace Varnel::Games
