// Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from the messages, payloads and
// trees the unit tests use, so each target starts past the first checks of its decoder.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "match/engine/CustomSerialization.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "match/net/PlayerExternalData.h"
#include "match/net/RoomPropJson.h"
#include "match/net/UserData.h"
#include "platform/backend/BackendProtocol.h"
#include "platform/rooms/Protocol.h"
#include "playerdata/records/Season.h"
#include "playerdata/records/User.h"

namespace fs = std::filesystem;
using namespace platform::rooms;
namespace proto = platform::rooms::proto;
using proto::Op;
using Varnel::Games::CardData;
using Varnel::Games::CardNumber;
using Varnel::Games::CardSuit;
using Varnel::Games::CustomSerialization;
using Json = nlohmann::json;

namespace {
// Set once by main before any writer runs. Put builds every output path from it, so a writer
// called earlier would create its folders under the current directory.
fs::path root;

// Makes the target's folder on first use and writes one seed. An existing file of the same name is
// replaced, so names must differ within a target. Files left from an earlier run under names no
// longer written stay in the folder.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
    auto dir = root / target;
    fs::create_directories(dir);
    // Binary mode keeps a 10 byte in a seed from becoming two on platforms that translate line
    // ends. The temporary stream is closed at the end of this statement, so the seed is on disk
    // when Put returns.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
Bytes Of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
// The left side is taken by value, so callers keep their own buffers and can nest calls to chain
// several frames.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// For targets that use data[0] modulo the length of their list to pick a decoder. The selector is
// a position in that list, so reordering the list there silently points these seeds at another
// type.
Bytes Selected(std::uint8_t selector, const Bytes& rest) {
    return Cat(Bytes{selector}, rest);
}

// Inputs of targets that read them with FuzzedDataProvider: bytes from the front, numbers from the
// back in the order they are taken.
struct Provider {
    // Both buffers are filled in reading order. Only Take reverses back, so the first number
    // pushed ends up as the last byte of the input, where FuzzedDataProvider starts reading
    // numbers.
    Bytes front, back;
    void Byte(std::uint8_t v) { back.push_back(v); }
    // For numbers whose range needs two bytes. The reader shifts in the byte nearest the end
    // first, so the high byte is pushed first: 300 is pushed as 1, 44 and read back as 1 * 256 +
    // 44.
    void Word(std::uint16_t v) {
        back.push_back(static_cast<std::uint8_t>(v >> 8));
        back.push_back(static_cast<std::uint8_t>(v));
    }
    void Raw(const Bytes& b) { front.insert(front.end(), b.begin(), b.end()); }
    // Bytes {A, B} with numbers 1, 2, 3 give A B 3 2 1. Pushes to front and back may be
    // interleaved freely, but each side must follow the order in which the target consumes it.
    Bytes Take() const { return Cat(front, Bytes(back.rbegin(), back.rend())); }
};

// Shared by the room_codec, room_messages and room_server seeds, so a change here changes all
// three. The explicit integer widths choose the type a Value holds, and the card is nested as a
// custom value that carries its own serialized bytes.
Table RoomProps() {
    Table t;
    t["Mode"] = std::int16_t{1};
    t["ExternalData"] = std::string(R"({"1":{"Name":"Ana","Team":0,"SlotIndex":0}})");
    t["TurnCards"] = Value(
        CustomValue{222, CustomSerialization::SerializeCard(CardData(CardNumber::AS, CardSuit::SPADES))});
    t["Score"] = Array{std::int32_t{3}, std::int32_t{0}};
    return t;
}

void RoomCodec() {
    // One value per kind, then nested ones. The 64-bit number is odd and far above 2^53, so a
    // detour through double would lose its last digit. The empty array inside an array and the
    // table of room properties reach the recursive paths.
    const Value values[] = {Value(),
                            Value(true),
                            Value(std::int32_t{-7}),
                            Value(std::int64_t{638000000000000001}),
                            Value(0.5),
                            Value(0.25f),
                            Value(std::string("Truco! ñ")),
                            Value(Bytes{1, 2, 3}),
                            Value(Array{std::uint8_t{1}, std::int16_t{2}, Value(Array{})}),
                            Value(RoomProps())};
    int i = 0;
    // No selector here: the target decodes its entire input as one value. Names follow the
    // position in the list, value0 to value9, so inserting a value renames the ones after it.
    for (auto& v : values) Put("room_codec", "value" + std::to_string(i++), EncodeValue(v));
}

Bytes HelloFrame() {
    return EncodeFrame(static_cast<std::uint8_t>(Op::Hello),
                       proto::EncodeBody(proto::Hello{proto::kProtocolVersion, "app", "4.0", "sa", "user1"}));
}

// The target takes its numbers in this order: a bool for the cap, the cap itself if the bool is
// false, the piece count, then each piece's size. What remains at the front is the stream.
void RoomFrames() {
    auto create = EncodeFrame(static_cast<std::uint8_t>(Op::CreateRoom),
                              proto::EncodeBody(proto::CreateRoom{"Sala 1", RoomOptions{}, {}}));
    auto ping = EncodeFrame(static_cast<std::uint8_t>(Op::Ping), proto::EncodeBody(proto::Ping{3}));
    Provider p;
    p.Raw(Cat(Cat(HelloFrame(), create), ping));
    p.Byte(1);  // the default cap
    p.Byte(3);  // three pieces
    // Cuts after 1, 5 and 22 bytes; the target feeds what is left as a last piece.
    p.Byte(1), p.Byte(4), p.Byte(17);
    Put("room_frames", "hello_create_ping", p.Take());
    Provider small;
    small.Raw(Cat(ping, Bytes{0, 0, 1, 0, 1}));
    // An even first byte reads as false, so the second sets the cap: 1 + 16 % 64 = 17. The third
    // asks for no pieces, and the stream is fed whole.
    small.Byte(0), small.Byte(16), small.Byte(0);
    Put("room_frames", "small_cap", small.Take());
}

// Builds one body per seeded message with the protocol's own encoders, so the seed gets past the
// target's decode and on to the comparison of bytes.
void RoomMessages() {
    RoomOptions options;
    options.maxPlayers = 4;
    options.lobbyKeys = {"Mode"};
    options.customRoomProperties = RoomProps();
    proto::RoomJoined joined;
    joined.name = "Sala 1";
    joined.localActor = 2;
    joined.masterActor = 1;
    joined.maxPlayers = 4;
    joined.lobbyKeys = {"Mode"};
    joined.props = RoomProps();
    joined.players = {{1, "user1", {}}, {2, "user2", {{"UserData", Value(std::string("{}"))}}}};
    joined.viewOwners = {{1001, 1}};
    // The two calls go through WriteRpc and WriteRpcEvent because the target re-encodes them with
    // the same functions. WriteRpc takes the argument array itself, while WriteRpcEvent takes
    // arguments that are already encoded.
    ByteWriter rpc;
    proto::WriteRpc(rpc, 1001, "RequestSeat", proto::RpcTarget::MasterClient, 0,
                    Array{std::int16_t{0}, std::int32_t{1}});
    ByteWriter event;
    proto::WriteRpcEvent(event, 2, 1001, "RequestSeat", EncodeValue(Value(Array{std::int16_t{0}})));
    proto::Error error;
    error.code = 3;
    error.message = "only the master writes the room";
    error.op = Op::SetRoomProps;
    error.restore = {{"Mode", Value()}};
    error.isOpen = true;
    // Selectors in the target's order.
    const std::pair<std::uint8_t, Bytes> bodies[] = {
        {0, proto::EncodeBody(
                proto::HelloWithToken{{proto::kProtocolVersion, "app", "4.0", "sa", "u"}, "token"})},
        {1, proto::EncodeBody(proto::Welcome{12})},
        {2, proto::EncodeBody(proto::Refuse{2, "versão"})},
        {3, proto::EncodeBody(proto::Ping{9})},
        {4,
         proto::EncodeBody(proto::CreateRoom{"Sala 1", options, {{"UserData", Value(std::string("{}"))}}})},
        {5, proto::EncodeBody(proto::JoinRoom{"Sala 1", "senha", {}})},
        {6, proto::EncodeBody(proto::LeaveRoom{true})},
        {7, proto::EncodeBody(proto::SetRoomProps{RoomProps(), true, std::nullopt})},
        {8, proto::EncodeBody(proto::SetPlayerProps{{{"Ready", Value(true)}}})},
        {9, rpc.Take()},
        {10, proto::EncodeBody(proto::TransferOwnership{1001, 2})},
        {11, proto::EncodeBody(proto::RequestOwnership{1001})},
        {12, proto::EncodeBody(proto::RoomList{true, {}, 5})},
        {13, proto::EncodeBody(joined)},
        {14, proto::EncodeBody(proto::Failed{4, "sala cheia"})},
        {17, proto::EncodeBody(proto::RoomPropsEvent{1, RoomProps(), std::nullopt, false})},
        {19, event.Take()},
        {22, proto::EncodeBody(error)},
    };
    // The selector is both the first byte and part of the name, so a gap in the list is a gap in
    // the names: message17 follows message14.
    for (auto& [selector, body] : bodies)
        Put("room_messages", "message" + std::to_string(selector), Selected(selector, body));
}

// The target reads: state, then per step who, what, and for a frame its opcode, length and body.
void RoomServer() {
    // Mirrors one pass of the target's loop. The target maps who to 1 + who % 3, so 0 is
    // connection 1, 1 is the lobby helper and 2 is the subject. The length is read modulo 513, so
    // a body over 512 bytes would be cut short and every later step would take its bytes from the
    // wrong place.
    auto frame = [](Provider& p, std::uint8_t who, Op op, const Bytes& body) {
        p.Byte(who);
        p.Byte(3);  // a frame
        p.Byte(static_cast<std::uint8_t>(op));
        p.Word(static_cast<std::uint16_t>(body.size()));
        p.Raw(body);
    };
    Provider master;  // the subject masters the room and writes it
    master.Byte(4);
    frame(master, 2, Op::SetRoomProps,
          proto::EncodeBody(proto::SetRoomProps{RoomProps(), std::nullopt, false}));
    ByteWriter rpc;
    proto::WriteRpc(rpc, 1001, "RequestSeat", proto::RpcTarget::MasterClient, 0, Array{std::int16_t{0}});
    // In state 4 connection 1 has joined the subject's room as a plain member, so this call to the
    // master client is addressed to the subject.
    frame(master, 0, Op::Rpc, rpc.Take());
    frame(master, 2, Op::TransferOwnership, proto::EncodeBody(proto::TransferOwnership{1001, 2}));
    Put("room_server", "master_writes", master.Take());

    Provider member;  // the subject joined someone's room and tries the master's writes
    member.Byte(3);
    frame(member, 2, Op::SetRoomProps,
          proto::EncodeBody(proto::SetRoomProps{RoomProps(), true, std::nullopt}));
    frame(member, 2, Op::SetPlayerProps, proto::EncodeBody(proto::SetPlayerProps{{{"Ready", Value(true)}}}));
    // 0 picks connection 1 and step 1 disconnects it. The subject is then the room's one player,
    // and the next frame repeats its room write after the master has gone.
    member.Byte(0), member.Byte(1);  // the master leaves
    frame(member, 2, Op::SetRoomProps,
          proto::EncodeBody(proto::SetRoomProps{RoomProps(), std::nullopt, std::nullopt}));
    Put("room_server", "member_writes", member.Take());

    Provider fresh;  // before hello
    // State 0 connects the subject without a hello, so the Hello below is the first frame the
    // server gets from it. Room "r" already exists by then, created by connection 1.
    fresh.Byte(0);
    frame(fresh, 2, Op::Hello,
          proto::EncodeBody(proto::HelloWithToken{{proto::kProtocolVersion, "app", "4.0", "sa", "x"}, "t"}));
    frame(fresh, 2, Op::JoinRoom, proto::EncodeBody(proto::JoinRoom{"r", "", {}}));
    frame(fresh, 2, Op::LeaveRoom, proto::EncodeBody(proto::LeaveRoom{false}));
    Put("room_server", "fresh_hello_join", fresh.Take());

    Provider lobby;
    lobby.Byte(2);
    frame(lobby, 2, Op::CreateRoom, proto::EncodeBody(proto::CreateRoom{"s", RoomOptions{}, {}}));
    // The connection byte is taken before the step is chosen, so it must be present though
    // advancing the clock ignores it. Step 0 then reads 100 as 100 / 100.0, one second.
    lobby.Byte(0), lobby.Byte(0), lobby.Byte(100);  // time passes: the lobby hears of it
    frame(lobby, 2, Op::LeaveLobby, {});
    Put("room_server", "lobby_create", lobby.Take());
}

// Seeds the match payloads through the serializers the game uses, each behind its selector.
void MatchPayloads() {
    using namespace Varnel::Games;
    CardData card(CardNumber::AS, CardSuit::SPADES);
    MoveInfo move{10, TrucoMode::PAULISTA_SUJO, card, TurnPoints::TRUCO, true, false};
    TrucoInfo truco{TrucoMode::MINEIRO, card, TurnPoints::NORMAL, true, 7.5f, 3};
    MoveAnswer answer(MoveAnswerId::PLAY, 2, true);
    MatchPointInfo point{5, TrucoMode::PAULISTA_LIMPO, card, TurnPoints::NORMAL};
    // One seat under a positive key and one under a negative key, a named master and a fake user
    // on opposite teams, so the seat table's JSON holds both signs and both sorts of player.
    SeatTable seats;
    seats[1] = PlayerExternalData{};
    seats[1].Name = "Ana";
    seats[1].Team = GameTeam::TEAM_1;
    seats[1].IsMaster = true;
    seats[-2] = PlayerExternalData{};
    seats[-2].FakeUser = true;
    seats[-2].Team = GameTeam::TEAM_2;
    seats[-2].SlotIndex = 1;
    const std::pair<std::uint8_t, Bytes> payloads[] = {
        {0, CustomSerialization::SerializeCard(card)},
        {1, CustomSerialization::JsonSerialize(move)},
        {2, CustomSerialization::JsonSerialize(truco)},
        {3, CustomSerialization::JsonSerialize(answer)},
        {4, CustomSerialization::JsonSerialize(point)},
        {5, Of(SeatTableJson::ToJson(seats))},
        {6, Of(UserData::Bot().ToJson())},
        {7,
         Of(RoomPropJson<std::vector<CardData>>::Write({card, CardData(CardNumber::FOUR, CardSuit::CUBS)}))},
        {8, Of(RoomPropJson<std::vector<std::int32_t>>::Write({0, 4, 8}))},
        {9, Of(RoomPropJson<std::map<GameTeam, std::int32_t>>::Write(
                {{GameTeam::TEAM_1, 3}, {GameTeam::TEAM_2, 0}}))},
        {10, Of(RoomPropJson<MoveAnswer>::Write(answer))},
        {11, EncodeValue(Value(std::int16_t{1}))},
    };
    for (auto& [selector, bytes] : payloads)
        Put("match_payloads", "payload" + std::to_string(selector), Selected(selector, bytes));
}

// The body is the JSON text itself inside a room frame. The dump throws on text that is not valid
// UTF-8, so strings given here must be UTF-8.
Bytes BackendFrame(std::uint8_t opcode, const Json& body) {
    auto text = body.dump();
    return EncodeFrame(opcode, Of(text));
}

void Backend() {
    namespace wire = platform::backend::wire;
    Json hello = {{"protocol", 1}, {"appId", "truco"}, {"appVersion", "1.0"}};
    // Brace depth matters to the JSON library: a list of key and value pairs becomes an object,
    // while a lone pair such as {"path", "x"} becomes an array of two strings. Hence the doubled
    // braces around one-field queries.
    const Json requests[] = {
        {{"id", 1}, {"op", "SignInAnonymously"}},
        {{"id", 2}, {"op", "Get"}, {"query", {{"path", "Players/x"}}}},
        {{"id", 3},
         {"op", "Update"},
         {"query", {{"path", ""}}},
         {"values", {{"Players/u/Currencies/Coins", 7}}}},
        {{"id", 4}, {"op", "Set"}, {"query", {{"path", "Players/u/User/Level"}}}, {"value", 9}},
        {{"id", 5},
         {"op", "Listen"},
         {"kind", "value"},
         {"query", {{"path", "Ranking/Weekly"}, {"orderByChild", "Points"}, {"limitToLast", 10}}}},
        {{"id", 6}, {"op", "SignInWithEmail"}, {"email", "ana@example.com"}, {"password", "errada1"}},
        {{"id", 7}, {"op", "GetIdToken"}},
        {{"id", 8}, {"op", "SignOut"}},
    };
    // A whole conversation in one stream: hello, the requests in id order, then a ping. The same
    // bytes also seed backend_protocol below.
    Bytes session = BackendFrame(wire::kHello, hello);
    for (auto& r : requests) session = Cat(session, BackendFrame(wire::kRequest, r));
    session = Cat(session, EncodeFrame(wire::kPing, Of("{}")));
    Put("backend_server", "session", session);
    Put("backend_server", "sign_in_then_read",
        Cat(Cat(BackendFrame(wire::kHello, hello), BackendFrame(wire::kRequest, requests[0])),
            BackendFrame(wire::kRequest, {{"id", 2},
                                          {"op", "Update"},
                                          {"query", {{"path", ""}}},
                                          {"values", {{"Players/x/User/Level", 1}}}})));

    Put("backend_protocol", "requests", session);
    // JSON objects here keep their keys sorted, so they cannot carry a query's order. The separate
    // list does: b with 1 point comes before a with 3.
    Json snapshot = {{"key", "Weekly"},
                     {"value", {{"a", {{"Points", 3}}}, {"b", {{"Points", 1}}}}},
                     {"order", {"b", "a"}}};
    Json user = {{"uid", "u1"}, {"email", "ana@example.com"}, {"isAnonymous", false}};
    // The extra pair of braces makes errors an array holding one object.
    Json fail = {{"message", "Permission denied"},
                 {"errors", {{{"code", 3}, {"message", "Permission denied"}}}}};
    Json failed = fail;
    failed["id"] = 3;
    // The answers carry ids 2, 1 and 3, so they do not follow the order of the requests.
    Put("backend_protocol", "answers",
        Cat(Cat(BackendFrame(wire::kOk, {{"id", 2}, {"value", snapshot}}),
                BackendFrame(wire::kOk, {{"id", 1}, {"user", user}})),
            BackendFrame(wire::kFail, failed)));
}

void Rules() {
    const char* updates[] = {
        R"({"Players/alice/User/Level": 3, "Players/alice/Currencies/Coins": 5})",
        R"({"Players/bob/Currencies/Coins": 999999})",
        R"({"Players/alice/Violations/Count": 0})",
        R"({"Players/alice/User/TrophyRoadData/Points": 15500})",
        R"({"PlayersID/87654321": {"AccountUid": "alice", "NumberID": 87654321}})",
        R"({"Ranking/Weekly/alice": {"AccountUid": "alice", "Points": 2}})",
        R"({"Players/alice/User/NickName": "Zé", "Players/alice/User/AccountUid": "bob"})",
        R"({"Players/alice": null})",
    };
    std::uint8_t who = 0;
    int i = 0;
    // Selectors cycle through 0, 1 and 2: update0 gets 0, update3 gets 0 again and update7 gets 1.
    for (auto* u : updates) Put("db_rules", "update" + std::to_string(i++), Selected(who++ % 3, Of(u)));
    // With a tree of their own (selectors 3 to 5).
    const char* trees[] = {
        R"({"tree": {"Players": {"alice": {"User": {"TrophyRoadData": {"Points": 15000, "Season": 2}}},
                                 "carol": {"Currencies": {"Coins": 1}}},
                     "PlayersID": {"11111111": {"AccountUid": "carol", "NumberID": 11111111}}},
            "update": {"Players/alice/User/TrophyRoadData/Points": 15400, "PlayersID/11111111/AccountUid": "alice"}})",
        R"({"tree": {"Ranking": {"Daily": {"alice": {"AccountUid": "alice", "Points": 9}}}},
            "update": {"Ranking/Daily/bob": {"AccountUid": "bob", "Points": 1}, "Ranking/Daily/alice": null}})",
    };
    // Both counters run on from the eight updates, so the files are tree8 and tree9 with selectors
    // 3 + 8 % 2 = 3 and 3 + 9 % 2 = 4. Adding one update would swap the two selectors.
    for (auto* t : trees) Put("db_rules", "tree" + std::to_string(i++), Selected(3 + who++ % 2, Of(t)));
}

void Files() {
    // The first overrides both defaults the target sets and adds an integer too large for a double
    // to hold exactly. The last is valid JSON but no object, and the target accepts a fetched file
    // only if it is an object, so it must end with the defaults in place.
    const char* configs[] = {
        R"({"Banner_Menu": false, "Banner_Game": "TRUE", "Interstitial_MenuControl": 120, "Ticks": 638000000000000001, "Ratio": 0.5})",
        R"({"Banner_Menu": {"a": 1}})",
        R"({"Banner_Menu": null})",
        R"([1, 2])",
    };
    int i = 0;
    for (auto* c : configs) Put("remote_config", "config" + std::to_string(i++), Of(c));

    // Covers nested and unclosed colours, a bold tag closed while a colour opened inside it is
    // still open, tags kept as text, and a colour whose digits are not hexadecimal.
    const char* markup[] = {"a<color=#FF0000>b</color>c",
                            "<color=red>a</color><color=yellow>b",
                            "<#FF0000>a<#00FF00>b</color>c</color>d",
                            "<b>a<#FF0000>b</b>c</color>",
                            "<size=50>G</size>g<i>x</i>",
                            "<noparse><b>x</b></noparse>",
                            "<color=#GG0000>x"};
    i = 0;
    for (auto* m : markup) Put("rich_text", "markup" + std::to_string(i++), Of(m));

    // The records target: selector 15 is User, 12 Season (the order of its list).
    User u("uid", "12345678", "Zé", 1, 0, 5, 2, 3, static_cast<AvatarImages>(4), TrophyRoadData(1, 2, 3, 4),
           {AchievementsData(AchievementsEnum::PlayGames, 5, 1, 0)}, PreferencesData(), OnlineStats(),
           MainConfig());
    Put("records", "user", Selected(15, Of(u.ToJson().dump())));
    // The rewards are an object keyed "0" and "1", not an array, and each entry's Index repeats
    // its key.
    Put("records", "season",
        Selected(12, Of(Json{{"SeasonRewards", {{"0", {{"Index", 0}}}, {"1", {{"Index", 1}}}}}}.dump())));

    // The catalogue target: the shipped files small enough to seed it, each under its selector.
    const char* files[] = {"currencies.json", "itens.json",       "players.json",    "badges.json",
                           "gamemodes.json",  "avatars.json",     "trucomodes.json", "gamelevels.json",
                           "frontdecks.json", "backdecks.json",   "gradients.json",  "voices.json",
                           "rarities.json",   "achievements.json"};
    // The position in the list is the selector, so a file skipped for its size still uses up its
    // number and the later ones keep theirs.
    for (std::uint8_t s = 0; s < std::size(files); ++s) {
        auto path = fs::path(TRUCO_SOURCE_DIR) / "data/catalogue" / files[s];
        // Asking for the size of a file that does not exist throws, which ends the run here with
        // the TLS seeds not yet written.
        if (fs::file_size(path) > 6000) continue;
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Put("catalogue", files[s], Selected(s, Of(text)));
    }
}
// Records a peer seals ([type][length][content] after an odd byte), and a header on the wire.
void TlsRecords() {
    Put("tls_records", "data", Cat(Bytes{1, 23, 0, 5}, Of("hello")));
    // A handshake record (22) of 5 bytes: message 24, key update, with a 3-byte length of 1 and
    // the body 1, which requests an update in return. A one-byte data record follows.
    Put("tls_records", "key_update_then_data", Bytes{1, 22, 0, 5, 24, 0, 0, 1, 1, 23, 0, 1, 7});
    // Handshake message 4, a session ticket, with a 2-byte body that need not make sense as a
    // ticket.
    Put("tls_records", "ticket_then_data", Bytes{1, 22, 0, 6, 4, 0, 0, 2, 9, 9, 23, 0, 1, 7});
    // Two alert records (21), each a level and a code: 90 is user_canceled and 0 is close_notify,
    // which ends the peer's sending.
    Put("tls_records", "user_canceled_close", Bytes{1, 21, 0, 2, 1, 90, 21, 0, 2, 1, 0});
    // Sealed with type 0 the inner text is 'o', 'k', 23, 0, 0. TLS 1.3 strips zeros from the end
    // and takes the last non-zero byte as the real type, so this is application data "ok" with two
    // bytes of padding.
    Put("tls_records", "padded", Bytes{1, 0, 0, 4, 'o', 'k', 23, 0});
    // The even first byte means raw wire bytes: type 23, version 3 3, length 20 and exactly 20
    // bytes after it. The record is complete, so the layer cannot just wait for more and must
    // reject it.
    Put("tls_records", "wire_header", Cat(Bytes{0, 23, 3, 3, 0, 20}, Bytes(20, 0xab)));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_corpus <corpus folder>\n";
        return 2;
    }
    // Must come before the writers. Their order among themselves does not matter, since no two of
    // them write to the same target's folder.
    root = argv[1];
    RoomCodec();
    RoomFrames();
    RoomMessages();
    RoomServer();
    MatchPayloads();
    Backend();
    Rules();
    Files();
    TlsRecords();
    return 0;
}
