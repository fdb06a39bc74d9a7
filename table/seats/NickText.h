#pragma once
#include <string>

namespace Varnel::Games {

// Another player's nick as the table shows it.
class NickText {
  public:
    // The nick cut to `length` characters with an ellipsis; UTF-8 sequences are kept whole.
    static std::string Cut(const std::string& nick, int length);
};

}  // namespace Varnel::Games
