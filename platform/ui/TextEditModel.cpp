/*
 * Edits a one-line UTF-8 string whose positions are counted in code points. SetText and Insert
 * pass incoming text through Clean, so text_ stays valid UTF-8 and the unchecked decoder can walk
 * it. Caret, anchor and limit are code point indexes, turned into byte offsets just before the
 * string is cut or changed. Each edit must leave length_ equal to the number of code points in
 * text_, with caret_ and anchor_ from 0 to length_.
 */
#include "platform/ui/TextEditModel.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform::ui {
namespace {
// Needs valid UTF-8, because the unchecked walk does not test the bytes it steps over.
int CountCodePoints(std::string_view s) {
    return static_cast<int>(utf8::unchecked::distance(s.begin(), s.end()));
}
}  // namespace

std::string TextEditModel::Clean(std::string_view utf8) {
    std::string valid;
    // Broken sequences become U+FFFD here so that the loop can decode without checks and then skip
    // the mark.
    utf8::replace_invalid(utf8.begin(), utf8.end(), std::back_inserter(valid), 0xFFFD);
    std::string out;
    for (auto it = valid.begin(); it != valid.end();) {
        auto start = it;
        char32_t cp = utf8::unchecked::next(it);
        // Control characters and the replacement mark of a broken sequence are not typed text.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0xFFFD) continue;
        out.append(start, it);
    }
    return out;
}

void TextEditModel::setCharacterLimit(int limit) {
    limit_ = std::max(0, limit);
    if (limit_ > 0 && length_ > limit_) {
        text_.resize(ByteOffset(limit_));
        length_ = limit_;
    }
    // Pulls the caret back into a shortened text; as this call does not extend, it also drops the
    // selection.
    SetCaret(caret_);
    anchor_ = std::min(anchor_, length_);
}

void TextEditModel::SetText(std::string_view utf8) {
    text_ = Clean(utf8);
    length_ = CountCodePoints(text_);
    if (limit_ > 0 && length_ > limit_) {
        text_.resize(ByteOffset(limit_));
        length_ = limit_;
    }
    caret_ = anchor_ = length_;
}

std::size_t TextEditModel::ByteOffset(int codePoint) const {
    // Walks from the start, so the cost grows with the index. In "João" index 3 gives byte 4,
    // since "ã" takes two bytes; an index past the end gives the size in bytes.
    auto it = text_.begin();
    for (int i = 0; i < codePoint && it != text_.end(); ++i) utf8::unchecked::next(it);
    return static_cast<std::size_t>(it - text_.begin());
}

std::string TextEditModel::selectedText() const {
    auto from = ByteOffset(selectionStart()), to = ByteOffset(selectionEnd());
    return text_.substr(from, to - from);
}

void TextEditModel::SetCaret(int position, bool extend) {
    caret_ = std::clamp(position, 0, length_);
    if (!extend) anchor_ = caret_;
}

void TextEditModel::SelectAll() {
    anchor_ = 0;
    caret_ = length_;
}

void TextEditModel::Erase(int from, int to) {
    // Expects 0 <= from <= to <= length_. Both offsets are taken before the text changes.
    auto a = ByteOffset(from), b = ByteOffset(to);
    text_.erase(a, b - a);
    length_ -= to - from;
    caret_ = anchor_ = from;
}

bool TextEditModel::Insert(std::string_view utf8) {
    std::string typed = Clean(utf8);
    bool hadSelection = hasSelection();
    // Selected code points count as free room because they are about to be replaced; -1 stands for
    // no limit.
    int room = limit_ > 0 ? limit_ - (length_ - (selectionEnd() - selectionStart())) : -1;
    if (room == 0 && typed.size() > 0 && !hadSelection) return false;
    if (room >= 0) {
        // Cut what was typed to the room left, at a code point boundary.
        auto it = typed.begin();
        for (int i = 0; i < room && it != typed.end(); ++i) utf8::unchecked::next(it);
        typed.erase(it, typed.end());
    }
    // With a selection, empty input still goes on: it deletes the selected text and counts as a
    // change.
    if (typed.empty() && !hadSelection) return false;
    // Erase leaves the caret at the start of the old selection, which is where the new text goes
    // in.
    if (hadSelection) Erase(selectionStart(), selectionEnd());
    text_.insert(ByteOffset(caret_), typed);
    int added = CountCodePoints(typed);
    length_ += added;
    caret_ = anchor_ = caret_ + added;
    return true;
}

bool TextEditModel::Backspace() {
    if (hasSelection()) {
        Erase(selectionStart(), selectionEnd());
        return true;
    }
    if (caret_ == 0) return false;
    Erase(caret_ - 1, caret_);
    return true;
}

bool TextEditModel::Delete() {
    if (hasSelection()) {
        Erase(selectionStart(), selectionEnd());
        return true;
    }
    if (caret_ == length_) return false;
    Erase(caret_, caret_ + 1);
    return true;
}

std::string TextEditModel::Masked(char32_t mask) const {
    std::string one;
    utf8::unchecked::append(static_cast<std::uint32_t>(mask), std::back_inserter(one));
    std::string out;
    out.reserve(one.size() * length_);
    for (int i = 0; i < length_; ++i) out += one;
    return out;
}

}  // namespace platform::ui
