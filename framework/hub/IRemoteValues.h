#pragma once
#include <optional>
#include <string>

#include "framework/hub/HubService.h"
#include "framework/hub/RemoteConfigEnum.h"

// The fetched remote values, as text.
class IRemoteValues {
  public:
    virtual ~IRemoteValues() = default;
    // The value of `key`, or nothing when it was not fetched (or could not be read).
    virtual std::optional<std::string> GetSingleEvent(RemoteConfigEnum key) const = 0;
};
