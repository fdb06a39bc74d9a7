#pragma once
#include <string>
#include <string_view>

namespace platform::ui {

// The editing state of a one-line text field: UTF-8 text, a caret and a selection counted in code
// points (so an accent is one step), and a limit on the number of code points. Text that comes in
// is cleaned first: invalid UTF-8 is dropped and control characters (line breaks, tabs) are removed.
class TextEditModel {
  public:
    // 0: no limit.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);

    const std::string& text() const { return text_; }
    // Replaces the text (cleaned and cut to the limit) and puts the caret at its end.
    void SetText(std::string_view utf8);
    int length() const { return length_; }

    int caret() const { return caret_; }
    int selectionAnchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string selectedText() const;
    // Moves the caret; with `extend` the selection grows from its anchor.
    void SetCaret(int position, bool extend = false);
    void SelectAll();

    // Typing: replaces the selection with as much of `utf8` as the limit allows. False when nothing changed.
    bool Insert(std::string_view utf8);
    // Backspace and delete: remove the selection, else one code point before or after the caret.
    bool Backspace();
    bool Delete();
    void MoveLeft(bool extend) {
        SetCaret(hasSelection() && !extend ? selectionStart() : caret_ - 1, extend);
    }
    void MoveRight(bool extend) { SetCaret(hasSelection() && !extend ? selectionEnd() : caret_ + 1, extend); }
    void Home(bool extend) { SetCaret(0, extend); }
    void End(bool extend) { SetCaret(length_, extend); }

    // The text as shown in a password field: one mask character per code point.
    std::string Masked(char32_t mask = U'*') const;
    // Byte offset of a code point index.
    std::size_t ByteOffset(int codePoint) const;

    // Valid UTF-8 without control characters.
    static std::string Clean(std::string_view utf8);

  private:
    void Erase(int from, int to);
    std::string text_;
    int length_ = 0;
    int caret_ = 0;
    int anchor_ = 0;
    int limit_ = 0;
};

}  // namespace platform::ui
