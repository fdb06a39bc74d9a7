#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"

namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
class RateGameView;
class SendMailView;
class SupportView;

// The feedback form, the rate prompt and the support form, as row tables; each built shut.
namespace FormScreens {

RateGameView* BuildRate(platform::engine::World& world, platform::engine::GameObject& parent);
// Over the prompt, whose "ENVIAR OPINIÃO" opens it; its closing closes the prompt.
SendMailView* BuildFeedback(platform::engine::World& world, platform::engine::GameObject& parent,
                            RateGameView& rate);
SupportView* BuildSupport(platform::engine::World& world, platform::engine::GameObject& parent);

std::span<const Varnel::Games::UiRow> FeedbackRows();
std::span<const Varnel::Games::UiRow> RateRows();
std::span<const Varnel::Games::UiRow> SupportRows();

}  // namespace FormScreens
