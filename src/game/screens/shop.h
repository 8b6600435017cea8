// The weapon shop: weapon slots on pages that slide sideways, each slot with
// its lock and selection marks drawn from the profile's gun flags
// (iGunOpenState) and selected gun (i_CurentGun, the stake's look in play).
// The player pages, selects any unlocked weapon, watches an ad for coins,
// and starts the weapon lottery (lottery.h). Opening pauses the game
// (during play game time too); closing saves and resumes.
#pragma once

#include "game/rewarded/reward_exchange.h"
#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <vector>

class Pnl_FlyCoins;
class Pnl_Lottery;
class Pnl_ShopSelectSlot;
class Pnl_ShopWeaponList;

// The shop's start button: unless input is frozen (a result panel), opens the shop.
class Pnl_OpenShop : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OpenShop>& /*c*/) {}
};

class Pnl_Shop : public mv::Component {
public:
    Pnl_ShopWeaponList* m_ShopWeaponList = nullptr;
    Pnl_Lottery* m_Lottery = nullptr;
    int32_t i_OpenSlotCost = 200; // one lottery, in coins
    int32_t i_RewardCoins = 150;  // coins for an ad; kept below the lottery's price
    Pnl_FlyCoins* m_FlyCoins = nullptr;

    void LoteryStart(int32_t iCurentPanel);
    // The coins an ad gives: i_RewardCoins, below i_OpenSlotCost.
    int32_t AdCoins() const;
    // A confirmed ad: flies AdCoins into the wallet (added when they land).
    void PayAdCoins();

    static void Describe(mv::ClassBuilder<Pnl_Shop>& c);
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    int32_t paying_ = 0; // ad coins in flight
};

struct ItemSlost {
    Pnl_ShopSelectSlot* m_ShopSlot = nullptr;
    int32_t i_PanelId = 0;
};

class Pnl_ShopWeaponList : public mv::Component {
public:
    // Content: every slot, page by page; slot k stands for gun k.
    std::vector<Pnl_ShopSelectSlot*> m_Slots;
    std::vector<ItemSlost> m_ItemSlostList; // built from m_Slots and their pages
    int32_t i_NumItemsInPanel = 6;
    std::vector<mv::GameObject*> m_PanelList; // the pages, each with a Pnl_WeaponPanel
    int32_t i_SelectInGunManager = 0;
    int32_t i_WeaponListLength = 0; // leading slots the lottery considers; 0: all
    int32_t iCurentSelectPanel = 0;
    int32_t i_FullCounter = 0;

    // Locks and selection from the profile; every slot redrawn.
    void RebuildWeaponList();
    // The lottery won gun iSlot: unlocked, saved, every lock redrawn.
    void OpenCurentSlot(int32_t iSlot);
    void CheackAllOpenSlot() { i_FullCounter = 0; }
    void ShowPanel(int32_t iPanelId, float fTime);
    void SwitchPanel(bool b_SwitchLeft);
    // Selects an unlocked gun: marks redrawn, i_CurentGun saved.
    void SelectAndSetItems(int32_t iItemsId);
    // The page the lottery draws on: the shown page when it holds a locked
    // slot, else the page of the first locked slot; -1 when none is locked.
    int32_t GetPanelToLotery() const;
    bool SlotLocked(int32_t i) const;

    static void Describe(mv::ClassBuilder<Pnl_ShopWeaponList>& c);

protected:
    void OnCreate() override;
};

class Pnl_ShopSelectSlot : public mv::WidgetBehaviour {
public:
    mv::GameObject* m_ItemIcon = nullptr;
    mv::GameObject* m_Item_Locked = nullptr;
    mv::GameObject* m_Item_Active = nullptr;
    mv::GameObject* m_Item_In_Active = nullptr;
    bool b_ItemLock = true;
    bool b_ItemSelect = false;
    int32_t i_ItemIdInGunManager = -1;

    void OnClick() override;
    void ItemUnLock() {
        b_ItemLock = false;
        RebuildSelectSlot();
    }
    void ItemLock() {
        b_ItemLock = true;
        RebuildSelectSlot();
    }
    void ItemSelect(bool b_Select) {
        b_ItemSelect = b_Select;
        RebuildSelectSlot();
    }
    void ItemSetId(int32_t i_IdGM) {
        i_ItemIdInGunManager = i_IdGM;
        RebuildSelectSlot();
    }
    bool GetItemLockState() const { return b_ItemLock; }
    void RebuildSelectSlot();
    static void Describe(mv::ClassBuilder<Pnl_ShopSelectSlot>& c);
};

// One page; slides on unscaled time so a paused game still pages.
class Pnl_WeaponPanel : public mv::Component {
public:
    int32_t i_PanelId = 0;
    int32_t i_SelectId = 0;
    mv::GameObject* m_SelectPanel = nullptr; // the highlight of the shown page
    bool b_Move = false;
    mv::Vec3 v_StartPosition{};
    mv::Vec3 v_CurentPosition{};
    mv::Vec3 v_NextPosition{};
    float f_DeltaTime = 0.0f;
    float f_PageWidth = 800.0f; // units between pages

    void PanelMove(int32_t iSelecyPanel, float StartTime);
    static void Describe(mv::ClassBuilder<Pnl_WeaponPanel>& c);

protected:
    void OnFrame() override;

private:
    void Step();
};

class Pnl_WeaponListSwitch : public mv::WidgetBehaviour {
public:
    bool b_SwitchLeft = false;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_WeaponListSwitch>& c);
};

class Pnl_ShopRewardAds : public mv::WidgetBehaviour {
public:
    mv::Label* s_CoinReward = nullptr;
    int32_t i_CoinReward = 0;
    bool b_ReadyForWait = false;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_ShopRewardAds>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};

class Pnl_ShopClosed : public mv::WidgetBehaviour {
public:
    mv::GameObject* OpenPanel = nullptr;
    mv::GameObject* ClosePanel_1 = nullptr;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_ShopClosed>& c);
};

// The badge on the shop button: shown while the balance buys a lottery.
class Pnl_MarketNotification : public mv::Component {
public:
    mv::Sprite* m_Sprite = nullptr;
    int32_t i_OpenNotificationCost = 200;
    int32_t i_CurentCashCoins = -1;
    void SetSprite();
    static void Describe(mv::ClassBuilder<Pnl_MarketNotification>& c);

protected:
    void OnFrame() override;
};

// Unit buttons unlocked by the profile's i_RecordHeight.
class Pnl_Market : public mv::Component {
public:
    std::vector<mv::GameObject*> m_CarUnitList; // the unit buttons, in order
    void SetCarUnitList();
    static void Describe(mv::ClassBuilder<Pnl_Market>& c);

protected:
    void OnEnable() override { SetCarUnitList(); }
};
