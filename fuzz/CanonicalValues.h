#pragma once
#include <string>

#include "platform/rooms/Codec.h"

namespace fuzz {

// Whether well-formed codec bytes are in the one form the writer makes: the writer puts a table's
// keys in ascending byte order, so a table written in another order decodes to the same value but
// encodes back differently.
inline bool TableKeysAscend(platform::rooms::ByteReader& r) {
    using platform::rooms::ValueType;
    auto type = static_cast<ValueType>(r.U8());
    switch (type) {
        case ValueType::Null:
            return true;
        case ValueType::Bool:
        case ValueType::Byte:
            r.Raw(1);
            return true;
        case ValueType::Int16:
            r.Raw(2);
            return true;
        case ValueType::Int32:
        case ValueType::Float:
            r.Raw(4);
            return true;
        case ValueType::Int64:
        case ValueType::Double:
            r.Raw(8);
            return true;
        case ValueType::String:
        case ValueType::Bytes:
            r.Raw(r.U32());
            return true;
        case ValueType::Array: {
            auto count = r.U32();
            for (std::uint32_t i = 0; i < count; ++i)
                if (!TableKeysAscend(r)) return false;
            return true;
        }
        case ValueType::Table: {
            auto count = r.U32();
            std::string last;
            for (std::uint32_t i = 0; i < count; ++i) {
                auto raw = r.Raw(r.U16());
                std::string key(raw.begin(), raw.end());
                if (i > 0 && !(last < key)) return false;
                last = std::move(key);
                if (!TableKeysAscend(r)) return false;
            }
            return true;
        }
        case ValueType::Custom:
            r.U8();
            r.Raw(r.U32());
            return true;
    }
    return false;
}

// The same over a sequence of values (a message body).
inline bool Canonical(std::span<const std::uint8_t> bytes) {
    platform::rooms::ByteReader r(bytes);
    try {
        while (!r.AtEnd())
            if (!TableKeysAscend(r)) return false;
    } catch (const platform::rooms::CodecError&) {
        return false;
    }
    return true;
}

}  // namespace fuzz
