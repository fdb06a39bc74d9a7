/*
 * Checks how accounts and snapshots are coded on the wire, using GoogleTest. Accounts go out as
 * text and come back, then are read from damaged JSON to show which faults refuse the account and
 * which only lose a field. Snapshots run through a table of child orders, and the readable ones
 * are encoded and decoded again.
 */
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
    // The trip goes through dump and parse, so the non-ASCII letter in the email has to survive as
    // text and not just as a value in memory.
    auto back = wire::DecodeUserInfo(Json::parse(wire::EncodeUserInfo(info).dump()));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uid, info.uid);
    EXPECT_EQ(back->email, info.email);
    EXPECT_EQ(back->anonymous, info.anonymous);
    EXPECT_EQ(back->emailVerified, info.emailVerified);
    EXPECT_EQ(back->providerIds, info.providerIds);
}

TEST(BackendProtocol, AUserInfoWithoutAnIdIsRefusedAndBadFieldsFallBack) {
    // These are not objects, or lack a text id that is not empty, so no account comes back.
    for (const char* text : {R"(null)", R"([])", R"({})", R"({"uid": ""})", R"({"uid": 7})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(wire::DecodeUserInfo(Json::parse(text)));
    }
    // With a usable id the account stands: the numeric email becomes empty, "yes" leaves the
    // default flag, and the number and the null drop out of the provider list.
    auto info = wire::DecodeUserInfo(
        Json::parse(R"({"uid": "u", "email": 3, "anonymous": "yes", "providerIds": ["a", 1, null, "b"]})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->email, "");
    EXPECT_EQ(info->anonymous, UserInfo{}.anonymous);
    EXPECT_EQ(info->providerIds, (std::vector<std::string>{"a", "b"}));
}

// A query answer lists its children in the query's order; a list that names a child the value does
// not hold, names one twice or leaves one out would make the snapshot's children disagree with its
// value, so the answer is not a snapshot.
TEST(BackendProtocol, ASnapshotsOrderNamesEachChildOfItsValueOnce) {
    // Two children, so an order fits only if it names a and b once, in either order.
    const Json value = {{"a", {{"Points", 6}}}, {"b", {{"Points", 1}}}};
    struct Case {
        const char* name;
        Json encoded;
        bool readable;
    };
    const Case cases[] = {
        {"the query's order", {{"key", "Weekly"}, {"value", value}, {"order", {"b", "a"}}}, true},
        {"no order", {{"key", "Weekly"}, {"value", value}}, true},
        {"a scalar without order", {{"key", "Coins"}, {"value", 5}}, true},
        {"a child left out", {{"key", "Weekly"}, {"value", value}, {"order", {"b"}}}, false},
        {"a child the value lacks", {{"key", "Weekly"}, {"value", value}, {"order", {"b", "a", "c"}}}, false},
        {"none of the children", {{"key", "Weekly"}, {"value", value}, {"order", {"c"}}}, false},
        {"a child twice", {{"key", "Weekly"}, {"value", value}, {"order", {"b", "a", "a"}}}, false},
        {"an order of a scalar", {{"key", "Coins"}, {"value", 5}, {"order", {"a"}}}, false},
    };
    for (const auto& c : cases) {
        auto snapshot = wire::DecodeSnapshot(c.encoded);
        EXPECT_EQ(snapshot.has_value(), c.readable) << c.name;
        // Refused answers end here; the readable ones go on to the round trip.
        if (!snapshot) continue;
        EXPECT_EQ(snapshot->Children().size(), snapshot->ChildrenCount()) << c.name;
        auto again = wire::DecodeSnapshot(wire::EncodeSnapshot(*snapshot));
        ASSERT_TRUE(again) << c.name;
        // The encoded forms are compared, which covers the key, the value and the order of the
        // children together.
        EXPECT_EQ(wire::EncodeSnapshot(*again), wire::EncodeSnapshot(*snapshot)) << c.name;
    }
}
