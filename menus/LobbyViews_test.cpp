/*
 * Checks the lobby panels end to end against an in-process room server. Several peers share one
 * bed: the lower-numbered ones create rooms, and the last one owns the panels under test. A test
 * acts through With on a peer, then steps the bed so that requests, replies and room-list updates
 * can travel, and finally reads labels, active flags and the matchmaker's state. Stakes are judged
 * against the balances map, which the fixture plugs into the three panels.
 */
#include "menus/LobbyViews.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/panels/ToastView.h"
#include "match/net/TrucoRoom.h"
#include "match/net/testing/NetTestBed.h"
#include "menus/CreateRoomView.h"
#include "menus/LobbyManager.h"
#include "menus/LobbyScreens.h"
#include "menus/LobbyTexts.h"
#include "menus/RoomListItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/rooms/LoopbackHub.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace {
namespace G = Varnel::Games;
namespace T = LobbyTexts;
using G::testing::NetTestBed;

// Players in one lobby over the loopback room server: the first ones make a room each, the last has
// the lobby's panels built in his world, with a balance the test sets.
class LobbyOverRooms : public ::testing::Test {
  protected:
    // The index of the peer with the panels, and so also the number of peers before it: the bed
    // holds kLobby + 1 = 5, and peers 0 to 3 are free to create rooms.
    static constexpr std::size_t kLobby = 4;

    LobbyOverRooms() : bed(kLobby + 1) {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Warning);
        connected = bed.ConnectAll();
        bed.With(kLobby, [&] {
            auto& peer = bed[kLobby];
            canvas = peer.world->CreateGameObject("Canvas");
            canvas->AddComponent<platform::ui::Canvas>();
            manager = canvas->AddComponent<LobbyManager>();
            // ConnectAll has already run, so the manager is told not to connect by itself.
            manager->connectOnWake = false;
            // The manager gets its connection and matchmaker before BuildLobby receives it.
            manager->Constructor(*peer.connection, *peer.matchMaker);
            lobby = LobbyScreens::BuildLobby(*peer.world, *canvas, manager);
            for (LobbyPanel* panel :
                 {static_cast<LobbyPanel*>(lobby.join), static_cast<LobbyPanel*>(lobby.create),
                  static_cast<LobbyPanel*>(lobby.privateRoom)})
                panel->balanceOf = [this](std::int32_t currency) { return balances[currency]; };
        });
        bed.Step(2);
    }
    ~LobbyOverRooms() override {
        // The panels go before the bed's connections, as the menu goes before the app's.
        bed.With(kLobby, [&] { bed[kLobby].world->DestroyImmediate(canvas); });
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Info);
    }

    // Waits until the room reaches the lobby peer's cache, because that is what the panels read;
    // the creator's own success would not prove it. A failed ASSERT here returns from this helper
    // only, not from the calling test.
    void Create(const std::string& name, const platform::rooms::RoomOptions& options,
                std::size_t creator = 0) {
        bed.With(creator, [&] { bed[creator].matchMaker->CreateRoom(name, options); });
        ASSERT_TRUE(bed.StepUntil([&] { return bed[kLobby].matchMaker->RoomCache.contains(name); }));
    }

    // Returns empty text when there is no toast view or label, so tests can poll it until a
    // message appears.
    std::string Toast(LobbyPanel& panel) {
        auto* toast = panel.toastView.Get();
        auto* label = toast ? toast->_DescText.Get() : nullptr;
        return label ? label->text() : std::string();
    }

    void Type(const platform::engine::Ref<platform::ui::InputField>& field, const std::string& text) {
        bed.With(kLobby, [&] { field->setText(text); });
    }

    // Declared first and so destroyed last among the members, after the destructor has already
    // taken the canvas down.
    NetTestBed bed;
    bool connected = false;
    platform::engine::GameObject* canvas = nullptr;
    LobbyManager* manager = nullptr;
    LobbyScreens::Lobby lobby;
    std::map<std::int32_t, std::int32_t> balances;
};

// Fixes the mode, the team size and the table, so tests vary only the stake, password and variant.
// An empty password makes an open room.
platform::rooms::RoomOptions Options(std::int32_t betValue, std::int32_t betType, const std::string& password,
                                     G::TrucoMode variant = G::TrucoMode::MINEIRO) {
    return G::TrucoRoom::CreateOptions(variant, G::GameMode::TROFEU, G::TeamMode::X1, G::GameLevel::BAR,
                                       false, betValue, betType, false, password);
}

TEST_F(LobbyOverRooms, APrivateRoomIsFoundByNameInAnyCaseAndEnteredOnlyWithItsPasswordAndStake) {
    ASSERT_TRUE(connected);
    Create("Segredo", Options(100, LobbyRules::kCoins, "abacaxi"));
    auto& panel = *lobby.privateRoom;
    bed.With(kLobby, [&] { panel.Show(); });
    bed.Step(2);
    EXPECT_TRUE(panel.noConnection.content->activeSelf());
    EXPECT_FALSE(panel.noConnection.notice->activeSelf());
    EXPECT_EQ(panel._passInput->contentType, platform::ui::InputField::ContentType::Password);

    // The cases differ in where they stop: the lookup, the server or the stake check. The changing
    // case of the name shows that the lookup ignores it.
    struct Attempt {
        const char* name;
        const char* password;
        std::int32_t coins;
        std::string_view toast;
    } attempts[] = {
        {"segredo", "", 1000, T::kPrivateNotFound},        // no password: refused before the server
        {"SEGREDO", "errada", 1000, T::kPrivateNotFound},  // the server's refusal
        {"sEgReDo", "abacaxi", 99, T::kNoCoins},           // the stake, before joining
        {"outra", "abacaxi", 1000, T::kPrivateNotFound},
    };
    for (const auto& a : attempts) {
        SCOPED_TRACE(std::string(a.name) + "/" + a.password);
        balances[LobbyRules::kCoins] = a.coins;
        // Three of the attempts expect the same text, so a message left over from the last one
        // would end the wait at once and pass without proof.
        bed.With(kLobby, [&] { panel.toastView->_DescText->setText(""); });
        Type(panel._nameInput, a.name);
        Type(panel._passInput, a.password);
        bed.With(kLobby, [&] { panel.TryJoinRoom(); });
        // Has to wait, since a wrong password is refused only when the server's reply arrives.
        EXPECT_TRUE(bed.StepUntil([&] { return !Toast(panel).empty(); }, 120));
        EXPECT_EQ(Toast(panel), a.toast);
        EXPECT_FALSE(bed[kLobby].matchMaker->InRoom());
    }

    // Exactly the stake of 100 is enough, while 99 was refused above.
    balances[LobbyRules::kCoins] = 100;
    Type(panel._nameInput, "segredo");
    Type(panel._passInput, "abacaxi");
    bed.With(kLobby, [&] { panel.TryJoinRoom(); });
    ASSERT_TRUE(bed.StepUntil([&] { return bed[kLobby].matchMaker->InRoom(); }));
    // The room keeps the name it was created with, although the player typed it in lower case.
    EXPECT_EQ(bed[kLobby].client().currentRoom()->name(), "Segredo");
}

TEST_F(LobbyOverRooms, TheBrowserListsOpenRoomsWithTheirStakeAndRefusesAStakeAboveTheBalance) {
    ASSERT_TRUE(connected);
    // Four different peers create the rooms, one each, so the four exist at the same time.
    Create("2000001", Options(0, LobbyRules::kNoStake, ""));
    Create("2000002", Options(300, LobbyRules::kBeans, ""), 1);
    Create("2000003", Options(0, LobbyRules::kNoStake, "x"), 2);
    Create("2000004", Options(0, LobbyRules::kNoStake, "", G::TrucoMode::PAULISTA_SUJO), 3);
    auto& view = *lobby.join;
    bed.With(kLobby, [&] {
        view.Show();
        // Called after Show, so these explicit choices replace whatever the opening panel took
        // from the config.
        view.Setup(G::TrucoMode::MINEIRO, G::GameMode::TROFEU, G::TeamMode::X1, 1);
    });
    bed.Step(2);
    // Keyed by the ID label, so the checks do not depend on the order of the rows.
    std::map<std::string, RoomListItem*> rowOf;
    for (auto* row : view.VisibleRows()) rowOf[row->_roomID->text()] = row;
    // The private room and the other variant's room have no row.
    ASSERT_EQ(rowOf.size(), 2u);
    ASSERT_TRUE(rowOf.contains("ID: 2000001") && rowOf.contains("ID: 2000002"));
    const auto& staked = *rowOf["ID: 2000002"];
    EXPECT_TRUE(staked.BetMainPanel->activeSelf());
    EXPECT_EQ(staked._betText->text(), "300 " + std::string(T::kBeans));
    EXPECT_FALSE(rowOf["ID: 2000001"]->BetMainPanel->activeSelf());

    // One bean short of the 300 asked, the closest balance that must still be refused.
    balances[LobbyRules::kBeans] = 299;
    bed.With(kLobby, [&] { staked._joinButton->Press(); });
    bed.Step(5);
    EXPECT_EQ(Toast(view), T::kNoBeans);
    // Neither in a room nor joining one: the refusal happened before a request was sent.
    EXPECT_FALSE(bed[kLobby].matchMaker->InRoom() || bed[kLobby].matchMaker->IsJoining());

    // With the filter off every variant of the mode is listed.
    bed.With(kLobby, [&] { view.OnToogleChanged(true); });
    bed.Step(2);
    // Rooms 2000001 and 2000002 plus the PAULISTA_SUJO room 2000004. The private 2000003 stays
    // hidden even with the filter off.
    EXPECT_EQ(view.VisibleRows().size(), 3u);
}

TEST_F(LobbyOverRooms, ThePanelsShowTheNoticeWhileTheLobbyIsOutOfReach) {
    ASSERT_TRUE(connected);
    bed.With(kLobby, [&] {
        lobby.create->OpenPanel(G::GameMode::TROFEU);
        bed[kLobby].connection->Disconnect();
    });
    // Waits for the connection to leave the lobby, then steps further so the change can reach the
    // panel.
    ASSERT_TRUE(bed.StepUntil([&] { return !bed[kLobby].connection->InLobby(); }));
    bed.Step(2);
    EXPECT_TRUE(lobby.create->noConnection.notice->activeSelf());
    EXPECT_FALSE(lobby.create->noConnection.content->activeSelf());
    // "VOLTAR" closes the panel.
    bed.With(kLobby, [&] { lobby.create->noConnection.back->Press(); });
    bed.Step(30);
    EXPECT_FALSE(lobby.create->shown());
}

TEST_F(LobbyOverRooms, TheCreatePanelMakesARoomUnderASevenDigitNameWithThePasswordOnlyWhenPrivate) {
    ASSERT_TRUE(connected);
    auto& view = *lobby.create;
    balances[LobbyRules::kCoins] = 2000;
    bed.With(kLobby, [&] { view.OpenPanel(G::GameMode::TROFEU); });
    bed.Step(2);
    ASSERT_EQ(view.roomID.size(), 7u);
    bed.With(kLobby, [&] {
        view.ChangeGameBet(LobbyRules::kCoins);
        // The balance is 2000, so the cut from 1500 to 1000 comes from a limit on the stake itself
        // and not from what the player owns.
        view.betInputField->setText("1500");
    });
    EXPECT_EQ(view.betInputField->text(), "1000");
    EXPECT_TRUE(view._createButton->interactable());
    // Here 300 is under that limit but over the balance of 200, so the create button is disabled.
    balances[LobbyRules::kCoins] = 200;
    Type(view.betInputField, "300");
    EXPECT_FALSE(view._createButton->interactable());
    balances[LobbyRules::kCoins] = 2000;
    // The minus sign is dropped and 5 remains, a stake the player can pay. This is also the stake
    // the room created below must carry.
    Type(view.betInputField, "-5");
    EXPECT_EQ(view.betInputField->text(), "5");
    EXPECT_TRUE(view._createButton->interactable());

    // The toggle off: a password typed earlier does not make the room private. The room is made on
    // the table chosen on the panel.
    bed.With(kLobby, [&] {
        view.ChangeGameLevel(G::GameLevel::BEACH);
        view.SetPrivate(true);
        view._passwordInput->setText("segredo");
        view.SetPrivate(false);
        view.CreateRoom();
    });
    // A copy, so the wait looks for the name used at creation even if the panel changes roomID
    // afterwards.
    const auto name = view.roomID;
    // Looks in another peer's cache, which shows that the server lists the room to other players.
    ASSERT_TRUE(bed.StepUntil([&] { return bed[0].matchMaker->RoomCache.contains(name); }));
    const auto& info = bed[0].matchMaker->RoomCache.at(name);
    EXPECT_FALSE(info.isPrivate);
    EXPECT_EQ(G::TrucoRoom::GetBetValue(info.customProperties), 5);
    EXPECT_EQ(G::TrucoRoom::GetBetType(info.customProperties), LobbyRules::kCoins);
    EXPECT_EQ(G::TrucoRoom::GetGameLevel(info.customProperties), G::GameLevel::BEACH);
}

}  // namespace
