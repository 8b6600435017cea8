/*
 * Plays short notices: rotating text popups, a plus-number, a spider crossing its plane and a pool
 * of timer labels. The popups reuse existing labels and restart their tweens, and kill and reward
 * notices share ShowInTurn with a rotation position each. The spider needs OnStart to store its
 * path before SpiderLaunch starts the move that OnFrame carries out. Timers are addressed by
 * index: GetTimer reserves one, the other calls take that index, and ResetTimerList frees them
 * all.
 */
#include "game/screens/hud_notices.h"

#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

#include <cstdio>

namespace {

void RestartIf(mv::Tween* tween) {
    if (tween != nullptr) {
        tween->Restart();
    }
}

// Shows text i on the next label of the rotation and moves the rotation on.
void ShowInTurn(const std::vector<mv::GameObject*>& labels, const std::vector<std::string>& texts,
                int32_t i, int32_t& next) {
    // A bad text index leaves the rotation where it was. Rejecting an empty label list also keeps
    // the modulo at the end from dividing by zero.
    if (labels.empty() || i < 0 || static_cast<size_t>(i) >= texts.size()) {
        return;
    }
    // A stored position outside the list, for example after the list became shorter, starts again
    // at the first label.
    if (next < 0 || static_cast<size_t>(next) >= labels.size()) {
        next = 0;
    }
    if (mv::GameObject* o = labels[static_cast<size_t>(next)]) {
        if (auto* label = o->GetComponent<mv::Label>()) {
            // Made transparent before the text changes, so the label's visibility is left to the
            // colour tween restarted below.
            label->SetAlpha(0.0f);
            label->SetKey(texts[static_cast<size_t>(i)]);
        }
        RestartIf(o->GetComponent<mv::TweenColor>());
        RestartIf(o->GetComponent<mv::TweenScale>());
        RestartIf(o->GetComponent<mv::TweenPosition>());
    }
    // Three labels are used in the order 0, 1, 2, 0, so a new notice leaves the previous one on
    // its own label. An unset entry still uses up its turn.
    next = (next + 1) % static_cast<int32_t>(labels.size());
}

} // namespace

void Pnl_KillNotify::Describe(mv::ClassBuilder<Pnl_KillNotify>& c) {
    c.Field("m_KillNotifyList", &Pnl_KillNotify::m_KillNotifyList)
        .Field("m_TextList", &Pnl_KillNotify::m_TextList);
}
void Pnl_KillNotify::SeKillNotify(int32_t i_CurentText) {
    ShowInTurn(m_KillNotifyList, m_TextList, i_CurentText, i_LastNotify);
}

void Pnl_RewardNumber::Describe(mv::ClassBuilder<Pnl_RewardNumber>& c) {
    c.Field("m_RewardNumList", &Pnl_RewardNumber::m_RewardNumList)
        .Field("m_TextList", &Pnl_RewardNumber::m_TextList);
}
void Pnl_RewardNumber::SeRewardNum(int32_t i_CurentText) {
    ShowInTurn(m_RewardNumList, m_TextList, i_CurentText, i_LastReward);
}

void Pnl_PopupNumber::Describe(mv::ClassBuilder<Pnl_PopupNumber>& c) {
    c.Field("m_ResultsNum", &Pnl_PopupNumber::m_ResultsNum);
}
void Pnl_PopupNumber::SetPopupNumber(int32_t i_Num) {
    if (m_ResultsNum == nullptr) {
        return;
    }
    if (auto* label = m_ResultsNum->GetComponent<mv::Label>()) {
        // The plus sign is fixed, so the number should be zero or more: 25 reads "+25".
        label->SetText("+" + std::to_string(i_Num));
    }
    RestartIf(m_ResultsNum->GetComponent<mv::TweenColor>());
    RestartIf(m_ResultsNum->GetComponent<mv::TweenScale>());
}
void Pnl_PopupNumber::ResetPopupNumber() {
    if (m_ResultsNum != nullptr) {
        if (auto* label = m_ResultsNum->GetComponent<mv::Label>()) {
            label->SetColor(mv::Color{1.0f, 1.0f, 1.0f, 0.0f});
        }
    }
    SetPopupNumber(100);
}

void Pnl_SpiderPlane::Describe(mv::ClassBuilder<Pnl_SpiderPlane>& c) {
    c.Field("m_Spider", &Pnl_SpiderPlane::m_Spider);
}
void Pnl_SpiderPlane::OnStart() {
    if (m_Spider == nullptr) {
        return;
    }
    // The end point is the start mirrored through the local origin: (300, 40, 0) runs to (-300,
    // -40, 0), a straight line through the centre.
    vSpiderStartPos = m_Spider->transform().LocalPosition();
    vSpiderEndPos = -vSpiderStartPos;
    m_Spider->SetActive(false);
}
void Pnl_SpiderPlane::SpiderLaunch() {
    if (m_Spider == nullptr) {
        return;
    }
    m_Spider->transform().SetLocalPosition(vSpiderStartPos);
    m_Spider->SetActive(true);
    vSpiderCurentPos = vSpiderStartPos;
    // Turns this object, not the spider. The stored local path stays the same, and a spider placed
    // under this object crosses at a random angle each time.
    transform().SetLocalEulerAngles({0.0f, 0.0f, mv::Rand().Range(0.0f, 360.0f)});
    fSpiderTime = 0.0f;
    bSpiderRun = true;
}
void Pnl_SpiderPlane::OnFrame() {
    if (!bSpiderRun || m_Spider == nullptr) {
        return;
    }
    // Progress grows by 0.4 per second, so a crossing takes 2.5 seconds.
    fSpiderTime += world().DeltaTime() * 0.4f;
    if (fSpiderTime > 1.0f) {
        // Cutting progress to 1 makes the final write below land on the end point, although the
        // spider is already hidden by then.
        fSpiderTime = 1.0f;
        bSpiderRun = false;
        m_Spider->SetActive(false);
    }
    const float t = mv::Clamp01(fSpiderTime);
    vSpiderCurentPos = vSpiderStartPos + (vSpiderEndPos - vSpiderStartPos) * t;
    m_Spider->transform().SetLocalPosition(vSpiderCurentPos);
}

void Pnl_ExplosiveTimer::Describe(mv::ClassBuilder<Pnl_ExplosiveTimer>& c) {
    c.Field("sCurentTime", &Pnl_ExplosiveTimer::sCurentTime)
        .Field("m_TweenColor", &Pnl_ExplosiveTimer::m_TweenColor);
}
// Takes position and rotation from placement but ignores its scale; the local scale is set to 6 on
// each axis.
void Pnl_ExplosiveTimer::SetPosition(const mv::Transform& placement) {
    transform().SetPositionAndRotation(placement.Position(), placement.Rotation());
    transform().SetLocalScale({6.0f, 6.0f, 6.0f});
}
void Pnl_ExplosiveTimer::SetTweener(bool b_TweenColor) {
    if (m_TweenColor == nullptr) {
        return;
    }
    if (b_TweenColor) {
        m_TweenColor->SetEnabled(true);
        return;
    }
    // Disabling the tween can leave the label at a colour partway through, so it is then set to
    // opaque white.
    m_TweenColor->SetEnabled(false);
    if (sCurentTime != nullptr) {
        sCurentTime->SetColor(mv::Color{1.0f, 1.0f, 1.0f, 1.0f});
    }
}
void Pnl_ExplosiveTimer::SetTime(int32_t i_Time) {
    if (sCurentTime == nullptr) {
        return;
    }
    // hundredths after the colon, always two digits; a negative time shows as 0
    const int32_t t = i_Time < 0 ? 0 : i_Time;
    // Room to spare: the largest int32_t gives "21474836:47", eleven characters and the
    // terminator.
    char text[24];
    // 1234 becomes "12:34" and 605 becomes "6:05".
    std::snprintf(text, sizeof text, "%d:%02d", t / 100, t % 100);
    sCurentTime->SetText(text);
}

void Pnl_TimerList::Describe(mv::ClassBuilder<Pnl_TimerList>& c) {
    c.Field("m_Timer", &Pnl_TimerList::m_Timer);
}
// The one check on timer ids: a negative or too large id, an unset entry or an object without the
// component all give null. The -1 from a failed GetTimer can therefore be passed to the other
// methods and does nothing.
Pnl_ExplosiveTimer* Pnl_TimerList::At(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_Timer.size() ||
        m_Timer[static_cast<size_t>(id)] == nullptr) {
        return nullptr;
    }
    return m_Timer[static_cast<size_t>(id)]->GetComponent<Pnl_ExplosiveTimer>();
}
// Reserves the free timer with the lowest index, or returns -1 when none is free. It doesn't show
// the timer; that is left to ShowTimer.
int32_t Pnl_TimerList::GetTimer() {
    for (size_t i = 0; i < m_Timer.size(); ++i) {
        Pnl_ExplosiveTimer* t = At(static_cast<int32_t>(i));
        if (t != nullptr && !t->b_TimerBusy) {
            t->b_TimerBusy = true;
            t->i_TimerId = static_cast<int32_t>(i);
            return t->i_TimerId;
        }
    }
    return -1;
}
void Pnl_TimerList::SetTime(int32_t iTimeId, int32_t i_Time) {
    if (Pnl_ExplosiveTimer* t = At(iTimeId)) {
        t->SetTime(i_Time);
    }
}
void Pnl_TimerList::ShowTimer(int32_t i_TimeId, bool b_Show) {
    // A non-null result also proves that the index is in range and the entry is set, so the direct
    // access below needs no further test.
    if (At(i_TimeId) != nullptr) {
        m_Timer[static_cast<size_t>(i_TimeId)]->SetActive(b_Show);
    }
}
// Hides and frees every timer and turns its colour tween back on. Ids handed out earlier must be
// dropped, as GetTimer may give them to someone else.
void Pnl_TimerList::ResetTimerList() {
    for (size_t i = 0; i < m_Timer.size(); ++i) {
        if (Pnl_ExplosiveTimer* t = At(static_cast<int32_t>(i))) {
            m_Timer[i]->SetActive(false);
            t->b_TimerBusy = false;
            t->SetTweener(true);
        }
    }
}
// Only stops the colour tween and whitens the label. No time is counted here; the displayed value
// changes through SetTime.
void Pnl_TimerList::StartCount(int32_t iTimeId) {
    if (Pnl_ExplosiveTimer* t = At(iTimeId)) {
        t->SetTweener(false);
    }
}
