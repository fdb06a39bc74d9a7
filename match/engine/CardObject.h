#pragma once
#include "match/rules/CardData.h"
#include "platform/engine/Component.h"

namespace Varnel::Games {

// A card on the table as the engine and the bots see it. The table's card objects derive from it
// and add the drawing; the seat only holds weak handles to them.
class CardObject : public platform::engine::Component {
  public:
    CardData Data;
    int Weight = -1;
    bool IsManilha = false;
    // Played: it stays in its hand slot, marked.
    bool Used = false;
};

}  // namespace Varnel::Games
