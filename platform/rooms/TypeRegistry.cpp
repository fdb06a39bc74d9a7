/*
 * Keeps two maps in step, code to entry and type to code, under one shared mutex: changes take it
 * exclusively, lookups share it. Add checks both directions before it writes to either map, so a
 * refused registration leaves the registry as it was.
 */
#include "platform/rooms/TypeRegistry.h"

#include <mutex>

#include "platform/engine/Log.h"

namespace platform::rooms {

using engine::Log;

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

bool TypeRegistry::Add(std::uint8_t code, std::type_index type, std::any encode, std::any decode) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(code);
    if (it != entries_.end() && it->second.type != type) {
        Log::Error("Custom type code {} is already taken by another type", code);
        return false;
    }
    auto c = codes_.find(type);
    if (c != codes_.end() && c->second != code) {
        Log::Error("Custom type {} is already registered under code {}", type.name(), c->second);
        return false;
    }
    // Entry cannot be default-constructed, because std::type_index cannot, so entries_[code] would
    // not compile.
    entries_.insert_or_assign(code, Entry{type, std::move(encode), std::move(decode)});
    codes_[type] = code;
    return true;
}

bool TypeRegistry::IsRegistered(std::uint8_t code) const {
    std::shared_lock lock(mutex_);
    return entries_.count(code) > 0;
}

void TypeRegistry::Unregister(std::uint8_t code) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(code);
    if (it == entries_.end()) return;
    // The type is read from the entry, so this has to come before the entry itself is erased.
    codes_.erase(it->second.type);
    entries_.erase(it);
}

}  // namespace platform::rooms
