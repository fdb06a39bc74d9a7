#include "platform/backend/BackendProtocol.h"

#include <gtest/gtest.h>

using platform::backend::Json;
using platform::backend::UserInfo;
namespace wire = platform::backend::wire;

TEST(BackendProtocol, AUserInfoSurvivesTheWire) {
    UserInfo info;
    info.uid = "u-1";
    info.email = "zé@exemplo.com.br";
    info.anonymous = false;
    info.emailVerified = true;
    info.providerIds = {"password", "google.com"};
    auto back = wire::DecodeUserInfo(Json::parse(wire::EncodeUserInfo(info).dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uid, info.uid);
    EXPECT_EQ(back->email, info.email);
    EXPECT_EQ(back->anonymous, info.anonymous);
    EXPECT_EQ(back->emailVerified, info.emailVerified);
    EXPECT_EQ(back->providerIds, info.providerIds);
}

TEST(BackendProtocol, AUserInfoWithoutAnIdIsRefusedAndBadFieldsFallBack) {
    for (const char* text : {R"(null)", R"([])", R"({})", R"({"uid": ""})", R"({"uid": 7})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(wire::DecodeUserInfo(Json::parse(text)));
    }
    auto info = wire::DecodeUserInfo(
        Json::parse(R"({"uid": "u", "email": 3, "anonymous": "yes", "providerIds": ["a", 1, null, "b"]})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->email, "");
    EXPECT_EQ(info->anonymous, UserInfo{}.anonymous);
    EXPECT_EQ(info->providerIds, (std::vector<std::string>{"a", "b"}));
}
