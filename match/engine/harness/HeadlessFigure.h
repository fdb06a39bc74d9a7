#pragma once
#include <map>
#include <string>

#include "match/engine/ISeatFigure.h"

namespace Varnel::Games::harness {

// A figure without a body: it keeps the record, the name plate's timer segments with the burn
// rule of a human seat, and counts what it was asked to show.
class HeadlessFigure : public ISeatFigure {
  public:
    static constexpr int kMaxBar = 5;

    int Index() const override { return index_; }
    void SetIndex(int index) override { index_ = index; }
    void SetVisible(bool visible) override { visible_ = visible; }
    bool Visible() const { return visible_; }

    const UserData& Data() const override { return data_; }
    void Init(const UserData& data) override { data_ = data; }

    int BarCount() const override { return bar_; }
    void SetBarCount(int count) override { bar_ = count; }
    int MaxBar() const override { return kMaxBar; }
    // The seat's move began with a full time of `timer` seconds at game time `now`.
    void BeginTurn(double now, float timer);
    void EndTurn() override;
    void SetClock(const double* now) { now_ = now; }

    void SendStickerSignal(StickersSignal) override { ++signals; }
    void ShowBalloonText(const std::string&, float) override { ++balloons; }
    void ShowOkBalloon() override { ++okBalloons; }
    void PlayVoice(VoiceClip clip, int) override {
        ++voices;
        ++lines[clip];
    }

    int signals = 0;
    int balloons = 0;
    int okBalloons = 0;
    int voices = 0;
    std::map<VoiceClip, int> lines;

  private:
    int index_ = 0;
    bool visible_ = true;
    UserData data_;
    int bar_ = kMaxBar;
    const double* now_ = nullptr;
    double turnStart_ = -1;
    float turnTime_ = 0;
};

}  // namespace Varnel::Games::harness
