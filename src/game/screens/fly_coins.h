// The flying-coin payout: an emitter clones a coin template every 0.05 s of
// game time; each coin pops up, waits and flies to the wallet counter. The
// owning panel polls b_GetLastCoin to learn that the payout has finished.
// Everything runs on unscaled time: a panel that paused the game (the shop
// in play) still gets its payout, and a payout never strands its panel.
#pragma once

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/core/template.h"

enum enum_WhereCoinToEnroll : int32_t { COIN_TO_CASH = 0, COIN_EARN_TO_CASH = 1 };

enum enum_GuiCoinState : int32_t {
    GUI_COIN_IDLE = 0,
    GUI_COIN_APPEAR = 1,
    GUI_COIN_WAIT = 2,
    GUI_COIN_FLY_AWAY = 3,
    GUI_COIN_COMPLITE = 4,
};

class Pnl_FlyCoins : public mv::Component {
public:
    enum_WhereCoinToEnroll en_WhereCoinToEnroll = COIN_TO_CASH;
    const mv::Template* m_3D_Coins = nullptr; // carries a GuiCoin
    mv::Transform* t_TransformTo = nullptr;   // where the coins fly (local position)
    mv::Transform* t_Shift = nullptr;         // added to the target
    bool b_GenerateCoins = false;
    int32_t i_NumCoins = 12; // coins per payout
    int32_t i_CoinsWallet = 0;
    float f_CoinTimeGenerate = 0.0f; // unscaled seconds of the next emission or of the wait's end
    int32_t i_CoinsCounter = 0;
    int32_t i_CoinsCost = 0;
    int32_t i_LastCoinsCost = 0;
    bool b_Wait = false;
    bool b_GetLastCoin = false; // the payout has finished; stays until the next GetCoins

    // Starts a payout of iCoinsWallet split over i_NumCoins coins, the
    // remainder on the last one. The first coin leaves on the next frame.
    void GetCoins(int32_t iCoinsWallet);
    // Emits one coin carrying iCoinNum.
    void InitCoin(int32_t iCoinNum, bool bLastCoins);
    // Called by the last coin on arrival: 0.25 s later the payout is done.
    void GetLastCoins();
    // Ends the payout at once: coins in the air are removed, none is left
    // to emit, and it counts as done. Hiding the panel calls it, so a
    // payout left behind never flies into the next one.
    void EndPayout();

    static void Describe(mv::ClassBuilder<Pnl_FlyCoins>& c);

protected:
    void OnFrame() override;
    void OnDisable() override { EndPayout(); }
};

class GuiCoin : public mv::Component {
public:
    mv::Vec3 v_StartPosition{};
    mv::Vec3 v_EndPosition{};
    mv::Vec3 v_CurentPosition{};
    mv::Vec3 v_ScaleFrom{0.0f, 0.0f, 0.0f};
    mv::Vec3 v_ScaleTo{1.0f, 1.0f, 1.0f};
    mv::Vec3 v_CurentScale{0.0f, 0.0f, 0.0f};
    float f_LerpTime = 0.0f;
    int32_t i_CashCoins = 0; // the amount it carries as wallet coins
    int32_t i_EarnCoins = 0; // or as earned coins
    enum_GuiCoinState en_GuiCoinState = GUI_COIN_IDLE;
    mv::GameObject* m_CoinsEmiter = nullptr;
    bool b_LastCoin = false;

    // Called by the emitter right after it cloned the coin; vEndPosition is
    // in the emitter's local space.
    void SetCoinParam(mv::GameObject* mCoinsEmiter, mv::Vec3 vEndPosition, int32_t iCashCoins,
                      int32_t iEarnCoins, bool bLastCoin);

    static void Describe(mv::ClassBuilder<GuiCoin>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};
