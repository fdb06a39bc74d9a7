#pragma once
#include "platform/engine/Component.h"

// The write gate of the hub: whether the record setters may write (an account signed in and the
// preference "CanSaveData" set).
class VNData : public platform::engine::Component {
  public:
    bool CanWrite() const;
    static bool CanDebug() { return true; }

    void Awake() override;
    void OnDestroy() override;
};
