/*
 * Turns a coin amount into a stream of flying coins and raises b_GetLastCoin when the payout is
 * over; it doesn't touch the wallet. GetCoins works out the split, OnFrame launches the coins
 * through InitCoin, and each GuiCoin then runs its own states from appearing to landing. The last
 * coin calls GetLastCoins, which starts a short pause before the flag goes up. f_CoinTimeGenerate
 * times both the launches and that pause, and real or unscaled time is used throughout, so a
 * payout runs even with the time scale at 0.
 */
#include "game/screens/fly_coins.h"

#include "game/screens/level_result.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

void Pnl_FlyCoins::Describe(mv::ClassBuilder<Pnl_FlyCoins>& c) {
    c.Enum("en_WhereCoinToEnroll", &Pnl_FlyCoins::en_WhereCoinToEnroll,
           {{"COIN_TO_CASH", COIN_TO_CASH}, {"COIN_EARN_TO_CASH", COIN_EARN_TO_CASH}})
        .Field("m_3D_Coins", &Pnl_FlyCoins::m_3D_Coins)
        .Field("t_TransformTo", &Pnl_FlyCoins::t_TransformTo)
        .Field("t_Shift", &Pnl_FlyCoins::t_Shift)
        .Field("i_NumCoins", &Pnl_FlyCoins::i_NumCoins);
}

void Pnl_FlyCoins::GetCoins(int32_t iCoinsWallet) {
    b_GenerateCoins = true;
    i_CoinsWallet = iCoinsWallet;
    i_CoinsCounter = i_NumCoins;
    // The last coin carries the remainder of the integer division, so the parts add up to the
    // whole. 100 over 8 coins gives 12 each and 100 - 12 * 7 = 16 for the last; 5 over 8 gives 0
    // each and 5 for the last.
    i_CoinsCost = i_NumCoins != 0 ? iCoinsWallet / i_NumCoins : 0;
    i_LastCoinsCost = iCoinsWallet - i_CoinsCost * (i_NumCoins - 1);
    b_Wait = false;
    b_GetLastCoin = false;
}

void Pnl_FlyCoins::OnFrame() {
    const float now = world().RealTime();
    while (b_GenerateCoins && now > f_CoinTimeGenerate) {
        if (i_CoinsCounter <= 0) {
            b_GenerateCoins = false;
            // with no coins to fly no last coin can land, and the owning
            // panel would wait for the payout's end for ever
            if (i_NumCoins <= 0) {
                GetLastCoins();
            }
            break;
        }
        // Moving the timer past now also ends the loop, so at most one coin is launched per frame,
        // however long the frame took.
        f_CoinTimeGenerate = now + 0.05f;
        // A counter of 1 means this is the final coin, which carries the remainder and reports the
        // landing.
        if (i_CoinsCounter < 2) {
            InitCoin(i_LastCoinsCost, true);
        } else {
            InitCoin(i_CoinsCost, false);
        }
        --i_CoinsCounter;
    }
    // GetLastCoins pushed the timer 0.25 s ahead, so the flag rises only after that pause.
    if (b_Wait && now > f_CoinTimeGenerate) {
        b_Wait = false;
        b_GetLastCoin = true;
    }
}

void Pnl_FlyCoins::InitCoin(int32_t iCoinNum, bool bLastCoins) {
    if (m_3D_Coins == nullptr) {
        // no coin to fly: the last one still ends the payout
        if (bLastCoins) {
            GetLastCoins();
        }
        return;
    }
    // The coin is made a child of this object, which is how EndPayout finds the coins still in
    // flight.
    mv::GameObject* coin = world().Instantiate(*m_3D_Coins, &gameObject());
    const float x = mv::Rand().Range(-120.0f, 120.0f);
    const float y = mv::Rand().Range(-120.0f, 120.0f);
    coin->transform().SetLocalPosition({x, y, -50.0f});
    // The target is the sum of two local positions, used as a local position of the coin; a
    // missing transform adds nothing.
    mv::Vec3 target{};
    if (t_TransformTo != nullptr) {
        target += t_TransformTo->LocalPosition();
    }
    if (t_Shift != nullptr) {
        target += t_Shift->LocalPosition();
    }
    auto* flying = coin->GetComponent<GuiCoin>();
    // An object without GuiCoin could never report its landing, so the payout's end is started
    // here if it was the last one.
    if (flying == nullptr) {
        if (bLastCoins) {
            GetLastCoins();
        }
        world().Destroy(coin);
        return;
    }
    flying->SetCoinParam(&gameObject(), target, en_WhereCoinToEnroll == COIN_TO_CASH ? iCoinNum : 0,
                         en_WhereCoinToEnroll == COIN_EARN_TO_CASH ? iCoinNum : 0, bLastCoins);
}

void Pnl_FlyCoins::EndPayout() {
    // Launching, pausing and coins still in the air all count as running. When none applies,
    // b_GetLastCoin is left alone, so an idle emitter doesn't signal an end.
    bool running = b_GenerateCoins || b_Wait || i_CoinsCounter > 0;
    b_GenerateCoins = false;
    b_Wait = false;
    i_CoinsCounter = 0;
    for (GuiCoin* coin : gameObject().GetComponentsInChildren<GuiCoin>(true)) {
        world().Destroy(&coin->gameObject());
        running = true;
    }
    if (running) {
        b_GetLastCoin = true;
    }
}

void Pnl_FlyCoins::GetLastCoins() {
    f_CoinTimeGenerate = world().RealTime() + 0.25f;
    b_Wait = true;
}

void GuiCoin::Describe(mv::ClassBuilder<GuiCoin>& c) {
    c.Field("v_ScaleFrom", &GuiCoin::v_ScaleFrom).Field("v_ScaleTo", &GuiCoin::v_ScaleTo);
}

void GuiCoin::SetCoinParam(mv::GameObject* mCoinsEmiter, mv::Vec3 vEndPosition, int32_t iCashCoins,
                           int32_t iEarnCoins, bool bLastCoin) {
    m_CoinsEmiter = mCoinsEmiter;
    v_EndPosition = vEndPosition;
    i_CashCoins = iCashCoins;
    i_EarnCoins = iEarnCoins;
    b_LastCoin = bLastCoin;
    en_GuiCoinState = GUI_COIN_APPEAR;
}

void GuiCoin::OnStart() {
    // The random spot chosen in InitCoin becomes the start of the flight.
    v_StartPosition = transform().LocalPosition();
    v_CurentPosition = v_StartPosition;
    transform().SetLocalScale(v_CurentScale);
}

void GuiCoin::OnFrame() {
    const float dt = world().UnscaledDeltaTime();
    const float t = mv::Clamp01(f_LerpTime);
    switch (en_GuiCoinState) {
    case GUI_COIN_APPEAR:
        v_CurentScale = v_ScaleFrom + (v_ScaleTo - v_ScaleFrom) * t;
        // The rates set the lengths: growing takes about 0.1 s, the wait 0.35 s and the flight
        // about 0.67 s (1 / 1.5).
        f_LerpTime += dt * 10.0f;
        if (f_LerpTime > 1.0f) {
            f_LerpTime = 0.0f;
            en_GuiCoinState = GUI_COIN_WAIT;
        }
        break;
    case GUI_COIN_WAIT:
        f_LerpTime += dt;
        if (f_LerpTime > 0.35f) {
            f_LerpTime = 0.0f;
            en_GuiCoinState = GUI_COIN_FLY_AWAY;
        }
        break;
    case GUI_COIN_FLY_AWAY:
        v_CurentScale = v_ScaleTo + (v_ScaleFrom - v_ScaleTo) * t;
        v_CurentPosition = v_StartPosition + (v_EndPosition - v_StartPosition) * t;
        f_LerpTime += dt * 1.5f;
        if (f_LerpTime > 1.0f) {
            f_LerpTime = 1.0f;
            en_GuiCoinState = GUI_COIN_COMPLITE;
        }
        break;
    case GUI_COIN_COMPLITE:
        // The emitter can be destroyed while its coin is still flying, so it is checked before
        // use. The level-complete panel is told as well when it sits on the same object.
        if (b_LastCoin && m_CoinsEmiter != nullptr && !m_CoinsEmiter->IsDestroyed()) {
            if (auto* emitter = m_CoinsEmiter->GetComponent<Pnl_FlyCoins>()) {
                emitter->GetLastCoins();
            }
            if (auto* panel = m_CoinsEmiter->GetComponent<Pnl_LevelComplite>()) {
                panel->GetLastCoins();
            }
        }
        // Going idle first means another update before the object is gone wouldn't report the
        // landing twice.
        en_GuiCoinState = GUI_COIN_IDLE;
        world().Destroy(&gameObject());
        return;
    case GUI_COIN_IDLE: break;
    }
    transform().SetLocalScale(v_CurentScale);
    transform().SetLocalPosition(v_CurentPosition);
}
