#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"

namespace platform::engine {

// Points of the frame where platform services hook in (room dispatch, animators, rendering).
enum class FramePhase : int { Dispatch = 0, Animate = 1, Render = 2, EndOfFrame = 3 };

struct WorldOptions {
    Clock::Source clock = Clock::Source::Simulated;
    std::optional<std::uint64_t> seed;
    std::filesystem::path dataDir;  // empty: resolved by Paths
    bool headless = true;
};

// One running app: its objects and scenes, clock, frame loop, routines, main-thread queue,
// preferences, random source and per-world platform services.
class World {
  public:
    using Options = WorldOptions;

    explicit World(Options options = {});
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the calling thread is running (set while a world runs a frame, or by Scope).
    static World* Current();
    class Scope {
      public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        World* previous_;
    };

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    MainThreadQueue& queue() { return queue_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    SceneManager& scenes() { return scenes_; }
    Prefs& prefs();
    const std::filesystem::path& persistentDataPath() const { return dataDir_; }
    bool headless() const { return options_.headless; }
    // True once the world has begun tearing down: objects are gone, queued work must not reach them.
    bool shuttingDown() const { return shutDown_; }
    int targetFrameRate = 60;

    // Objects.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr);
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    // Moves a root object (and everything under it) to the scene that survives scene loads.
    void DontDestroyOnLoad(GameObject* object);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    GameObject* Find(const std::string& name) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& root : roots_)
            if (auto* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& root : roots_)
            for (auto* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }

    // One frame that lasted `dt` seconds.
    void Frame(float dt);

    void SetApplicationPaused(bool paused);
    void SetApplicationFocus(bool focused);
    bool applicationPaused() const { return paused_; }
    // Asks the app's frame loop to end after the current frame, as a player's quit does.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    using HookId = std::uint64_t;
    HookId AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(HookId id);

    // Per-world services of the platform layers, created on first use, destroyed with the world
    // (after its objects), in reverse order of creation.
    template <class T>
    T* FindService() const {
        for (auto& s : services_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.object.get());
        return nullptr;
    }
    template <class T>
    T& SetService(std::shared_ptr<T> service) {
        for (auto& s : services_)
            if (s.type == std::type_index(typeid(T))) {
                s.object = service;
                return *service;
            }
        services_.push_back({std::type_index(typeid(T)), service});
        return *service;
    }
    template <class T>
    T& Service() {
        if (auto* s = FindService<T>()) return *s;
        return SetService(std::make_shared<T>(*this));
    }

    // Components attached between BeginDeferredWake and EndDeferredWake do not wake: End hands
    // them over, in the order attached, so they can be injected first; FinishDeferredWake then
    // wakes those whose object is active (the others wake on their first activation). Scenes build
    // this way, and so does run-time instantiation through the injection container. Nestable: an
    // inner End takes only what was attached since its own Begin.
    std::size_t BeginDeferredWake();
    std::vector<Component*> EndDeferredWake(std::size_t mark);
    void FinishDeferredWake(const std::vector<Ref<Component>>& pending);
    bool deferringWake() const { return deferring_ > 0; }

  protected:
    // Destroys every object, stops routines, saves preferences and drops the services. Idempotent;
    // the destructor calls it, a derived world may call it earlier.
    void Shutdown();

  private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    struct Hook {
        HookId id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct ServiceEntry {
        std::type_index type;
        std::shared_ptr<void> object;
    };

    void Register(Component* c);
    void Unregister(Component* c);
    // `now`: wake even while a deferred build is open (its caller already injected the component).
    void Wake(Component* c, bool now = false);
    void Deactivate(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunHooks(FramePhase phase);
    void EndOfFrame();
    void DestroyScene(int keepHandle);
    std::unique_ptr<GameObject> Detach(GameObject* object);

    Options options_;
    Clock clock_;
    MainThreadQueue queue_;
    Random random_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Prefs> prefs_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> registry_;
    bool registryHoles_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingWake_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    std::vector<Hook> hooks_;
    std::vector<ServiceEntry> services_;
    HookId nextHook_ = 0;
    int deferring_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace platform::engine
