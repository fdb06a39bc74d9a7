#pragma once
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

// The app-wide services. Each registers itself in a typed slot of the hub when it wakes and leaves it
// when it goes, so higher layers join without the hub including them.
class VNSound;
class VNGameController;
class VNActionEvents;
class VNBackButton;
class VNMessages;
class VNPopup;
class VNScenes;
class VNAnalytics;
class VNBackend;
class VNDataBase;
class VNAuth;
class VNRemoteConfig;
class VNOnlineTime;
class VNGameTimers;
class VNErrorNetworkView;
// The player data's services, which register in their slots from the layer above.
class VNProfileController;
class VNLogin;
class VNData;
class VNUsers;
class VNDefinitions;
class VNPlayerExperience;

// The app-wide service hub: one object in the splash scene, kept across scene loads. The hub and the
// quitting flag are per world, so tests can run several worlds in one process.
class VNTools : public platform::engine::Component {
  public:
    // The live hub of the current world; nothing while the app is quitting or no hub exists.
    static VNTools* Instance();
    static bool applicationIsQuitting();
    static void SetApplicationIsQuitting(bool quitting);

    // The service in T's slot of the live hub, or nothing.
    template <class T>
    static T* Get() {
        auto* hub = Instance();
        return hub ? hub->Slot<T>() : nullptr;
    }
    // Puts a service in T's slot of the live hub (found or not yet awake: the search of Instance).
    template <class T>
    static void Register(T* service) {
        if (auto* hub = Instance()) hub->slots_[Key<T>()] = service;
    }
    // Empties T's slot if it still holds this service.
    template <class T>
    static void Unregister(T* service) {
        if (auto* hub = Instance()) {
            auto it = hub->slots_.find(Key<T>());
            if (it != hub->slots_.end() && it->second == service) hub->slots_.erase(it);
        }
    }

    // Every accessor goes through Instance, so none answers while the app is quitting.
    static VNSound* Sound() { return Get<VNSound>(); }
    static VNGameController* GameController() { return Get<VNGameController>(); }
    static VNActionEvents* ActionEvents() { return Get<VNActionEvents>(); }
    static VNBackButton* BackButton() { return Get<VNBackButton>(); }
    static VNMessages* Messages() { return Get<VNMessages>(); }
    static VNPopup* Popup() { return Get<VNPopup>(); }
    static VNScenes* Scene() { return Get<VNScenes>(); }
    static VNAnalytics* Analytics() { return Get<VNAnalytics>(); }
    static VNBackend* Backend() { return Get<VNBackend>(); }
    static VNDataBase* Db() { return Get<VNDataBase>(); }
    static VNAuth* Auth() { return Get<VNAuth>(); }
    static VNRemoteConfig* RemoteConfig() { return Get<VNRemoteConfig>(); }
    static VNOnlineTime* OnlineTime() { return Get<VNOnlineTime>(); }
    static VNGameTimers* GameTimers() { return Get<VNGameTimers>(); }
    static VNErrorNetworkView* Network() { return Get<VNErrorNetworkView>(); }
    static VNProfileController* Profile() { return Get<VNProfileController>(); }
    static VNLogin* Login() { return Get<VNLogin>(); }
    static VNData* Data() { return Get<VNData>(); }
    static VNUsers* Users() { return Get<VNUsers>(); }
    static VNDefinitions* Definitions() { return Get<VNDefinitions>(); }
    static VNPlayerExperience* PlayerExperience() { return Get<VNPlayerExperience>(); }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    // The hub's canvases draw over every scene's canvases and under the ads overlay.
    void KeepCanvasesOnTop();

    // One key per type that needs no complete type (typeid would).
    template <class T>
    static const void* Key() {
        static const char key = 0;
        return &key;
    }
    template <class T>
    T* Slot() const {
        auto it = slots_.find(Key<T>());
        return it == slots_.end() ? nullptr : static_cast<T*>(it->second);
    }

    std::unordered_map<const void*, void*> slots_;
};
