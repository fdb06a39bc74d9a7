#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::render {
class TextRenderer;
}

namespace Varnel::Games {

// The matrix level's running line of zeros and ones, the newest digit first.
class MatrixTextController : public platform::engine::Component {
  public:
    static constexpr int kDigits = 13;

    platform::engine::Ref<platform::render::TextRenderer> _text;
    std::vector<std::int32_t> values;

    // The digits from the newest (last) to the oldest.
    static std::string Compose(const std::vector<std::int32_t>& values);

    void UpdateText();
    void Start() override;

  private:
    void Show();
};

}  // namespace Varnel::Games
