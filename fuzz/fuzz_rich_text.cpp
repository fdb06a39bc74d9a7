// Rich-text markup: the runs show exactly the text StripRichText gives, adjacent runs differ in
// style, and escaped text from another player shows as typed in the style around it.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/render/RichText.h"

using namespace platform::render;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view markup(reinterpret_cast<const char*>(data), size);
    RunStyle base;
    auto runs = ParseRichText(markup, base);
    std::string shown;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        shown += runs[i].text;
        if (i > 0) FUZZ_CHECK(!(runs[i].style == runs[i - 1].style));
    }
    FUZZ_CHECK(shown == StripRichText(markup));

    auto escaped = EscapeRichText(markup);
    auto plain = ParseRichText(escaped, base);
    std::string again;
    for (auto& run : plain) {
        FUZZ_CHECK(run.style == base);
        again += run.text;
    }
    FUZZ_CHECK(again == markup);
    // Inside a player's colour the escaped text cannot close it or open another.
    auto wrapped = ParseRichText("<b>" + escaped + "</b>", base);
    if (!markup.empty()) {
        FUZZ_CHECK(wrapped.size() == 1 && wrapped[0].text == markup && wrapped[0].style.bold);
    }
    return 0;
}
