/*
 * Pins the text and the field order of the feedback and support reports. Feedback() supplies a
 * complete record that the feedback cases alter, and complete reports are compared as whole
 * strings, so any change of wording or spacing shows. The expected version text comes from the
 * build configuration, so a new build version means changing these strings as well.
 */
#include "menus/forms/Reports.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/forms/FormTexts.h"

namespace {

Reports::FeedbackInfo Feedback() {
    Reports::FeedbackInfo info;
    // The nick and the message together hold four of the five escaped characters; the apostrophe
    // is covered by the support case.
    info.nick = "Zé <b>";
    info.message = "Travou & \"fechou\"";
    info.email = "ana@exemplo.com";
    info.accountId = "uid-7";
    info.sceneName = "MENU";
    info.deviceModel = "Pixel 9";
    return info;
}

TEST(Reports, FeedbackReportIsTheFourteenLinesWithTypedValuesEscaped) {
    EXPECT_EQ(Reports::FeedbackReport(Feedback()),
              "<br> <b>Feedback do Jogador</b> </br>\n"
              "<br>  </br>\n"
              "<br> <b>Mensagem de: </b>Zé &lt;b&gt; </br>\n"
              "<br> <b><i>Travou &amp; &quot;fechou&quot;</b></i> </br>\n"
              "<br> <b>DADOS DO USUÁRIO PARA VERIFICAÇÃO</b> </br>\n"
              "<br>  </br>\n"
              "<br> <b>Versão do jogo:</b> 2.0.500 (2050000) </br>\n"
              "<br> <b>Device:</b> Pixel 9 </br>\n"
              "<br>  </br>\n"
              "<br> <b>Account ID:</b> uid-7 </br>\n"
              "<br> <b>Email:</b> ana@exemplo.com </br>\n"
              "<br> <b>Scene do qual o jogador enviou a mensagem:</b> MENU </br>\n"
              "<br>  </br>\n"
              "<br> <b>PREFERÊNCIAS DO USUÁRIO:</b> </br>\n");
}

TEST(Reports, FeedbackWithoutAnAccountCarriesTheFallbacks) {
    auto info = Feedback();
    info.email.reset();
    info.accountId.reset();
    const auto report = Reports::FeedbackReport(info);
    // Two blanks stand before "</br>": one ends the red text itself, the other comes from the line
    // helper.
    EXPECT_NE(report.find("<br> <font color=\"red\"><b>Usuário  sem ID</b></font>  </br>\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("<br> <b>Email:</b> Erro ao buscar email </br>\n"), std::string::npos);
    const auto fields = Reports::FeedbackFields(info);
    // Asserted rather than expected, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"action", "sendemail"}));
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"email", std::string(FormTexts::kNoEmail)}));
    EXPECT_EQ(fields[2].first, "message");
    // Building twice from the same record must give the same text.
    EXPECT_EQ(fields[2].second, report);
}

TEST(Reports, EveryFeedbackBuildsOneReport) {
    auto info = Feedback();
    const auto first = Reports::FeedbackReport(info);
    info.message = "segunda";
    const auto second = Reports::FeedbackReport(info);
    for (const auto* report : {&first, &second}) {
        // With position 0, rfind can match only at the very start of the report.
        EXPECT_EQ(report->rfind("<br> <b>Feedback do Jogador</b>", 0), 0u);
        // The heading text starts at offset 8, after "<br> <b>", so a search from 10 skips it and
        // would find only a second one.
        EXPECT_EQ(report->find("Feedback do Jogador", 10), std::string::npos);
    }
    EXPECT_NE(second.find("segunda"), std::string::npos);
    EXPECT_EQ(second.find("Travou"), std::string::npos);
}

TEST(Reports, SupportReportAndFields) {
    Reports::SupportInfo info;
    info.message = "<script>x</script>";
    info.email = "a'b@exemplo.com";
    info.accountId = "uid-9";
    info.name = "VNTools";
    info.deviceModel = "Pixel 9";
    EXPECT_EQ(Reports::SupportReport(info),
              "&lt;script&gt;x&lt;/script&gt;<br><b>User id: </b> uid-9<br><b>email: </b> a&#39;b@exemplo.com"
              "<br>Versão do jogo: 2.0.500 (2050000)<br>Device: Pixel 9");
    const auto fields = Reports::SupportFields(info);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].second, "sendemail");
    // The address is raw in its own field, although the message above has the apostrophe as
    // "&#39;".
    EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"email", "a'b@exemplo.com"}));
    EXPECT_EQ(fields[2], (std::pair<std::string, std::string>{"name", "VNTools"}));
    EXPECT_EQ(fields[3].first, "message");

    info.accountId.reset();
    // The trailing blank belongs to the fallback text and must stay in the comparison.
    EXPECT_EQ(Reports::SupportUserId(info.accountId), "<font color=\"red\"><b>Usuario  sem ID</b></font> ");
}

TEST(Reports, EscapeHtml) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The "&amp;" case shows that text which is already escaped gets escaped again, so callers
    // must apply the function exactly once.
    const Case cases[] = {
        {"", ""}, {"olá", "olá"}, {"a<b>c", "a&lt;b&gt;c"}, {"&amp;", "&amp;amp;"}, {"\"'", "&quot;&#39;"},
    };
    for (auto& c : cases) EXPECT_EQ(Reports::EscapeHtml(c.in), c.out) << c.in;
}

TEST(Reports, DeviceModelIsNeverEmpty) {
    // The name depends on the machine running the test, so only its presence can be checked.
    EXPECT_FALSE(Reports::DeviceModel().empty());
}

}  // namespace
