#pragma once
#include <string>

namespace Varnel::Games {

// Another player's nick as the table shows it.
class NickText {
  public:
    // The nick cut to `length` characters with an ellipsis; UTF-8 sequences are kept whole.
    static std::string Cut(const std::string& nick, int length);
    // Another player's text inside rich text: at most kShownLength characters (UTF-8 sequences
    // kept whole), its tags shown as typed.
    static std::string Shown(const std::string& text);
    static constexpr int kShownLength = 20;
};

}  // namespace Varnel::Games
