#!/usr/bin/env python3
"""Writes the between-levels panels into content/templates/ui/ (options with
help, daily bonus, chest room, weapon shop, rate-us, no-internet, the quit
question), the
weapons' stake skins into content/materials/guns/, and adds the panels' new
texts to the seven string tables. Run from the repository
root after changing a layout here; the JSON it writes is what the game loads.

Layout rule: everything sits in the centre 680 units, so a phone held upright
(720 units wide), a 16:9 and a 4:3 window all show it; rows are stacked
within +-600 units of the centre (the screen is 1280 units high)."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
DARK = [0.04, 0.04, 0.06, 1.0]
BUTTON = [0.15, 0.15, 0.18, 0.9]
AD = [0.2, 0.45, 0.2, 0.9]
GOLD = [1.0, 0.82, 0.2, 1.0]
WHITE = [1.0, 1.0, 1.0, 1.0]


def obj(name, pos=None, size=None, anchor=None, pivot=None, depth=21, events=None,
        comps=(), children=(), active=True, stretch=False):
    fields = {}
    if stretch:
        fields.update({"anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]})
    if size is not None:
        fields["size"] = size
    if anchor is not None:
        fields["anchor_min"] = anchor
        fields["anchor_max"] = anchor
    if pivot is not None:
        fields["pivot"] = pivot
    if depth:
        fields["depth"] = depth
    if events is not None:
        fields["events"] = events
    o = {"name": name, "layer": "UI"}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [pos[0], pos[1], 0]
    o["components"] = [{"type": "Widget", "fields": fields}] + list(comps)
    if children:
        o["children"] = list(children)
    return o


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def label(name, pos, size, key=None, text=None, font=40, depth=22, color=None, align=None,
          active=True, extra=()):
    f = {"font_size": font}
    if key:
        f["key"] = key
    if text is not None:
        f["text"] = text
    if color:
        f["color"] = color
    if align:
        f["alignment"] = align
    return obj(name, pos, size, depth=depth, comps=[comp("Label", **f)] + list(extra),
               active=active)


def sprite(name, pos=None, size=None, color=BUTTON, depth=21, active=True, stretch=False,
           extra=(), image=""):
    return obj(name, pos, size, depth=depth, comps=[comp("Sprite", image=image, color=color)] +
               list(extra), active=active, stretch=stretch)


def button(name, pos, size, key=None, behaviours=(), color=BUTTON, font=40, depth=23,
           children=(), active=True, text=None):
    kids = [label("Text", [0, 0], size, key=key, text=text, font=font, depth=depth + 1)]
    return obj(name, pos, size, depth=depth, comps=[comp("Sprite", image="", color=color),
                                                       comp("Button")] + list(behaviours),
               children=kids + list(children), active=active)


def backdrop_root(name, comps=(), children=(), depth=20, back=(), color=DARK):
    # the backdrop takes presses, so nothing below the panel hears them;
    # `back` names the buttons the back key taps (the first one shown)
    comps = list(comps)
    if back:
        comps.append(comp("Pnl_Back", m_BackButtons=list(back)))
    return obj(name, stretch=True, depth=depth, events=True,
               comps=[comp("Sprite", image="", color=color)] + comps, children=children)


def toggle(name, pos, size, key, behaviour, off_mark=True):
    kids = [label("Text", [0, 0], size, key=key, font=38, depth=24)]
    if off_mark:
        kids.append(sprite("Off", [size[0] / 2 - 30, 0], [40, 40], color=[0.6, 0.1, 0.1, 1],
                           depth=25))
    return obj(name, pos, size, depth=23,
               comps=[comp("Sprite", image="", color=BUTTON), comp("Toggle", value=True),
                      behaviour], children=kids)


def slider_row(name, y, key, behaviour, value_label=None):
    kids = [label("Name", [-220, y], [220, 64], key=key, font=34, align="Left"),
            obj("Slider", [80 if value_label else 120, y], [340 if value_label else 420, 44],
                depth=23, comps=[comp("Sprite", image="", color=BUTTON),
                                 comp("Slider", value=1.0), behaviour])]
    if value_label:
        kids.append(label(value_label, [300, y], [80, 60], text="", font=34))
    return obj(name, comps=[], depth=0, children=kids, stretch=True)


def write(path, data):
    with open(os.path.join(ROOT, path), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


# ---- options, with the help pages inside
def options():
    help_pages = [label("Page%d" % i, [0, 80], [640, 360], key=k, font=44, depth=32,
                        active=(i == 0))
                  for i, k in enumerate(["help.page_aim", "help.page_throw", "help.page_bounce",
                                         "help.page_free"])]
    # a picture above each page's text
    for page, icon in zip(help_pages, ["target", "stake", "bounce", "cage"]):
        page["children"] = [sprite("Picture", [0, 190], [170, 170], color=WHITE, depth=33,
                                   image=icon)]
    help_panel = obj(
        "Help", stretch=True, depth=30, events=True, active=False,
        comps=[comp("Sprite", image="", color=DARK),
               comp("Pnl_Help", PageList=["Help/Page%d" % i for i in range(4)],
                    mButtons=["Help/Back", "Help/Forward"]),
               comp("Pnl_Back", m_BackButtons=["Help/Close"])],
        children=[label("Title", [0, 450], [680, 90], key="help.title", font=60, depth=32)] +
        help_pages + [
            button("Back", [-170, -250], [320, 90], key="help.back", depth=33,
                   behaviours=[comp("Pnl_HelpControl", m_Pnl_Help="Help", iListDirect=-1)]),
            button("Forward", [170, -250], [320, 90], key="help.next", depth=33,
                   behaviours=[comp("Pnl_HelpControl", m_Pnl_Help="Help", iListDirect=1)]),
            button("Close", [0, -420], [420, 90], key="common.close", depth=33,
                   behaviours=[comp("Pnl_SwitchPanel", ClosePanel_1="Help")]),
        ])
    desktop = obj("Desktop", stretch=True, depth=0, comps=[comp("Pnl_DesktopOnly")], children=[
        label("ResolutionName", [-220, -100], [220, 64], key="options.resolution", font=34,
              align="Left"),
        obj("Resolution", [120, -100], [420, 64], depth=23,
            comps=[comp("Sprite", image="", color=BUTTON), comp("PopupList", items=[]),
                   comp("Pnl_PopUp_Resolution")]),
        toggle("FullScreen", [-170, -190], [320, 90], "options.full_screen",
               comp("Pnl_TogleFullScreen"), off_mark=False),
        button("Quit", [170, -190], [320, 90], key="menu.quit", font=36,
               behaviours=[comp("Pnl_ApplicationQuit")]),
    ])
    root = backdrop_root("OptionsPanel", comps=[comp("Pnl_Options")], back=["Close"], children=[
        label("Title", [0, 560], [680, 90], key="options.title", font=64),
        toggle("Sound", [-170, 450], [320, 76], "options.sound",
               comp("Pnl_TogleSound", b_SoundOrMusic=True, m_Off="Sound/Off")),
        toggle("Music", [170, 450], [320, 76], "options.music",
               comp("Pnl_TogleSound", b_SoundOrMusic=False, m_Off="Music/Off")),
        toggle("Vibration", [-170, 355], [320, 76], "options.vibration",
               comp("Pnl_TogleVibration", m_Off="Vibration/Off")),
        toggle("ShowHelp", [170, 355], [320, 76], "options.show_help",
               comp("Pnl_Togle", en_ToggleType="SHOW_HELP"), off_mark=False),
        slider_row("EffectsVolume", 260, "options.effects_volume", comp("Pnl_OptionsSoundVol")),
        slider_row("MusicVolume", 180, "options.music_volume", comp("Pnl_OptionsMusicVol")),
        slider_row("Sensitivity", 100, "options.sensitivity",
                   comp("Pnl_PixelSpeed", sPixelSpeed="Sensitivity/Value"), value_label="Value"),
        label("DifficultyName", [-220, 0], [220, 64], key="options.difficulty", font=34,
              align="Left"),
        obj("Difficulty", [120, 0], [420, 64], depth=23,
            comps=[comp("Sprite", image="", color=BUTTON), comp("PopupList", items=[]),
                   comp("Pnl_PopUp_Diffficulty",
                        L_DeffList=["options.difficulty_easy", "options.difficulty_normal",
                                    "options.difficulty_hard"])]),
        desktop,
        # the first start's two consent answers, changed here
        toggle("Statistics", [-170, -285], [320, 86], "options.statistics",
               comp("Pnl_AnalyticsConsent"), off_mark=False),
        toggle("PersonalAds", [170, -285], [320, 86], "options.personal_ads",
               comp("Pnl_AdsConsent"), off_mark=False),
        obj("Version", [0, -372], [680, 44], depth=22,
            comps=[comp("Label", text="", font_size=30, color=[0.7, 0.7, 0.7, 1]),
                   comp("Pnl_Version", s_Version="Version")]),
        button("OpenHelp", [-170, -465], [320, 90], key="options.help",
               behaviours=[comp("Pnl_SwitchPanel", OpenPanel_1="Help")]),
        # the menus' banner takes the screen's bottom 112 units: nothing below -520
        button("Close", [170, -465], [320, 90], key="common.close", font=44,
               behaviours=[comp("Pnl_OptionsClosed")]),
        help_panel,
    ])
    write("templates/ui/options.json", root)


# ---- daily bonus: days 1-4 on the first row, 5-7 on the second
DAY_COINS = [50, 75, 100, 150, 200, 250, 400]


def daily():
    tiles = []
    spots = [(-255, 250), (-85, 250), (85, 250), (255, 250), (-170, 10), (0, 10), (170, 10)]
    for d, (x, y) in enumerate(spots):
        n = "Day%d" % (d + 1)
        tiles.append(obj(n, [x, y], [150, 220], depth=21,
                         comps=[comp("Sprite", image="", color=BUTTON),
                                comp("Pnl_DayReward", m_Reward_Off=n + "/Past",
                                     m_Reward_Active=n + "/Today", m_Reward_Future=n + "/Coming",
                                     s_DayRewardNum=n + "/Coins", m_Reward_Ads=n + "/Double",
                                     s_RewardId=n + "/Number")],
                         children=[
                             sprite("Past", [0, 0], [150, 220], color=[0, 0, 0, 0.5], depth=22),
                             sprite("Today", [0, 0], [150, 220], color=[0.9, 0.6, 0.1, 0.45],
                                    depth=22),
                             sprite("Coming", [0, 0], [150, 220], color=[0.3, 0.3, 0.4, 0.3],
                                    depth=22),
                             label("Number", [0, 77], [140, 44], text=str(d + 1), font=34, depth=24),
                             label("Coins", [0, 16], [140, 56], text=str(DAY_COINS[d]), font=40,
                                   depth=24, color=GOLD),
                             # a coin under the amount (the week's last day a gift); today's
                             # double button covers it
                             sprite("Icon", [0, -58], [72, 72], color=WHITE, depth=23,
                                    image="coin" if d < 6 else "gift"),
                             button("Double", [0, -62], [140, 86], text="x2", font=36,
                                    color=AD[:3] + [1.0],
                                    depth=25, behaviours=[comp("Pnl_DayRewardAds")]),
                         ]))
    root = backdrop_root("DailyBonus", comps=[
        comp("Pnl_DailyBonus", m_FlyCoins=".", i_DayRewards=DAY_COINS,
             m_DayRewards=["Day%d" % (d + 1) for d in range(7)]),
        comp("Pnl_FlyCoins", en_WhereCoinToEnroll="COIN_TO_CASH",
             m_3D_Coins="templates/ui/gui_coin.json", t_TransformTo="CoinTarget", i_NumCoins=12),
    ], back=["Close"], children=[
        label("Title", [0, 540], [680, 90], key="daily.title", font=64),
        obj("Wallet", [0, 440], [300, 60], depth=22,
            comps=[comp("Label", text="0", font_size=44, color=GOLD),
                   comp("Pnl_CashCoins", s_CashCoins="Wallet")]),
    ] + tiles + [
        label("ComeBack", [0, -150], [680, 60], key="daily.come_back", font=34),
        button("Claim", [0, -280], [420, 100], key="daily.claim", font=46,
               behaviours=[comp("Pnl_DailyBonusClaim")]),
        button("Close", [0, -420], [420, 90], key="common.close",
               behaviours=[comp("Pnl_DailyBonusClose")]),
        {"name": "CoinTarget", "layer": "UI", "position": [0, 440, 0], "components": []},
    ])
    write("templates/ui/daily_bonus.json", root)


# ---- chest room: a 3 x 3 grid; one chest holds the free weapon, shown in its colour
FREE_WEAPON = 3


def chest_room():
    prize_colour = GUN_COLOURS[FREE_WEAPON] + [1]
    chests = []
    for i in range(9):
        x = (i % 3 - 1) * 210
        y = 250 - (i // 3) * 210
        n = "Chest%d" % i
        chests.append(obj(n, [x, y], [180, 180], depth=23,
                          comps=[comp("Button"),
                                 comp("Pnl_Chest", m_Chest_Locked=n + "/Locked",
                                      m_Chest_UnLocked=n + "/Open", m_ItemMainPrize=n + "/Open/Weapon",
                                      m_Coin=n + "/Open/Coins")],
                          children=[
                              sprite("Locked", [0, 0], [180, 180], color=WHITE, depth=24,
                                     image="chest"),
                              obj("Open", [0, 0], [180, 180], depth=24, active=False,
                                  comps=[comp("Sprite", image="chest_open", color=WHITE)],
                                  children=[
                                      label("Coins", [0, -30], [170, 70], text="0", font=44,
                                            color=GOLD, depth=25),
                                      sprite("Weapon", [0, 20], [130, 130], color=prize_colour,
                                             depth=25, active=False, image="stake_white"),
                                  ]),
                          ]))
    root = backdrop_root("ChestRoom", comps=[
        comp("Pnl_ChestRoom", m_MainPrizeField="Prize", m_MainPrize="Prize/Picture", m_Key="Keys",
             s_KeysLeft="Keys/Count",
             m_Reward="MoreKeys", m_NoThanks="NoThanks", m_Back="Collect",
             iCoinsInChests=[10, 20, 25, 40, 50, 75], i_FreeWeapon=FREE_WEAPON,
             m_ChestsList=["Chest%d" % i for i in range(9)], m_FlyCoins="."),
        comp("Pnl_FlyCoins", en_WhereCoinToEnroll="COIN_TO_CASH",
             m_3D_Coins="templates/ui/gui_coin.json", t_TransformTo="CoinTarget", i_NumCoins=12),
    ], back=["NoThanks", "Collect"], children=[
        label("Title", [0, 560], [680, 90], key="chest.title", font=64),
        obj("Prize", [0, 455], [680, 60], depth=21, children=[
            label("Text", [-40, 0], [560, 60], key="chest.weapon_inside", font=34),
            sprite("Picture", [290, 0], [70, 70], color=prize_colour, depth=22,
                   image="stake_white"),
        ]),
        obj("Keys", [0, 385], [680, 54], depth=21, children=[
            label("Text", [-50, 0], [560, 54], key="chest.open_with_key", font=34),
            label("Count", [290, 0], [100, 54], text="x0", font=38, color=GOLD),
        ]),
    ] + chests + [
        button("MoreKeys", [-170, -350], [320, 100], key="chest.more_keys", font=34, color=AD,
               behaviours=[comp("Pnl_ChestRoomReward", iKeyReward=3)], active=False),
        button("NoThanks", [170, -350], [320, 100], key="chest.no_thanks", font=36,
               behaviours=[comp("Pnl_ChestRoomClose")], active=False),
        button("Collect", [0, -470], [420, 100], key="chest.collect", font=44,
               behaviours=[comp("Pnl_ChestRoomClose")], active=False),
        {"name": "CoinTarget", "layer": "UI", "position": [0, 560, 0], "components": []},
    ])
    write("templates/ui/chest_room.json", root)


# ---- weapon shop: two pages of six, the lottery's markers over page slots
SLOTS = [(-215, 105), (0, 105), (215, 105), (-215, -110), (0, -110), (215, -110)]
# the stake's wood first: gun 0 is the plain stake
GUN_COLOURS = [[0.62, 0.42, 0.22], [0.75, 0.75, 0.8], [0.35, 0.6, 0.35], [0.7, 0.2, 0.2],
               [0.3, 0.4, 0.75], [0.9, 0.75, 0.2], [0.6, 0.3, 0.7], [0.2, 0.7, 0.7],
               [0.9, 0.5, 0.2], [0.9, 0.9, 0.9], [0.25, 0.25, 0.25], [0.95, 0.4, 0.6]]


def shop():
    pages = []
    slots = []
    for p in range(2):
        kids = []
        for s, (x, y) in enumerate(SLOTS):
            gun = p * 6 + s
            n = "Slot%d" % gun
            path = "Pages/Page%d/%s" % (p, n)
            slots.append(path)
            kids.append(obj(n, [x, y], [190, 190], depth=23,
                            comps=[comp("Button"),
                                   comp("Pnl_ShopSelectSlot", m_ItemIcon=path + "/Icon",
                                        m_Item_Locked=path + "/Lock",
                                        m_Item_Active=path + "/Selected",
                                        m_Item_In_Active=path + "/Frame")],
                            children=[
                                sprite("Frame", [0, 0], [190, 190], color=BUTTON, depth=24),
                                sprite("Selected", [0, 0], [190, 190], color=[0.96, 0.82, 0.46, 0.9],
                                       depth=24, active=False),
                                sprite("Icon", [0, 0], [150, 150], color=GUN_COLOURS[gun] + [1],
                                       depth=25, image="stake_white"),
                                sprite("Lock", [0, 0], [96, 96], color=WHITE, depth=26,
                                       image="lock"),
                            ]))
        pages.append(obj("Page%d" % p, [p * 800, 0], None, depth=0,
                         comps=[comp("Pnl_WeaponPanel", i_PanelId=p)], children=kids))
    markers = [sprite("Marker%d" % s, [x, y], [210, 210], color=[1, 1, 1, 0.35], depth=27,
                      active=False) for s, (x, y) in enumerate(SLOTS)]
    root = backdrop_root("ShopPanel", comps=[
        comp("Pnl_Shop", m_ShopWeaponList="Pages", m_Lottery="Markers", i_OpenSlotCost=200,
             i_RewardCoins=150, m_FlyCoins="."),
        comp("Pnl_FlyCoins", en_WhereCoinToEnroll="COIN_TO_CASH",
             m_3D_Coins="templates/ui/gui_coin.json", t_TransformTo="CoinTarget", i_NumCoins=10),
    ], back=["Close"], children=[
        label("Title", [0, 560], [680, 90], key="shop.title", font=64),
        obj("Wallet", [0, 470], [300, 60], depth=22,
            comps=[comp("Label", text="0", font_size=44, color=GOLD),
                   comp("Pnl_CashCoins", s_CashCoins="Wallet")]),
        obj("Pages", [0, 130], None, depth=0,
            comps=[comp("Pnl_ShopWeaponList", m_Slots=slots, i_NumItemsInPanel=6,
                        m_PanelList=["Pages/Page0", "Pages/Page1"], i_WeaponListLength=12)],
            children=pages),
        obj("Markers", [0, 130], None, depth=0,
            comps=[comp("Pnl_Lottery", m_SlotPointer=["Markers/Marker%d" % s for s in range(6)],
                        m_SlotSelectSfx="Markers/Won", m_ShopWeaponList="Pages")],
            children=markers + [
                sprite("Won", [0, 0], [230, 230], color=[1, 0.85, 0.3, 0.6], depth=28, active=False,
                       extra=[comp("TweenAlpha", **{"from": 1.0, "to": 0.0, "duration": 0.8,
                                                    "ignore_time_scale": True}),
                              comp("TweenScale", **{"from": [1, 1, 1], "to": [1.4, 1.4, 1],
                                                    "duration": 0.8, "ignore_time_scale": True})]),
            ]),
        button("Left", [-250, -180], [140, 90], text="<", font=50,
               behaviours=[comp("Pnl_WeaponListSwitch", b_SwitchLeft=True)]),
        button("Right", [250, -180], [140, 90], text=">", font=50,
               behaviours=[comp("Pnl_WeaponListSwitch", b_SwitchLeft=False)]),
        obj("Lottery", [-170, -300], [320, 100], depth=23,
            comps=[comp("Sprite", image="", color=BUTTON), comp("Button"),
                   comp("Pnl_OpenRandomSlot", s_SlotCoinCost="Lottery/Cost")],
            children=[label("Text", [0, 18], [320, 56], key="shop.open_random", font=34, depth=24),
                      label("Cost", [0, -28], [320, 40], text="200", font=30, color=GOLD,
                            depth=24)]),
        obj("AdCoins", [170, -300], [320, 100], depth=23,
            comps=[comp("Sprite", image="", color=AD), comp("Button"),
                   comp("Pnl_ShopRewardAds", s_CoinReward="AdCoins/Reward")],
            children=[label("Text", [0, 18], [320, 56], key="shop.get_coins", font=34, depth=24),
                      label("Reward", [0, -28], [320, 40], text="", font=30, color=GOLD,
                            depth=24)]),
        button("Close", [0, -450], [420, 100], key="common.close", font=44,
               behaviours=[comp("Pnl_ShopClosed")]),
        {"name": "CoinTarget", "layer": "UI", "position": [0, 470, 0], "components": []},
    ])
    write("templates/ui/shop.json", root)


def gun_skins():
    # the stake's shaft for each weapon the shop sells (the player's thrower
    # lists them by gun index); the shop's icons wear the same colours
    os.makedirs(os.path.join(ROOT, "materials", "guns"), exist_ok=True)
    for gun, colour in enumerate(GUN_COLOURS):
        write("materials/guns/gun_%02d.json" % gun, {"color": colour + [1]})


def rate_us():
    root = backdrop_root("RateUs", back=["Later"], children=[
        label("Title", [0, 300], [680, 90], key="rate.title", font=60),
        label("Text", [0, 160], [680, 140], key="rate.text", font=40),
    ] + [sprite("Star%d" % i, [(i - 2) * 110, 30], [96, 96], color=WHITE, depth=22, image="star")
         for i in range(5)] + [
        button("Rate", [0, -100], [420, 110], key="rate.rate_now", font=46, color=AD,
               behaviours=[comp("Pnl_RateUs", ClosePanel_1=".")]),
        button("Later", [0, -260], [420, 90], key="rate.later",
               behaviours=[comp("Pnl_RateUsClose", ClosePanel_1=".")]),
    ])
    write("templates/ui/rate_us.json", root)


def no_wifi():
    root = backdrop_root("WiFiPanel", depth=40, back=["Ok"], children=[
        sprite("Icon", [0, 340], [150, 150], color=WHITE, depth=41, image="no_wifi"),
        label("Title", [0, 200], [680, 90], key="wifi.title", font=56, depth=41),
        label("Text", [0, 80], [680, 100], key="wifi.text", font=38, depth=41),
        button("Ok", [0, -150], [420, 100], key="wifi.ok", font=46, depth=42,
               behaviours=[comp("Pnl_NoWiFi")]),
    ])
    write("templates/ui/no_wifi.json", root)


def quit_confirm():
    # the back key's question on the start and result panels, over everything;
    # the game shows dimmed behind it
    root = backdrop_root("QuitConfirm", depth=45, back=["Stay"], color=[0, 0, 0, 0.72], children=[
        sprite("Card", [0, 20], [680, 460], color=DARK, depth=46),
        label("Title", [0, 160], [640, 90], key="quit.title", font=56, depth=47),
        label("Text", [0, 50], [640, 100], key="quit.text", font=36, depth=47),
        button("Quit", [-170, -110], [300, 100], key="menu.quit", font=44, depth=48,
               behaviours=[comp("Pnl_ApplicationQuit")]),
        button("Stay", [170, -110], [300, 100], key="quit.stay", font=44, depth=48, color=AD,
               behaviours=[comp("Pnl_SwitchPanel", ClosePanel_1=".")]),
    ])
    write("templates/ui/quit_confirm.json", root)


# Each new text: the key it follows in the tables, then EN, DE, ES, FR, IT, NL, PT.
NEW_STRINGS = {
    "options.effects_volume": ("options.glue", [
        "Effects volume", "Effektlautstärke", "Volumen de efectos", "Volume des effets",
        "Volume effetti", "Effectvolume", "Volume dos efeitos"]),
    "options.music_volume": ("options.effects_volume", [
        "Music volume", "Musiklautstärke", "Volumen de música", "Volume de la musique",
        "Volume musica", "Muziekvolume", "Volume da música"]),
    "options.sensitivity": ("options.music_volume", [
        "Sensitivity", "Empfindlichkeit", "Sensibilidad", "Sensibilité", "Sensibilità",
        "Gevoeligheid", "Sensibilidade"]),
    "options.help": ("options.sensitivity", [
        "Help", "Hilfe", "Ayuda", "Aide", "Aiuto", "Help", "Ajuda"]),
    "common.close": ("common.coins", [
        "Close", "Schließen", "Cerrar", "Fermer", "Chiudi", "Sluiten", "Fechar"]),
    "win.chest_room": ("win.no_thanks", [
        "Open the chests", "Truhen öffnen", "Abrir los cofres", "Ouvrir les coffres",
        "Apri i forzieri", "Open de kisten", "Abrir os baús"]),
    "chest.weapon_inside": ("chest.main_prize", [
        "A weapon hides in one chest!", "In einer Truhe steckt eine Waffe!",
        "¡Un arma se esconde en un cofre!", "Une arme se cache dans un coffre\u00a0!",
        "Un'arma si nasconde in un forziere!", "In een kist zit een wapen!",
        "Uma arma esconde-se num baú!"]),
    "menu.shop": ("menu.quit", [
        "Shop", "Laden", "Tienda", "Boutique", "Negozio", "Winkel", "Loja"]),
    "menu.options": ("menu.shop", [
        "Options", "Optionen", "Opciones", "Options", "Opzioni", "Opties", "Opções"]),
    "start.joystick": ("start.play", [
        "Push the stick to start", "Zum Start den Stick schieben", "Empuja la palanca para empezar",
        "Pousse le stick pour commencer", "Spingi la leva per iniziare", "Duw de stick om te starten",
        "Empurra a alavanca para começar"]),
    "quit.title": ("menu.options", [
        "Leave the game?", "Spiel verlassen?", "¿Salir del juego?", "Quitter le jeu\u00a0?",
        "Uscire dal gioco?", "Spel verlaten?", "Sair do jogo?"]),
    "quit.text": ("quit.title", [
        "Your coins and keys are kept.", "Deine Münzen und Schlüssel bleiben erhalten.",
        "Tus monedas y llaves se guardan.", "Tes pièces et tes clés sont conservées.",
        "Monete e chiavi restano salvate.", "Je munten en sleutels blijven bewaard.",
        "As tuas moedas e chaves ficam guardadas."]),
    "quit.stay": ("quit.text", [
        "Stay", "Bleiben", "Quedarse", "Rester", "Resta", "Blijven", "Ficar"]),
}
LANGUAGES = ["en", "de", "es", "fr", "it", "nl", "pt"]


def strings():
    for i, code in enumerate(LANGUAGES):
        path = os.path.join(ROOT, "strings", code + ".json")
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        # each new text goes in beside its family, so tables others append to merge cleanly
        for key in NEW_STRINGS:
            table.pop(key, None)
        out = {}
        for key, text in table.items():
            out[key] = text
            # a text anchored on a new one follows it (menu.options after menu.shop)
            pending = [key]
            while pending:
                at = pending.pop()
                for new, (anchor, texts) in NEW_STRINGS.items():
                    if anchor == at:
                        out[new] = texts[i]
                        pending.append(new)
        table = out
        with open(path, "w", encoding="utf-8") as f:
            json.dump(table, f, indent=2, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    options()
    daily()
    chest_room()
    shop()
    gun_skins()
    rate_us()
    no_wifi()
    quit_confirm()
    strings()
