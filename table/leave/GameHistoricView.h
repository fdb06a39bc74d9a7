#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Label;
}

namespace Varnel::Games {

// Developer aid: the running log of the bots' decisions.
class GameHistoricView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> textHistoric;
    std::string fullText;

    // Under a UI parent; hidden in release builds.
    static GameHistoricView* Build(platform::engine::GameObject& parent);

    // Appends a line after a line break and shows the whole log.
    void AddText(const std::string& line);
};

}  // namespace Varnel::Games
