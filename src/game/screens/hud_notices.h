// The short notices over the game screen: kill notifications, reward
// numbers, the pop-up number, the spider that runs across the screen, and
// the countdown timers.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/ui/graphics.h"
#include "platform/ui/tween.h"

#include <string>
#include <vector>

// Labels used in turn, so a new notice never cuts off the one still playing.
// Each entry of the list is an object with a label and colour, scale and
// position tweens; each text is a localisation key.
class Pnl_KillNotify : public mv::Component {
public:
    std::vector<mv::GameObject*> m_KillNotifyList;
    std::vector<std::string> m_TextList; // by index: 1 is the wording for two at once
    int32_t i_RewardNum = 0;
    int32_t i_LastNotify = 0; // the label the next notice uses

    // Called by GameBarManager::SetKillNotify when a stake pins a second or
    // later monster; i_CurentText beyond the text list is ignored.
    void SeKillNotify(int32_t i_CurentText);
    static void Describe(mv::ClassBuilder<Pnl_KillNotify>& c);

protected:
    void OnStart() override { i_RewardNum = static_cast<int32_t>(m_KillNotifyList.size()); }
};

// The same rotation of labels for reward wordings.
class Pnl_RewardNumber : public mv::Component {
public:
    std::vector<mv::GameObject*> m_RewardNumList;
    std::vector<std::string> m_TextList;
    int32_t i_RewardNum = 0;
    int32_t i_LastReward = 0;

    void SeRewardNum(int32_t i_CurentText);
    static void Describe(mv::ClassBuilder<Pnl_RewardNumber>& c);

protected:
    void OnStart() override { i_RewardNum = static_cast<int32_t>(m_RewardNumList.size()); }
};

// "+100" popping up on a label with colour and scale tweens.
class Pnl_PopupNumber : public mv::Component {
public:
    mv::GameObject* m_ResultsNum = nullptr;

    void SetPopupNumber(int32_t i_Num);
    void ResetPopupNumber();
    void HidePopupNumber() {}
    static void Describe(mv::ClassBuilder<Pnl_PopupNumber>& c);
};

// A spider that crosses the screen through its centre in a random direction.
// The spider's editor position is where a run starts; it ends at the mirror
// point. A run lasts 2.5 s of game time.
class Pnl_SpiderPlane : public mv::Component {
public:
    mv::GameObject* m_Spider = nullptr;
    mv::Vec3 vSpiderStartPos{};
    mv::Vec3 vSpiderEndPos{};
    mv::Vec3 vSpiderCurentPos{};
    float fSpiderTime = 0.0f; // progress of the run, 0 to 1
    bool bSpiderRun = false;

    // Called through GameBarManager::SpiderLaunch when a horror sound plays;
    // a launch during a run starts it again.
    void SpiderLaunch();
    static void Describe(mv::ClassBuilder<Pnl_SpiderPlane>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

// One countdown display.
class Pnl_ExplosiveTimer : public mv::Component {
public:
    mv::Label* sCurentTime = nullptr;
    mv::TweenColor* m_TweenColor = nullptr;
    bool b_TimerBusy = false;
    int32_t i_TimerId = 0;

    // Copies the placement's world position and rotation; scale 6.
    void SetPosition(const mv::Transform& placement);
    // true: the warning colour plays; false: stopped, the label white.
    void SetTweener(bool b_TweenColor);
    // i_Time in hundredths of a second: "12:34" for 1234.
    void SetTime(int32_t i_Time);
    static void Describe(mv::ClassBuilder<Pnl_ExplosiveTimer>& c);
};

// A pool of countdown displays handed out by index.
class Pnl_TimerList : public mv::Component {
public:
    std::vector<mv::GameObject*> m_Timer;

    // The index of the first free timer, now busy; -1 when every timer is busy.
    int32_t GetTimer();
    void SetTime(int32_t iTimeId, int32_t i_Time);
    void ShowTimer(int32_t i_TimeId, bool b_Show);
    void ResetTimerList();
    void StartCount(int32_t iTimeId);
    static void Describe(mv::ClassBuilder<Pnl_TimerList>& c);

private:
    Pnl_ExplosiveTimer* At(int32_t id) const;
};
