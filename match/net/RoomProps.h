#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooms/Value.h"

namespace Varnel::Games {

// One registered property: how its value goes into the room and comes back.
class IRoomProp {
public:
    virtual ~IRoomProp() = default;
    // The full class name of the owning object ("Varnel.Games.TurnManager").
    virtual const std::string& Type() const = 0;
    virtual const std::string& Name() const = 0;
    virtual platform::rooms::Value Serialize() const = 0;
    // False when the room's value cannot be read (wrong type, bad JSON): the property is unchanged.
    virtual bool Deserialize(const platform::rooms::Value& value) = 0;
};

// The registry of synced properties (per world) and the key format "{class}.{name}".
class RoomProps {
public:
    RoomProps() = delete;

    // Adds the property to its class's list; a name registered again replaces the earlier one.
    static void RegisterProp(std::unique_ptr<IRoomProp> prop);
    static std::string GetNetworkName(const IRoomProp& prop);

    // Writes the named properties of `type` to the room as one update. A name not registered is
    // skipped; a class with nothing registered or a send outside a room is a programming error.
    static void SendProps(const std::string& type, const std::vector<std::string_view>& names);
    // Copies the room's values into the named properties (all when `names` is empty); a key the
    // room does not hold leaves its property unchanged.
    static void ReadProps(const std::string& type, const std::vector<std::string_view>& names);
    static void ReadAllProps(const std::string& type) { ReadProps(type, {}); }
    static bool HasRegistrations(const std::string& type);
};

}  // namespace Varnel::Games
