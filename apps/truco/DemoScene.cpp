/*
 * Registers scene 0, whose loader creates one object with a component that starts a logging
 * coroutine.
 */
#include "apps/truco/DemoScene.h"

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace truco {
namespace {
using namespace platform::engine;

class Heartbeat : public Component {
  public:
    void Start() override { StartRoutine(Beat()); }

  private:
    Routine Beat() {
        // Never ends by itself; n counts finished waits, so the first message comes after one
        // second.
        for (int n = 1;; ++n) {
            co_await WaitForSeconds{1.0f};
            Log::Info("demo: {} s of game time", n);
        }
    }
};
}  // namespace

void RegisterDemoScene(World& world) {
    world.scenes().Register(0, "DEMO",
                            [](World& w) { w.CreateGameObject("Heartbeat")->AddComponent<Heartbeat>(); });
}

}  // namespace truco
