/*
 * Tells the engine which component classes the game has, pairing each C++ type with the text name
 * that content files use for it. The single function first writes the level session's hooks, which
 * are shared state outside the registry, and then fills the registry it was given with classes,
 * static resets and trace sources. Resets and trace sources are handed over as function addresses
 * and are not called here. The classes are grouped by the part of the game they serve, with each
 * group's static resets beside them.
 */
#include "game/register.h"

#include "game/ads/ads_consent.h"
#include "game/ads/ads_feature.h"
#include "game/ads/ads_handler.h"
#include "game/analytics/analytics.h"
#include "game/analytics/analytics_handler.h"
#include "game/analytics/check_wifi.h"
#include "game/analytics/consent.h"
#include "game/audio/level_music.h"
#include "game/audio/sound_manager.h"
#include "game/devtools/level_cheat.h"
#include "game/enemies/children.h"
#include "game/enemies/ghost_doll.h"
#include "game/enemies/npc_navmesh.h"
#include "game/enemies/npc_parts.h"
#include "game/enemies/ragdoll.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/flow/preloader.h"
#include "game/level/game_parameter.h"
#include "game/level/session.h"
#include "game/player/camera_rig.h"
#include "game/player/player_navmesh.h"
#include "game/player/stake.h"
#include "game/player/waypoint.h"
#include "game/profile/profile.h"
#include "game/props/ambient.h"
#include "game/props/breakables.h"
#include "game/props/destroyable.h"
#include "game/props/interaction.h"
#include "game/props/light_flicker.h"
#include "game/props/trigger_zones.h"
#include "game/rewarded/reward_exchange.h"
#include "game/screens/back_key.h"
#include "game/screens/chest_room.h"
#include "game/screens/consent_prompt.h"
#include "game/screens/daily_bonus.h"
#include "game/screens/fly_coins.h"
#include "game/screens/game_bar_manager.h"
#include "game/screens/hud_counters.h"
#include "game/screens/hud_notices.h"
#include "game/screens/level_result.h"
#include "game/screens/lottery.h"
#include "game/screens/options.h"
#include "game/screens/shop.h"
#include "game/screens/small_panels.h"
#include "game/screens/touch_controls.h"
#include "game/screens/wallet.h"
#include "platform/core/class_info.h"

void RegisterGameClasses(mv::ComponentRegistry& registry) {
    // the level session's hooks: each answers through its class's instance,
    // so none outlives what it reaches
    level::Hooks& hooks = level::Registered();
    // hooks refers to the object level::Registered() returns, so these four calls and the
    // assignment below change the session's own hooks. Made into a copy, it would be dropped at
    // the end of this function and the session would never see them.
    LevelHandler::RegisterLevelHooks(hooks);
    Player_NavMesh::RegisterLevelHooks(hooks);
    Stake::RegisterLevelHooks(hooks);
    GameBarManager::RegisterLevelHooks(hooks);
    // This hook leads to a free function and not to a class's instance, so it is set here
    // directly. The lambda captures nothing, so it holds no pointer that could go stale before the
    // hook is called.
    hooks.board_reported = [] { analytics::ReportPinToTarget(); };
    // Each subsystem adds its families here as it lands.
    registry.AddStaticReset(&ProFile::ResetStatics);

    // The type and the string are two separate statements of the same name. The compiler checks
    // the type, but nothing here compares it with the string, so a mistyped string still builds
    // and shows up only when content asks for the class. Renaming a class in C++ therefore means
    // either keeping its old string or changing the content with it.
    registry.Register<GameParameter>("GameParameter");
    // The camera rig's classes are registered by a function of their own, so look there for a
    // camera class that is not in this list.
    RegisterCameraRigClasses(registry);
    // analytics and connectivity, kept from the first scene on
    registry.Register<AnalyticsHandler>("AnalyticsHandler");
    registry.Register<AnalyticsHitTracker>("AnalyticsHitTracker");
    registry.Register<CheckWiFi>("CheckWiFi");
    registry.Register<Pnl_AnalyticsConsent>("Pnl_AnalyticsConsent");
    registry.Register<GamePreloader>("GamePreloader");
    // LevelHandler, GameBarManager, Player_NavMesh and Stake each take part three times in this
    // function: with hooks at the top, as a class in the list, and as a trace source at the end.
    // Removing one of them means removing all three lines.
    registry.Register<LevelHandler>("LevelHandler");
    registry.Register<PlayGroundHandler>("PlayGroundHandler");
    registry.Register<PlayGround>("PlayGround");
    // DontDestroy and DontDestroyOnLoadThis are two types with two names, and content may hold
    // either, so one line cannot stand in for the other.
    registry.Register<DontDestroy>("DontDestroy");
    registry.Register<DontDestroyOnLoadThis>("DontDestroyOnLoadThis");
    registry.Register<GameBarManager>("GameBarManager");
    registry.Register<Pnl_Tap>("Pnl_Tap");
    registry.Register<Pnl_TapToPlay>("Pnl_TapToPlay");
    registry.Register<Pnl_StartPlay>("Pnl_StartPlay");
    registry.Register<Pnl_JoyStick>("Pnl_JoyStick");
    registry.Register<MouseTarget>("MouseTarget");
    registry.Register<Waypoint_Node>("Waypoint_Node");
    registry.Register<Waypoint_Union>("Waypoint_Union");
    registry.Register<Dev_LevelCheat>("Dev_LevelCheat");

    // the combat loop: player, stakes, monsters, ragdolls, props they hit
    registry.Register<SoundManager>("SoundManager");
    registry.Register<SetMenuSoundVolume>("SetMenuSoundVolume");
    registry.Register<LevelMusic>("LevelMusic");
    registry.Register<LightFlickerEffect>("LightFlickerEffect");
    registry.Register<Player_NavMesh>("Player_NavMesh");
    registry.Register<StakeThrower>("StakeThrower");
    registry.Register<Stake>("Stake");
    // The spelling with one g is the registered name. Correcting the string here alone would leave
    // content that uses it asking for a name the registry does not have.
    registry.Register<StakeImpactTriger>("StakeImpactTriger");
    registry.Register<Npc_NavMesh>("Npc_NavMesh");
    registry.Register<Npc_BodyParts>("Npc_BodyParts");
    registry.Register<AnimationHandler>("AnimationHandler");
    registry.Register<NpcSoundHandler>("NpcSoundHandler");
    registry.Register<RagdollHandler>("RagdollHandler");
    registry.Register<RagdollHider>("RagdollHider");
    registry.Register<Interaction>("Interaction");
    // what breaks and what is picked up; the small effects and trigger zones
    registry.AddStaticReset(&PropsTally::ResetStatics);
    registry.Register<ChildrenTrap>("ChildrenTrap");
    registry.Register<Npc_Children>("Npc_Children");
    // A tally kept in statics outlives the world that filled it, which is why it needs a reset;
    // PropsTally above, for one, counts fired trigger zones that way. Both tallies come back at
    // the end of the function as the trace sources "props" and "scares".
    registry.AddStaticReset(&ScaresTally::ResetStatics);
    registry.Register<ClownGhost>("ClownGhost");
    registry.Register<CrazyDoll>("CrazyDoll");
    registry.Register<SelfDestroyable>("SelfDestroyable");
    registry.Register<DebrisHide>("DebrisHide");
    registry.Register<Loot>("Loot");
    registry.Register<PropsStartScale>("PropsStartScale");
    registry.Register<Scaler>("Scaler");
    registry.Register<ScaleEffect>("ScaleEffect");
    registry.Register<RotateXYZ>("RotateXYZ");
    registry.Register<AnimatedUVs>("AnimatedUVs");
    registry.Register<WaterFall>("WaterFall");
    registry.Register<LightFade_In>("LightFade_In");
    // The lower-case prefix belongs to the name, in the type and in the string alike.
    registry.Register<ef_LightFlash>("ef_LightFlash");
    registry.Register<ParticleList>("ParticleList");
    registry.Register<DestroyEffect>("DestroyEffect");
    registry.Register<RandomDecal>("RandomDecal");
    registry.Register<HideMaterial>("HideMaterial");
    // The four concrete zones are registered but their base, TriggerZone, is not. The base has no
    // Describe of its own; its two fields reach the builder through each zone's Describe, so a new
    // kind of zone needs both that call and a line here.
    registry.Register<TriggerAudio>("TriggerAudio");
    registry.Register<TriggerInstantiate>("TriggerInstantiate");
    registry.Register<TriggerAnimation>("TriggerAnimation");
    registry.Register<RealTimePostProcessing>("RealTimePostProcessing");

    // advertising: the ad front
    registry.Register<AdsHandler>("AdsHandler");
    registry.Register<Pnl_AdsConsent>("Pnl_AdsConsent");
    // Pnl_BackKey looks for this panel in the world on each press of the back key and does nothing
    // else while it finds one.
    registry.Register<Pnl_ConsentPrompt>("Pnl_ConsentPrompt");
    // the second ad layer: built, placed in no shipped scene
    registry.Register<AdsFeature>("AdsFeature");
    registry.Register<InterstitialLogic>("InterstitialLogic");
    registry.Register<RewardedLogic>("RewardedLogic");
    registry.Register<BannerLogic>("BannerLogic");
    // A different class from SelfDestroyable above; content that swaps the two names gets the
    // other component.
    registry.Register<Destroyable>("Destroyable");

    // the in-level screen and the result screens
    registry.AddStaticReset(&rewarded::ResetStatics);
    // The reset added just above sets RewardedAdFront::instace and ConnectivityCheck::instace to
    // null. Without it those slots could still point at objects of a world that is gone, and the
    // reward buttons would call through them.
    registry.Register<Pnl_FieldCoins>("Pnl_FieldCoins");
    registry.Register<Pnl_FieldScore>("Pnl_FieldScore");
    registry.Register<Pnl_FieldLevel>("Pnl_FieldLevel");
    registry.Register<Pnl_EarnCoin>("Pnl_EarnCoin");
    registry.Register<Pnl_CashCoins>("Pnl_CashCoins");
    registry.Register<Pnl_KeyNum>("Pnl_KeyNum");
    registry.Register<Pnl_LifeNum>("Pnl_LifeNum");
    registry.Register<Pnl_FieldKey>("Pnl_FieldKey");
    registry.Register<Pnl_LevelName>("Pnl_LevelName");
    registry.Register<Pnl_LevelBar>("Pnl_LevelBar");
    registry.Register<Pnl_TimeBar>("Pnl_TimeBar");
    registry.Register<Pnl_GameScreen>("Pnl_GameScreen");
    registry.Register<Pnl_KillNotify>("Pnl_KillNotify");
    registry.Register<Pnl_RewardNumber>("Pnl_RewardNumber");
    registry.Register<Pnl_PopupNumber>("Pnl_PopupNumber");
    registry.Register<Pnl_SpiderPlane>("Pnl_SpiderPlane");
    registry.Register<Pnl_ExplosiveTimer>("Pnl_ExplosiveTimer");
    registry.Register<Pnl_TimerList>("Pnl_TimerList");
    registry.Register<Pnl_FlyCoins>("Pnl_FlyCoins");
    registry.Register<GuiCoin>("GuiCoin");
    // This string and the one for the trace source below are spelled alike but serve apart: the
    // first is the class name for content, the second labels a trace section. Changing one does
    // not change the other.
    registry.Register<Pnl_LevelComplite>("Pnl_LevelComplite");
    registry.Register<Pnl_NextLevel>("Pnl_NextLevel");
    registry.Register<Pnl_Pointer>("Pnl_Pointer");
    registry.Register<Pnl_BoostPrize>("Pnl_BoostPrize");
    registry.Register<Pnl_Restart>("Pnl_Restart");
    registry.Register<Pnl_SkipLevel>("Pnl_SkipLevel");
    registry.Register<Pnl_WinLevelCount>("Pnl_WinLevelCount");
    registry.Register<Pnl_HudResultsPanel>("Pnl_HudResultsPanel");

    // between the levels: options, daily bonus, chest room, shop and lottery, small panels
    registry.AddStaticReset(&calendar::ResetStatics);
    registry.Register<Pnl_OpenOptions>("Pnl_OpenOptions");
    registry.Register<Pnl_Options>("Pnl_Options");
    registry.Register<Pnl_OptionsClosed>("Pnl_OptionsClosed");
    registry.Register<Pnl_TogleSound>("Pnl_TogleSound");
    registry.Register<Pnl_TogleVibration>("Pnl_TogleVibration");
    registry.Register<Pnl_TogleFullScreen>("Pnl_TogleFullScreen");
    registry.Register<Pnl_Togle>("Pnl_Togle");
    registry.Register<Pnl_OptionsSoundVol>("Pnl_OptionsSoundVol");
    registry.Register<Pnl_OptionsMusicVol>("Pnl_OptionsMusicVol");
    registry.Register<Pnl_PixelSpeed>("Pnl_PixelSpeed");
    registry.Register<Pnl_Glue>("Pnl_Glue");
    registry.Register<Pnl_PopUp_Resolution>("Pnl_PopUp_Resolution");
    // The triple f is in the type's name too, so the string still agrees with it letter for
    // letter.
    registry.Register<Pnl_PopUp_Diffficulty>("Pnl_PopUp_Diffficulty");
    registry.Register<Pnl_Version>("Pnl_Version");
    registry.Register<Pnl_AvtoVersion>("Pnl_AvtoVersion");
    registry.Register<Pnl_DesktopOnly>("Pnl_DesktopOnly");
    registry.Register<Pnl_DailyBonus>("Pnl_DailyBonus");
    registry.Register<Pnl_DayReward>("Pnl_DayReward");
    registry.Register<Pnl_DayRewardAds>("Pnl_DayRewardAds");
    registry.Register<Pnl_DailyBonusClaim>("Pnl_DailyBonusClaim");
    registry.Register<Pnl_DailyBonusClose>("Pnl_DailyBonusClose");
    // The room, its chests and its two buttons work as a set: the room deals to the Pnl_Chest
    // objects in its list, and the reward and close buttons find the room among their parents.
    // Pnl_OpenChestRoom stands outside the room and opens it through GameBarManager.
    registry.Register<Pnl_ChestRoom>("Pnl_ChestRoom");
    registry.Register<Pnl_Chest>("Pnl_Chest");
    registry.Register<Pnl_ChestRoomReward>("Pnl_ChestRoomReward");
    registry.Register<Pnl_ChestRoomClose>("Pnl_ChestRoomClose");
    registry.Register<Pnl_OpenChestRoom>("Pnl_OpenChestRoom");
    registry.Register<Pnl_OpenShop>("Pnl_OpenShop");
    registry.Register<Pnl_Shop>("Pnl_Shop");
    registry.Register<Pnl_ShopWeaponList>("Pnl_ShopWeaponList");
    registry.Register<Pnl_ShopSelectSlot>("Pnl_ShopSelectSlot");
    registry.Register<Pnl_WeaponPanel>("Pnl_WeaponPanel");
    registry.Register<Pnl_WeaponListSwitch>("Pnl_WeaponListSwitch");
    registry.Register<Pnl_ShopRewardAds>("Pnl_ShopRewardAds");
    registry.Register<Pnl_ShopClosed>("Pnl_ShopClosed");
    registry.Register<Pnl_MarketNotification>("Pnl_MarketNotification");
    registry.Register<Pnl_Market>("Pnl_Market");
    registry.Register<Pnl_Lottery>("Pnl_Lottery");
    registry.Register<Pnl_OpenRandomSlot>("Pnl_OpenRandomSlot");
    registry.Register<Pnl_RateUs>("Pnl_RateUs");
    registry.Register<Pnl_RateUsClose>("Pnl_RateUsClose");
    registry.Register<Pnl_Help>("Pnl_Help");
    registry.Register<Pnl_HelpControl>("Pnl_HelpControl");
    registry.Register<Pnl_Helpful>("Pnl_Helpful");
    registry.Register<Pnl_NoWiFi>("Pnl_NoWiFi");
    registry.Register<Pnl_OpenUrl>("Pnl_OpenUrl");
    registry.Register<Pnl_ApplicationQuit>("Pnl_ApplicationQuit");
    // These two are halves of one feature. Pnl_Back sits on a panel and lists its back buttons,
    // while Pnl_BackKey reads the key and searches the world for such panels, so the key passes
    // over a panel that lacks Pnl_Back.
    registry.Register<Pnl_Back>("Pnl_Back");
    registry.Register<Pnl_BackKey>("Pnl_BackKey");
    registry.Register<Pnl_SwitchPanel>("Pnl_SwitchPanel");
    registry.Register<Pnl_SelectGameMode>("Pnl_SelectGameMode");
    registry.Register<Pnl_ChangeColor>("Pnl_ChangeColor");
    registry.Register<Pnl_ScreenFader>("Pnl_ScreenFader");
    registry.Register<Pnl_SignInGoogle>("Pnl_SignInGoogle");
    registry.Register<Pnl_GoogleButton>("Pnl_GoogleButton");
    registry.Register<Pnl_MoverPath>("Pnl_MoverPath");
    registry.Register<Pnl_LiderBoard>("Pnl_LiderBoard");
    registry.Register<Pnl_WhatCanWeDo>("Pnl_WhatCanWeDo");
    registry.Register<Pnl_PlayButton>("Pnl_PlayButton");

    // the trace: the level state first, then the game parameters' counters
    registry.AddTraceSource("LevelHandler", &LevelHandler::Trace);
    // From here on the string is a label for the trace and need not match a class: "ads" stands
    // for AdsHandler::Trace, "sound" for SoundManager::Trace. Content files do not depend on these
    // labels, but whatever reads the trace by section does.
    registry.AddTraceSource("ads", &AdsHandler::Trace);
    registry.AddTraceSource("props", &PropsTally::Trace);
    registry.AddTraceSource("scares", &ScaresTally::Trace);
    registry.AddTraceSource("GameParameter", &GameParameter::Trace);
    registry.AddTraceSource("Player_NavMesh", &Player_NavMesh::Trace);
    registry.AddTraceSource("Npc_NavMesh", &Npc_NavMesh::Trace);
    registry.AddTraceSource("Stake", &Stake::Trace);
    registry.AddTraceSource("GameBarManager", &GameBarManager::Trace);
    registry.AddTraceSource("Pnl_LevelComplite", &Pnl_LevelComplite::Trace);
    // No room has to exist yet when this is added: the function takes the world as an argument,
    // looks the room up at each call, and returns false without writing a value when there is
    // none.
    registry.AddTraceSource("Pnl_ChestRoom", &Pnl_ChestRoom::Trace);
    registry.AddTraceSource("Pnl_DailyBonus", &Pnl_DailyBonus::Trace);
    registry.AddTraceSource("Pnl_Shop", &Pnl_Shop::Trace);
    registry.AddTraceSource("sound", &SoundManager::Trace);
}
