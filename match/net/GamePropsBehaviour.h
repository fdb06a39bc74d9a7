#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "match/net/NetworkedBehaviour.h"
#include "match/net/RoomPropJson.h"
#include "match/net/RoomProps.h"

namespace Varnel::Games {

// Base of the match engines: registers some of its fields as room properties, sends a chosen set
// in one update, and reads them back.
class GamePropsBehaviour : public Varnel::BaseNetworking::NetworkedBehaviour {
public:
    // The class's full name, the first half of every key ("Varnel.Games.TurnManager").
    virtual std::string FullClassName() const = 0;

    // Reads every registered key the room holds, whatever the ownership (recovery, late join).
    void RecoverNetworkProps() { RoomProps::ReadAllProps(FullClassName()); }

protected:
    // A property the room carries as it is: bool, int32 or an enum (as its underlying integer).
    template <class T>
    void RegisterProp(std::string name, T& field);
    // A property that travels as JSON text (see RoomPropJson.h for the types it knows).
    template <class T>
    void RegisterJsonProp(std::string name, T& field);

    void SendProps(const std::vector<std::string_view>& names) { RoomProps::SendProps(FullClassName(), names); }
    // Reads the named properties unless this client owns the object (it already holds them).
    void GetNetworkProps(const std::vector<std::string_view>& names) {
        if (!IsOwner()) RoomProps::ReadProps(FullClassName(), names);
    }

private:
    template <class T, bool Json>
    class FieldProp;
};

template <class T, bool Json>
class GamePropsBehaviour::FieldProp : public IRoomProp {
public:
    FieldProp(std::string type, std::string name, T& field)
        : type_(std::move(type)), name_(std::move(name)), field_(field) {}
    const std::string& Type() const override { return type_; }
    const std::string& Name() const override { return name_; }
    platform::rooms::Value Serialize() const override {
        if constexpr (Json)
            return platform::rooms::Value(RoomPropJson<T>::Write(field_));
        else
            return Varnel::BaseNetworking::RpcArg<T>::To(field_);
    }
    bool Deserialize(const platform::rooms::Value& value) override {
        if constexpr (Json) {
            auto* text = value.get<std::string>();
            if (!text) return false;
            auto parsed = RoomPropJson<T>::Read(*text);
            if (!parsed) return false;
            field_ = std::move(*parsed);
        } else {
            auto v = Varnel::BaseNetworking::RpcArg<T>::From(value);
            if (!v) return false;
            field_ = *v;
        }
        return true;
    }

private:
    std::string type_;
    std::string name_;
    T& field_;
};

template <class T>
void GamePropsBehaviour::RegisterProp(std::string name, T& field) {
    RoomProps::RegisterProp(std::make_unique<FieldProp<T, false>>(FullClassName(), std::move(name), field));
}

template <class T>
void GamePropsBehaviour::RegisterJsonProp(std::string name, T& field) {
    RoomProps::RegisterProp(std::make_unique<FieldProp<T, true>>(FullClassName(), std::move(name), field));
}

}  // namespace Varnel::Games
