// The chest room: nine locked chests, each opened with one of the player's
// keys (GameParameter.i_Key). A chest holds coins or, sometimes, the weapon
// on offer. With the keys gone an ad offers iKeyReward more; leaving flies
// the coins found into the wallet (added once, when they land), saves the
// keys and returns to the level-complete panel. The panel manager deals a
// new room each time it opens the room (SetChestRoom); reopening the room
// after the no-internet notice shows the same one.
#pragma once

#include "game/rewarded/reward_exchange.h"
#include "platform/core/class_info.h"
#include "platform/ui/graphics.h"
#include "platform/ui/widget.h"

#include <vector>

class Pnl_FlyCoins;
class Pnl_Chest;

enum enum_ChestContent : int32_t { COINS = 0, GUN = 1 };

class Pnl_ChestRoom : public mv::Component {
public:
    mv::GameObject* m_MainPrizeField = nullptr; // the weapon on offer
    mv::GameObject* m_MainPrize = nullptr;      // its picture
    mv::GameObject* m_Key = nullptr;            // shown while keys and chests remain
    mv::GameObject* m_Reward = nullptr;         // the extra-keys ad button
    mv::GameObject* m_NoThanks = nullptr;       // declines the offer
    mv::GameObject* m_Back = nullptr;           // leaves once every chest is open
    mv::Label* s_KeysLeft = nullptr;            // "x3": the keys the player holds
    int32_t i_RewardKeysNum = 3;
    int32_t i_AllCheastNum = 9; // chests still locked in this visit
    std::vector<int32_t> iCoinsInChests;
    int32_t i_FreeWeapon = -1; // the gun on offer, 0 to 31; negative: none
    std::vector<Pnl_Chest*> m_ChestsList;
    bool b_CheastRoomEmpty = false;
    bool b_WeaponInChest = false;
    bool b_Rewarded = false;
    bool b_WaitComplite = false; // the payout is flying
    Pnl_FlyCoins* m_FlyCoins = nullptr;
    int32_t i_ChestRoomWallet = 0; // coins found in this visit
    int32_t i_OfferedWeapon = -1;  // the gun offered in this visit, -1 none

    // A new visit: nine locked chests of drawn coins, maybe the weapon.
    void DealChestRoom();
    // Maybe puts the weapon into a locked chest (the odds grow as chests open).
    void RebuildChestRoom();
    // Leaving: flies the coins found, or completes at once when none.
    void GetChestRoomReward();
    // The coins have landed: into the wallet, keys saved, back to the win panel.
    void CompliteChestRoom();
    // A chest was opened with a key (the chest calls it).
    void ChestOpened(const Pnl_Chest& chest);
    // A confirmed extra-keys ad: iKeyReward keys, and another chance for the weapon.
    void GrantKeys(int32_t keys);

    static void Describe(mv::ClassBuilder<Pnl_ChestRoom>& c);
    static bool Trace(mv::World& world, mv::TraceBlock& block);

protected:
    void OnFrame() override;

private:
    int32_t LockedChests() const;
};

class Pnl_Chest : public mv::WidgetBehaviour {
public:
    mv::GameObject* m_Chest_Locked = nullptr;
    mv::GameObject* m_Chest_UnLocked = nullptr;
    mv::GameObject* m_ItemMainPrize = nullptr; // the weapon inside
    mv::GameObject* m_Coin = nullptr;          // the coin amount inside, with a label
    bool b_ChestLock = true;
    Pnl_ChestRoom* m_ChestRoom = nullptr;
    int32_t iChestContentNum = 0; // the coins, or the gun
    enum_ChestContent en_ChestContent = COINS;

    // Finds the room, draws the coins from the room's list, locks.
    void InitChest();
    void OnClick() override;
    void ChestLock();
    void ChestUnLock();
    bool GetChestLockState() const { return b_ChestLock; }
    void ChestSetContent(enum_ChestContent en_SetChestContent, int32_t i_ItemId);
    static void Describe(mv::ClassBuilder<Pnl_Chest>& c);
};

class Pnl_ChestRoomReward : public mv::WidgetBehaviour {
public:
    int32_t iKeyReward = 3; // keys a confirmed ad gives
    bool b_ReadyForWait = false;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_ChestRoomReward>& c);

protected:
    void OnFrame() override;
};

// The decline and leave buttons.
class Pnl_ChestRoomClose : public mv::WidgetBehaviour {
public:
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_ChestRoomClose>& /*c*/) {}
};

// On the level-complete panel: shown while the player holds enough keys.
class Pnl_OpenChestRoom : public mv::WidgetBehaviour {
public:
    int32_t i_KeysNeeded = 3;
    void OnClick() override;
    static void Describe(mv::ClassBuilder<Pnl_OpenChestRoom>& c);
};
