#pragma once
#include "framework/hub/VNTools.h"
#include "platform/engine/Component.h"

// A component that fills the hub's slot of interface I while it lives (from its wake to its end).
template <class I>
class HubService : public platform::engine::Component, public I {
  public:
    void Awake() override { VNTools::Register<I>(this); }
    void OnDestroy() override { VNTools::Unregister<I>(this); }
};
