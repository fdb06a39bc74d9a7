#pragma once
#include <vector>

#include "match/rules/CardData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "table/cards/CardAnimationPlayer.h"
#include "table/cards/TableCard.h"

namespace Varnel::Games {

class CustomizationServices;

// What every new card object is made from.
struct CardTemplate {
    CardClipSet clips;
    platform::engine::Vector3 scale{1, 1, 1};
};

// Hands card objects out and takes them back. It only grows: a new object is made only when no idle
// one is left, and none is ever destroyed, so a hand creates nothing once the pool has grown.
class CardPool : public platform::engine::Component {
  public:
    void Constructor(CustomizationServices& service) { _service = &service; }
    void SetService(CustomizationServices* service) { _service = service; }
    // The template's clips; read from the clip data when the pool wakes without them.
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

  protected:
    void Awake() override;

  private:
    TableCard* Create();
    void Return(TableCard& card);

    CardTemplate _cardTemplate;
    CustomizationServices* _service = nullptr;
    std::vector<platform::engine::Ref<TableCard>> _pooledCards;
    std::vector<platform::engine::Ref<TableCard>> _activeCards;
    bool _clipsLoaded = false;
    int _created = 0;
};

}  // namespace Varnel::Games
