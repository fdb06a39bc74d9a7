#include "table/seats/NickText.h"

namespace Varnel::Games {

std::string NickText::Cut(const std::string& nick, int length) {
    if (length < 0) length = 0;
    int count = 0;
    for (size_t i = 0; i < nick.size(); ++i) {
        if ((static_cast<unsigned char>(nick[i]) & 0xC0) == 0x80) continue;
        if (count == length) return nick.substr(0, i) + "…";
        ++count;
    }
    return nick;
}

}  // namespace Varnel::Games
