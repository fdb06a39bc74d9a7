/*
 * Declares the record of match settings, whose fields share their names with the enum types they
 * hold. A record is built from defaults, from values or from JSON, and gets its writer separately
 * through Attach. From then on the setters change the field and pass it to the link.
 */
#pragma once

#include "playerdata/records/RecordEnums.h"
#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// The last chosen match settings (User/MainConfig).
class MainConfig {
  public:
    ::TrucoMode TrucoMode{};
    ::GameMode GameMode{};
    ::TeamMode TeamMode{};
    ::GameRounds GameRounds{};
    ::GameLevel GameLevel{};
    ::LevelSelected LevelSelected{};

    MainConfig() = default;
    // Takes the values in field order; FromJson relies on this order.
    MainConfig(::TrucoMode truco, ::GameMode game, ::TeamMode team, ::GameRounds rounds, ::GameLevel level,
               ::LevelSelected selected)
        : TrucoMode(truco),
          GameMode(game),
          TeamMode(team),
          GameRounds(rounds),
          GameLevel(level),
          LevelSelected(selected) {}

    // Game mode first and team mode last, unlike the fields.
    void SetModes(::GameMode _gameMode, ::TrucoMode _trucoMode, ::GameRounds _gameRounds,
                  ::TeamMode _teamMode);
    void SetGameLevel(::GameLevel value);
    void SetLevelSelected(::LevelSelected value);

    Json ToJson() const;
    static MainConfig FromJson(const Json& node, bool& damaged);
    // The constructors and FromJson set no writer, so a freshly loaded record needs this call
    // before its changes can be sent.
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    RecordLink link_;
};
