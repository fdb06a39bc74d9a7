#pragma once
#include <map>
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

// Nothing fetched: only the values a test sets.
class RemoteValuesStandIn : public HubService<IRemoteValues> {
  public:
    std::map<RemoteConfigEnum, std::string> values;
    std::optional<std::string> GetSingleEvent(RemoteConfigEnum key) const override {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
};
