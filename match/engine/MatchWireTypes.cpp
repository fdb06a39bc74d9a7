/*
 * Ties the match's payload types to their wire codes and to their encode and decode functions in
 * the global registry.
 */
#include "match/engine/MatchWireTypes.h"

#include <mutex>

#include "match/engine/CustomSerialization.h"
#include "platform/rooms/TypeRegistry.h"

namespace Varnel::Games {
namespace {
template <class T>
void RegisterOne() {
    platform::rooms::TypeRegistry::Global().Register<T>(WireType<T>::Code, &CustomSerialization::Encode<T>,
                                                        &CustomSerialization::TryDecode<T>);
}
}  // namespace

void RegisterMatchWireTypes() {
    // Shared by all callers: a later call does nothing, and a concurrent one waits until
    // registration is complete.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterOne<CardData>();
        RegisterOne<MoveInfo>();
        RegisterOne<TrucoInfo>();
        RegisterOne<MoveAnswer>();
        RegisterOne<MatchPointInfo>();
    });
}

}  // namespace Varnel::Games
