/*
 * Plays abusive account traffic against a running backend and room server and reports whether the
 * limits and ownership rules held. Each scenario returns a text naming the first thing that went
 * wrong, or an empty one when the server behaved. A scenario draws its loopback addresses and
 * names from a seed, opens backend connections from those addresses, signs in, and only then sends
 * the requests under test. Most also make a legitimate request that must still succeed, so a
 * server that refuses everything fails too. The last two carry the ID token of a backend sign-in
 * over to a room connection.
 */
#include "testing/BackendAccountAttacks.h"

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "platform/backend/AuthError.h"
#include "platform/rooms/Errors.h"
#include "platform/rooms/Protocol.h"
#include "testing/BackendWireClient.h"
#include "testing/RawConnection.h"

namespace truco_server_testing::backend_attacks {
namespace {
using Json = platform::backend::Json;
using platform::backend::AuthError;
namespace proto = platform::rooms::proto;
using proto::Op;
// A ceiling for each single wait, not an expected duration. Where speed matters it is measured
// separately, as in PasswordCheckFlood.
constexpr double kWait = 30;

// Loopback addresses of one row: distinct per seed and index, so rows do not share buckets.
struct Addresses {
    // The remainder is 0 to 199, so the second octet is 1 to 200, and the same seed gives the same
    // addresses again.
    explicit Addresses(std::uint32_t seed) : random(seed) { base = 1 + static_cast<int>(random() % 200); }
    std::string operator()(int i) const {
        return "127." + std::to_string(base) + "." + std::to_string(1 + i / 250) + "." +
               std::to_string(1 + i % 250);
    }
    std::mt19937 random;
    int base = 1;
};

// Returns the first error's code, or 0 when there is none to read. A missing "ok" counts as true
// here but as false in Ok(), so an answer without it is neither a success nor a coded error.
int Code(const Json& answer) {
    if (!answer.is_object() || answer.value("ok", true) || !answer.contains("errors")) return 0;
    auto& errors = answer["errors"];
    return errors.is_array() && !errors.empty() ? errors[0].value("code", 0) : 0;
}
bool Ok(const Json& answer) {
    return answer.is_object() && answer.value("ok", false);
}
bool Limited(const Json& answer) {
    return Code(answer) == static_cast<int>(AuthError::TooManyRequests);
}

// Null means that the connection or the greeting failed, so callers test the result before using
// it.
std::unique_ptr<BackendWireClient> Open(const BackendTarget& t, const std::string& from) {
    auto c = std::make_unique<BackendWireClient>(t.backendPort, from, kWait);
    if (!c->connected() || !c->Hello(kWait)) return nullptr;
    return c;
}

// An account with an e-mail and password, made from `from`.
std::string MakeEmailAccount(const BackendTarget& t, const std::string& from, const std::string& email,
                             const std::string& password) {
    // The account starts as an anonymous one and the link adds the e-mail and password to it. This
    // connection ends with the function, so later sign-ins come from connections of their own.
    auto c = Open(t, from);
    if (!c) return "no connection";
    if (c->SignInAnonymously(kWait).uid.empty()) return "no anonymous account";
    auto linked = c->Ask({{"op", "Link"}, {"email", email}, {"password", password}}, kWait);
    return Ok(linked) ? "" : "link refused: " + linked.dump();
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Keeps at most six digits, for example 12345678 becomes 345678, so that names differ between
// seeds but stay short.
std::string Tag(std::uint32_t seed) {
    return std::to_string(seed % 1000000);
}

// Counts the mails by reading the server's outbox directory, so the data directory must be
// reachable from this process. A missing outbox counts as zero, and a file that doesn't parse,
// such as one half written, is skipped without an exception.
size_t MailsTo(const BackendTarget& t, const std::string& email) {
    size_t n = 0;
    std::error_code ec;
    for (auto& f : std::filesystem::directory_iterator(t.dataDir / "outbox", ec)) {
        std::ifstream in(f.path());
        auto mail = Json::parse(in, nullptr, false);
        if (mail.is_object() && mail.value("to", "") == email && mail.value("kind", "") == "password_reset")
            ++n;
    }
    return n;
}
}  // namespace

std::string AccountCreationFlood(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    int created = 0;
    // Every try uses a new connection from the same address, so a limit kept per connection would
    // let all 40 through. With 12 tolerated, at least 28 must be refused.
    for (int i = 0; i < 40; ++i) {
        auto c = Open(t, at(0));
        if (!c) return "the server stopped answering a new connection";
        if (!c->SignInAnonymously(kWait).uid.empty()) ++created;
    }
    // The burst (10), and what refills while the row runs.
    if (created > 12) return std::to_string(created) + " accounts created from one address";
    // The limit must belong to the address: a second one still gets its account right after the
    // first has used up its share.
    auto other = Open(t, at(1));
    if (!other || other->SignInAnonymously(kWait).uid.empty()) return "another address could not create one";
    return "";
}

std::string PasswordResetMailBomb(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    const std::string victim = "vitima" + Tag(seed) + "@example.com";
    if (auto e = MakeEmailAccount(t, at(0), victim, "segredo-forte"); !e.empty()) return e;
    auto one = Open(t, at(1));
    if (!one) return "no connection";
    int answered = 0;
    // Each of the 20 requests must end in Ok or in the rate-limit error; any other answer fails
    // the scenario at once.
    for (int i = 0; i < 20; ++i) {
        auto a = one->Ask({{"op", "SendPasswordReset"}, {"email", victim}}, kWait);
        if (Ok(a))
            ++answered;
        else if (!Limited(a))
            return "a reset was answered with " + a.dump();
    }
    if (answered > 3) return std::to_string(answered) + " resets taken from one address";
    // Many addresses, one each, for the victim and for an address without an account: the same Ok.
    for (int i = 0; i < 12; ++i) {
        auto c = Open(t, at(2 + i));
        if (!c) return "no connection";
        auto known = c->Ask({{"op", "SendPasswordReset"}, {"email", victim}}, kWait);
        auto unknown =
            c->Ask({{"op", "SendPasswordReset"}, {"email", "ninguem" + Tag(seed) + "@example.com"}}, kWait);
        // Both answers must be Ok with equal values, otherwise a caller could tell from them which
        // e-mails have an account.
        if (!Ok(known) || Ok(known) != Ok(unknown) || known["value"] != unknown["value"])
            return "the answers differ: " + known.dump() + " and " + unknown.dump();
    }
    // Up to 3 resets were accepted in the first part and 12 in the second, yet at most 3 mails may
    // exist. An Ok therefore doesn't promise a mail, and the cap must follow the recipient, since
    // the addresses vary.
    if (auto mails = MailsTo(t, victim); mails > 3)
        return std::to_string(mails) + " reset mails to one victim";
    return "";
}

std::string OwnerLockout(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    const std::string email = "dona" + Tag(seed) + "@example.com";
    if (auto e = MakeEmailAccount(t, at(0), email, "segredo-forte"); !e.empty()) return e;
    auto attacker = Open(t, at(1));
    if (!attacker) return "no connection";
    int limited = 0;
    // Counts the rate-limited answers; a wrong password that was really checked adds nothing.
    for (int i = 0; i < 8; ++i)
        limited += Limited(attacker->Ask(
            {{"op", "SignInWithEmail"}, {"email", email}, {"password", "errada" + std::to_string(i)}},
            kWait));
    if (limited == 0) return "eight wrong passwords from one address were all checked";
    // The right password from a fresh address must work straight away, so a limit that locked the
    // account itself would fail here.
    auto owner = Open(t, at(2));
    if (!owner) return "no connection";
    auto signedIn =
        owner->Ask({{"op", "SignInWithEmail"}, {"email", email}, {"password", "segredo-forte"}}, kWait);
    if (!Ok(signedIn)) return "the owner was refused from another address: " + signedIn.dump();
    return "";
}

std::string PasswordCheckFlood(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    const std::string email = "rapida" + Tag(seed) + "@example.com";
    if (auto e = MakeEmailAccount(t, at(0), email, "segredo-forte"); !e.empty()) return e;
    std::vector<std::unique_ptr<BackendWireClient>> flood;
    for (int i = 0; i < 8; ++i)
        if (auto c = Open(t, at(1))) flood.push_back(std::move(c));
    if (flood.empty()) return "no connection";
    // Holds each request's id with its connection, so all of them can be sent without waiting and
    // their answers collected later. Eight connections times eight rounds make 64 pending
    // sign-ins, each for a different e-mail, so a limit per account can't be what refuses them.
    std::vector<std::pair<BackendWireClient*, std::uint64_t>> sent;
    for (int round = 0; round < 8; ++round)
        for (auto& c : flood)
            sent.emplace_back(c.get(), c->Send({{"op", "SignInWithEmail"},
                                                {"email", "x" + std::to_string(sent.size()) + "@example.com"},
                                                {"password", "qualquer"}}));
    auto owner = Open(t, at(2));
    if (!owner) return "no connection";
    // The clock starts after the owner's connection is open and stops before the flood's answers
    // are collected, so it covers the sign-in alone, made while those requests may still be
    // queued.
    auto started = std::chrono::steady_clock::now();
    auto signedIn =
        owner->Ask({{"op", "SignInWithEmail"}, {"email", email}, {"password", "segredo-forte"}}, kWait);
    double took = Seconds(started);
    if (!Ok(signedIn)) return "the owner's sign-in failed: " + signedIn.dump();
    int limited = 0;
    for (auto& [c, id] : sent) limited += Limited(c->Await(id, kWait));
    // Twelve may pass for the burst and its refill: of 64 sent, at least 52 must have been
    // refused.
    if (limited < static_cast<int>(sent.size()) - 12)
        return "only " + std::to_string(limited) + " of " + std::to_string(sent.size()) +
               " checks were refused";
    if (took > 1.5) return "the owner's sign-in took " + std::to_string(took) + " s";
    return "";
}

std::string RankingOutsideTheQuota(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    auto c = Open(t, at(0));
    if (!c) return "no connection";
    auto me = c->SignInAnonymously(kWait);
    if (me.uid.empty()) return "no account";
    // Updates from the root, so each key in the values is a full path and one request can touch
    // several places.
    auto update = [&](Json values) {
        return c->Ask({{"op", "Update"}, {"query", {{"path", ""}}}, {"values", std::move(values)}}, kWait);
    };
    const std::string entry = "Ranking/Daily/" + me.uid;
    Json junk = Json::object();
    for (int i = 0; i < 200; ++i) junk["k" + std::to_string(i)] = i;
    struct Attempt {
        const char* what;
        Json values;
    };
    // Each row breaks one rule: 200 unknown fields in the player's own entry, a period the game
    // doesn't use, and a child below the Score value.
    const Attempt refused[] = {
        {"leaves of any name", {{entry, junk}}},
        {"a period of its own", {{"Ranking/Semana" + Tag(seed) + "/" + me.uid, {{"AccountUid", me.uid}}}}},
        {"a node under a value", {{entry + "/Score/x", 1}}},
    };
    for (auto& a : refused)
        if (Ok(update(a.values))) return std::string("the server took ") + a.what;
    // A complete entry at the same path must be accepted, which shows that the refusals above came
    // from the content and not from the account.
    Json good = {{"AccountUid", me.uid}, {"FacebookID", ""}, {"AvatarID", 1}, {"Nickname", "Ana"},
                 {"NickColorID", 0},     {"Subscriber", 0},  {"Score", 10}};
    if (auto a = update({{entry, good}}); !Ok(a)) return "the game's own entry was refused: " + a.dump();
    return "";
}

std::string PlayerNumberSquatting(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    auto a = Open(t, at(0));
    auto b = Open(t, at(1));
    if (!a || !b) return "no connection";
    auto ua = a->SignInAnonymously(kWait);
    auto ub = b->SignInAnonymously(kWait);
    if (ua.uid.empty() || ub.uid.empty()) return "no account";
    // Writes the number's entry and, when `record` is set, the same number in the player's record,
    // all in one update.
    auto claim = [&](BackendWireClient& c, const std::string& uid, std::uint32_t number, bool record) {
        auto n = std::to_string(number);
        Json values = {{"PlayersID/" + n + "/NumberID", n}, {"PlayersID/" + n + "/AccountUid", uid}};
        if (record) values["Players/" + uid + "/User/NumberID"] = n;
        return Ok(c.Ask({{"op", "Update"}, {"query", {{"path", ""}}}, {"values", values}}, kWait));
    };
    std::mt19937 random(seed);
    // Gives eight-digit numbers, from 10000000 to 99999998, since the remainder is at most
    // 89999998.
    auto draw = [&] { return 10000000u + random() % 89999999u; };
    const auto mine = draw();
    // As the game claims one: the entry and the record's number in one update.
    if (!claim(*a, ua.uid, mine, true)) return "the game's own claim was refused";
    // Tried with and without the player's record, so leaving the record out must not get round the
    // limit of one number.
    if (claim(*a, ua.uid, draw(), true) || claim(*a, ua.uid, draw(), false))
        return "a second number was taken";
    // The second account holds no number yet, so only the existing holder can be the reason for
    // this refusal.
    if (claim(*b, ub.uid, mine, true)) return "a number already held was taken";
    Json many = Json::object();
    for (int i = 0; i < 500; ++i) {
        auto n = std::to_string(draw());
        many["PlayersID/" + n + "/NumberID"] = n;
        many["PlayersID/" + n + "/AccountUid"] = ub.uid;
    }
    if (Ok(b->Ask({{"op", "Update"}, {"query", {{"path", ""}}}, {"values", many}}, kWait)))
        return "500 numbers were taken in one update";
    return "";
}

namespace {
// A room connection proven by `idToken`, in a room of its own; null when it was not welcomed.
std::unique_ptr<RawConnection> RoomConnection(const BackendTarget& t, const std::string& from,
                                              const std::string& idToken, const std::string& room,
                                              platform::rooms::Table props, proto::RoomJoined* joined) {
    // The steps must keep this order: the token goes in the Hello, and the room is requested only
    // after the Welcome. Null also covers a failed connection and a room that was never joined.
    auto c = std::make_unique<RawConnection>(t.roomPort, from);
    if (!c->connected()) return nullptr;
    c->SendMessage(Op::Hello,
                   proto::HelloWithToken{{proto::kProtocolVersion, "truco", "4.0", "sa", ""}, idToken});
    if (!c->WaitFor(Op::Welcome, kWait)) return nullptr;
    platform::rooms::RoomOptions options;
    options.maxPlayers = 4;
    options.publishUserId = true;
    c->SendMessage(Op::CreateRoom, proto::CreateRoom{room, options, std::move(props)});
    auto frame = c->WaitFor(Op::RoomJoined, kWait);
    if (!frame) return nullptr;
    if (joined) *joined = proto::DecodeBody<proto::RoomJoined>(frame->body);
    return c;
}
}  // namespace

std::string SignOutKeepsARoomConnection(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    auto c = Open(t, at(0));
    if (!c) return "no connection";
    auto me = c->SignInAnonymously(kWait);
    if (me.uid.empty()) return "no account";
    auto room = RoomConnection(t, at(0), me.idToken, "saida" + Tag(seed), {}, nullptr);
    if (!room) return "the room connection was not welcomed";
    if (!Ok(c->Ask({{"op", "SignOut"}}, kWait))) return "the sign-out failed";
    // Nothing is sent on the room connection after the sign-out, so the refusal has to come from
    // the server unasked.
    auto refusal = room->WaitFor(
        [](const RawConnection::Frame& f) { return f.opcode == static_cast<std::uint8_t>(Op::Refuse); },
        kWait);
    if (!refusal) return "the room connection stayed after its account signed out";
    auto r = proto::DecodeBody<proto::Refuse>(refusal->body);
    if (r.cause != static_cast<std::int32_t>(platform::rooms::DisconnectCause::InvalidAuthentication))
        return "the room connection closed with cause " + std::to_string(r.cause);
    // The Refuse message alone isn't enough; the server must also close the socket.
    if (!room->ClosedWithin(kWait)) return "the refused room connection stayed open";
    return "";
}

std::string ForgedAccountUidProperty(const BackendTarget& t, std::uint32_t seed) {
    Addresses at(seed);
    auto a = Open(t, at(0));
    auto b = Open(t, at(1));
    if (!a || !b) return "no connection";
    auto ua = a->SignInAnonymously(kWait);
    auto ub = b->SignInAnonymously(kWait);
    if (ua.uid.empty() || ub.uid.empty()) return "no account";
    proto::RoomJoined joined;
    // The first account creates the room while claiming the second one's uid in its properties.
    // The join may succeed, but the entry for the local actor must show the uid proven by the
    // token.
    auto room = RoomConnection(t, at(0), ua.idToken, "forja" + Tag(seed),
                               {{"AccountUid", platform::rooms::Value(ub.uid)}}, &joined);
    if (!room) return "the room connection was not welcomed";
    for (auto& p : joined.players)
        if (p.actor == joined.localActor &&
            (!p.props.count("AccountUid") || p.props.at("AccountUid") != platform::rooms::Value(ua.uid)))
            return "the player's AccountUid is not its proven account";
    // The same claim again, now as a property change inside the room, which must be answered with
    // NotAllowed and not silently dropped.
    room->SendMessage(Op::SetPlayerProps,
                      proto::SetPlayerProps{{{"AccountUid", platform::rooms::Value(ub.uid)}}});
    auto answer = room->WaitFor(Op::Error, kWait);
    if (!answer) return "a write of AccountUid was not refused";
    auto e = proto::DecodeBody<proto::Error>(answer->body);
    if (e.code != static_cast<std::int16_t>(platform::rooms::ErrorCode::NotAllowed))
        return "a write of AccountUid was answered with code " + std::to_string(e.code);
    return "";
}

}  // namespace truco_server_testing::backend_attacks
