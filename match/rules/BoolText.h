#pragma once

namespace Varnel::Games {

// Flags in the log texts read "True" and "False".
constexpr const char* BoolText(bool value) {
    return value ? "True" : "False";
}

}  // namespace Varnel::Games
