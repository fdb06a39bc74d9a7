/*
 * Builds the feedback and support messages as marked-up text and packs them into form fields.
 * Feedback is a fixed run of fourteen lines made by one helper, while support is a single string
 * joined with "<br>". Player values are escaped on their way into a message, but the separate
 * email and name fields carry them raw. Missing account data is replaced by texts from FormTexts.
 */
#include "menus/forms/Reports.h"

#include <fstream>

#if __has_include(<sys/utsname.h>)
#include <sys/utsname.h>
#endif

#include "framework/services/VNBuildConfig.h"
#include "menus/forms/FormTexts.h"

namespace Reports {

namespace {

// "<br> value </br>" and a line feed, as the maker's mail template reads the lines.
void Line(std::string& out, std::string_view value) {
    // The value goes in as it is, so callers escape it first. An empty value still leaves both
    // blanks: "<br>  </br>".
    out += "<";
    out += "br";
    out += "> ";
    out += value;
    out += " </";
    out += "br";
    out += ">";
    out += "\n";
}

std::string Version() {
    return std::string(VNBuildConfig::BUILD_VERSION) + " (" + VNBuildConfig::BUILD_CODE_VERSION + ")";
}

std::string RedBold(std::string_view text) {
    return "<font color=\"red\"><b>" + std::string(text) + "</b></font> ";
}

std::string Trimmed(std::string text) {
    const auto blank = " \t\r\n";
    const auto first = text.find_first_not_of(blank);
    // Text made only of blanks ends here; substr would throw if it were given npos as its start.
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(blank);
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The input is walked once, so the "&" of an inserted entity is not escaped again,
            // though an incoming "&amp;" becomes "&amp;amp;". The five characters are ASCII, so
            // the bytes of UTF-8 letters pass unchanged.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string FeedbackEmail(const FeedbackInfo& info) {
    // Only an absent address gets the fallback; a present but empty one is passed on empty.
    return info.email ? *info.email : std::string(FormTexts::kNoEmail);
}

std::string FeedbackReport(const FeedbackInfo& info) {
    std::string out;
    Line(out, "<b>Feedback do Jogador</b>");
    Line(out, "");
    Line(out, "<b>Mensagem de: </b>" + EscapeHtml(info.nick));
    Line(out, "<b><i>" + EscapeHtml(info.message) + "</b></i>");
    Line(out, "<b>DADOS DO USUÁRIO PARA VERIFICAÇÃO</b>");
    Line(out, "");
    Line(out, "<b>Versão do jogo:</b> " + Version());
    Line(out, "<b>Device:</b> " + EscapeHtml(info.deviceModel));
    Line(out, "");
    // Without an id the red text replaces the whole line, label included.
    Line(out, info.accountId ? "<b>Account ID:</b> " + EscapeHtml(*info.accountId)
                             : RedBold(FormTexts::kFeedbackNoId));
    Line(out, "<b>Email:</b> " + EscapeHtml(FeedbackEmail(info)));
    Line(out, "<b>Scene do qual o jogador enviou a mensagem:</b> " + EscapeHtml(info.sceneName));
    Line(out, "");
    Line(out, "<b>PREFERÊNCIAS DO USUÁRIO:</b>");
    return out;
}

platform::http::FormFields FeedbackFields(const FeedbackInfo& info) {
    return {{"action", "sendemail"}, {"email", FeedbackEmail(info)}, {"message", FeedbackReport(info)}};
}

std::string SupportUserId(const std::optional<std::string>& accountId) {
    return accountId ? "<b>User id: </b> " + EscapeHtml(*accountId) : RedBold(FormTexts::kSupportNoId);
}

std::string SupportReport(const SupportInfo& info) {
    return EscapeHtml(info.message) + "<br>" + SupportUserId(info.accountId) + "<br>" + "<b>email: </b> " +
           EscapeHtml(info.email) + "<br>Versão do jogo: " + Version() +
           "<br>Device: " + EscapeHtml(info.deviceModel);
}

platform::http::FormFields SupportFields(const SupportInfo& info) {
    return {{"action", "sendemail"},
            {"email", info.email},
            {"name", info.name},
            {"message", SupportReport(info)}};
}

std::string DeviceModel() {
    std::ifstream product("/sys/class/dmi/id/product_name");
    std::string name;
    if (product && std::getline(product, name)) {
        // Trimmed first, so that a name of nothing but blanks counts as missing and the kernel's
        // name is tried.
        name = Trimmed(name);
        if (!name.empty()) return name;
    }
#if __has_include(<sys/utsname.h>)
    utsname system{};
    if (uname(&system) == 0) return system.sysname;
#endif
    // Keeps the result non-empty when neither source gives a name.
    return "unknown";
}

}  // namespace Reports
