/*
 * Feeds Url::Parse and FormEncode fixed texts. Accepted URLs are compared part by part, while
 * refused ones must also leave a reason.
 */
#include "platform/http/Url.h"

#include <gtest/gtest.h>

using namespace platform::http;

namespace {

TEST(Url, SplitsWhatTheClientNeeds) {
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"http://example.org", "http", "example.org", 80, "/"},
        {"HTTPS://Example.org/a/b?x=1#frag", "https", "Example.org", 443, "/a/b?x=1"},
        {"http://127.0.0.1:8080/time", "http", "127.0.0.1", 8080, "/time"},
        {"http://host?q=1", "http", "host", 80, "/?q=1"},
        {"https://[::1]:4443/", "https", "::1", 4443, "/"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::Parse(c.text);
        // A failure stops the test here, because the lines below dereference url.
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
    }
}

TEST(Url, RefusesWhatCouldChangeTheRequest) {
    // The list covers missing parts, other schemes, user info, ports just outside 1 to 65535, and
    // spaces or line breaks that would end up in the request.
    for (const char* text : {"", "example.org", "ftp://example.org/", "file:///etc/passwd", "http://",
                             "http://:80/", "http://user:pw@host/", "http://host:0/", "http://host:65536/",
                             "http://host:8x/", "http://host/a b", "http://host/a\r\nX-Injected: 1",
                             "http://ho st/", "http://[::1/", "http://host%00/"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so a reason left by an earlier URL can't satisfy the check.
        std::string why;
        EXPECT_FALSE(Url::Parse(text, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(Url, FormEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(FormEncode("abc-XYZ_0.9*"), "abc-XYZ_0.9*");
    EXPECT_EQ(FormEncode("a b&c=d"), "a+b%26c%3Dd");
    EXPECT_EQ(FormEncode("<br>Versão"), "%3Cbr%3EVers%C3%A3o");
    // The + is escaped as %2B because a bare + stands for a blank.
    EXPECT_EQ(FormEncode("100%+"), "100%25%2B");
}

}  // namespace
