/*
 * Runs one step per frame, choosing what the finger does from the level handler's state and
 * sending it as pointer presses and releases. Step first deals with whatever covers the game, then
 * with a change of state, then with the state itself; in play, Fight picks a monster or a prop and
 * Throw starts the hold that a later Fight ends. Holds, reloads and the level limit run on game
 * time, taps and the stuck check on real time. Finish ends the run, and the tallies gathered by
 * Count feed Summary.
 */
#include "app/autoplay.h"

#include "platform/ads/ads.h"

#include "game/enemies/npc_navmesh.h"
#include "game/enemies/npc_parts.h"
#include "game/flow/catalogue.h"
#include "game/flow/level_handler.h"
#include "game/level/game_parameter.h"
#include "game/player/player_navmesh.h"
#include "game/player/stake.h"
#include "game/props/destroyable.h"
#include "game/props/interaction.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <limits>

namespace mv {
namespace {

// Only walking or attacking monsters qualify, and bDead overrules whatever state a dead one was
// left in.
bool Woken(const Npc_NavMesh& npc) {
    return !npc.bDead && (npc.en_NpcNavMeshState == NPC_NAVMESH_WALK ||
                          npc.en_NpcNavMeshState == NPC_NAVMESH_ATTACK);
}

// The body part a person would aim at: the trunk, else any bone.
const Npc_BodyParts* AimPart(const World& world, const Npc_NavMesh& npc) {
    const Npc_BodyParts* any = nullptr;
    for (const Npc_BodyParts* part : world.FindComponentsUnder<Npc_BodyParts>(npc.gameObject())) {
        if (part->en_BodyParts == BODY_BODY) {
            return part;
        }
        // Keeps the first part as a fallback while the loop goes on looking for the trunk. The
        // result is null when the monster has no parts.
        any = any != nullptr ? any : part;
    }
    return any;
}

// Nothing of the level's geometry stands between the camera and the point.
bool InSight(World& world, Vec3 eye, Vec3 point) {
    const Vec3 to = point - eye;
    const float distance = to.Length();
    // So short a vector gives no usable direction, and dividing by its length below would blow up.
    if (distance < 1e-4f) {
        return true;
    }
    RaycastHit hit;
    // The ray stops 0.05 short so that geometry touching the target does not hide it: for a point
    // 4 units away it covers 3.95.
    return !physics::Raycast(world, Ray{eye, to * (1.0f / distance)}, distance - 0.05f,
                             world.MaskOf({"Level"}), &hit);
}

// How far from the line of a throw a trunk may be and still be skewered:
// about half a trunk's width plus half a pin slot's.
constexpr float kLineTolerance = 0.2f;
// A monster with this much life or less dies on the stake.
constexpr float kDiesOnOneStake = 99.0f;

// Throws a player spends on one prop before giving it up.
constexpr int kThrowsPerProp = 2;
// A prop is not thrown at when a monster's bone stands this near the line.
constexpr float kClearOfMonsters = 1.0f;

// How far p is from the segment from a to b.
float OffSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 d = b - a;
    const float length2 = Dot(d, d);
    // t is the fraction of the way along the segment nearest p, clamped so that points past an end
    // are measured to that end. With a at x=0, b at x=4 and p at x=6, t is 24/16 = 1.5, clamped to
    // 1, and the distance is 2. A segment of almost no length is treated as the point a.
    const float t = length2 > 1e-8f ? std::clamp(Dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return Distance(a + d * t, p);
}

// The point on the line from `from` through `to` nearest `p`, and how far p is from it.
Vec3 NearestOnLine(Vec3 from, Vec3 to, Vec3 p, float* off) {
    // The line is not clamped here, unlike in OffSegment, so the caller has to check which target
    // is farther. From the origin through (0,0,8) with p at (0.1,0,4), the point is (0,0,4) and
    // off is 0.1.
    const Vec3 d = (to - from).Normalized();
    const Vec3 on = from + d * Dot(p - from, d);
    *off = Distance(on, p);
    return on;
}

} // namespace

// BeforeFrame tests done_ first and Step returns after each call to this, so the first result
// stands.
void Autoplay::Finish(Status result) {
    done_ = true;
    result_ = std::move(result);
}

void Autoplay::ClickWidget(World& world, const char* path) {
    // One timer serves every widget, so a tap on one also delays the tap on the next.
    if (world.RealTimeExact() < next_click_) {
        return;
    }
    GameObject* target = world.Find(path);
    UiSystem* ui = UiSystem::Current();
    Vec2 screen{};
    // A widget that is missing, hidden or has no screen position leaves the timer alone, so the
    // tap is tried again on the next frame.
    if (target == nullptr || ui == nullptr || !target->ActiveInHierarchy() ||
        !WidgetScreenCenter(*ui, *target, &screen)) {
        return;
    }
    next_click_ = world.RealTimeExact() + static_cast<double>(tuning_.panel_wait);
    world.GetInput().Push({PointerAction::Press, screen});
    world.GetInput().Push({PointerAction::Release, screen});
}

void Autoplay::Fight(World& world) {
    const float now = world.GameTime();
    Input& input = world.GetInput();
    const Camera* camera = Camera::Main(world);
    const Player_NavMesh* player = Player_NavMesh::instace;
    if (camera == nullptr || player == nullptr) {
        return;
    }
    // While the finger is down no new target is chosen, and the release goes to the point that was
    // pressed. With the default tuning, 0.12 s of hold and 0.3 s of reload put presses at least
    // 0.42 s apart.
    if (holding_) {
        if (now >= hold_until_) {
            input.Push({PointerAction::Release, aim_});
            holding_ = false;
            next_press_ = now + tuning_.reload_seconds;
        }
        return;
    }
    if (now < next_press_) {
        return;
    }
    const Vec3 eye = camera->transform().Position();
    const Npc_BodyParts* best = nullptr;
    const Npc_NavMesh* best_npc = nullptr;
    float best_distance = std::numeric_limits<float>::max();
    std::vector<const Npc_BodyParts*> in_reach;
    for (const Npc_NavMesh* npc : world.FindComponents<Npc_NavMesh>()) {
        if (!Woken(*npc)) {
            continue;
        }
        const Npc_BodyParts* part = AimPart(world, *npc);
        if (part == nullptr) {
            continue;
        }
        const Vec3 at = part->transform().Position();
        const float d = Distance(eye, at);
        // Reach and sight are judged from the camera, since the throw is aimed on the screen, but
        // the choice of the nearest below is measured from the player.
        if (d > tuning_.reach || !camera->Sees(at) || !InSight(world, eye, at)) {
            continue;
        }
        // Every monster that could be hit is kept, one part each, for the double-kill search
        // below.
        in_reach.push_back(part);
        const float from_player = Distance(player->transform().Position(), at);
        if (from_player < best_distance) {
            best_distance = from_player;
            best = part;
            best_npc = npc;
        }
    }
    // Props get a throw only when no woken monster is in reach and in sight.
    if (best == nullptr) {
        Vec3 prop{};
        if (PropTarget(world, eye, &prop)) {
            Throw(world, prop);
        }
        return;
    }
    Vec3 aim = best->transform().Position();
    // A person tries for a multiple kill: when the nearest monster dies on
    // this stake and another stands behind it, throw through both.
    const Transform* shot =
        player->m_StakeThrower != nullptr ? player->m_StakeThrower->t_ShotPoint : nullptr;
    // best_npc was set together with best, so it is not null here. Without a shot point the plain
    // aim is kept.
    if (shot != nullptr && best_npc->f_LifePoint <= kDiesOnOneStake) {
        const Vec3 from = shot->Position();
        const float near = Distance(from, aim);
        for (const Npc_BodyParts* behind : in_reach) {
            // The line runs from the shot point to the rear trunk, and the aim moves to its
            // nearest point beside the front one. With the front at 4 units and the rear at 6, 6 >
            // 4.5 passes; a front trunk 0.15 off the line is under 0.2 and is taken, one 0.25 off
            // is not. The first match is used, not the best.
            const Vec3 back = behind->transform().Position();
            float off = 0.0f;
            const Vec3 through = NearestOnLine(from, back, aim, &off);
            if (behind != best && Distance(from, back) > near + 0.5f && off < kLineTolerance) {
                aim = through;
                break;
            }
        }
    }
    Throw(world, aim);
}

void Autoplay::Throw(World& world, Vec3 aim) {
    Vec2 screen{};
    // A point that does not project to the screen starts no hold, so Fight chooses afresh on the
    // next frame.
    if (!world.WorldToScreen(aim, &screen)) {
        return;
    }
    aim_ = screen;
    world.GetInput().Push({PointerAction::Press, aim_});
    holding_ = true;
    hold_until_ = world.GameTime() + tuning_.hold_seconds;
}

bool Autoplay::PropTarget(World& world, Vec3 eye, Vec3* aim) {
    const Camera* camera = Camera::Main(world);
    const Player_NavMesh* player = Player_NavMesh::instace;
    const Transform* shot = player != nullptr && player->m_StakeThrower != nullptr
                                ? player->m_StakeThrower->t_ShotPoint
                                : nullptr;
    if (camera == nullptr || shot == nullptr) {
        return false;
    }
    const Vec3 from = shot->Position();
    std::vector<Vec3> bones; // of the monsters still alive: never thrown across
    for (const Npc_NavMesh* npc : world.FindComponents<Npc_NavMesh>()) {
        // Sleeping monsters count here too, although Fight does not aim at them.
        if (!npc->bDead) {
            for (const Npc_BodyParts* part :
                 world.FindComponentsUnder<Npc_BodyParts>(npc->gameObject())) {
                bones.push_back(part->transform().Position());
            }
        }
    }
    const void* pick = nullptr;
    float nearest = std::numeric_limits<float>::max();
    // Keeps the nearest acceptable prop over both loops below, writing pick and *aim together so
    // they describe the same one. On equal distances the first seen stays.
    const auto consider = [&](const Component& prop) {
        // Props are matched by address alone; the stored pointers are compared and not
        // dereferenced.
        const auto tried = std::find_if(prop_throws_.begin(), prop_throws_.end(),
                                        [&](const auto& t) { return t.first == &prop; });
        if (tried != prop_throws_.end() && tried->second >= kThrowsPerProp) {
            return;
        }
        const Vec3 at = prop.transform().Position();
        const float d = Distance(eye, at);
        if (d > tuning_.reach || d >= nearest || !camera->Sees(at) || !InSight(world, eye, at)) {
            return;
        }
        for (const Vec3& bone : bones) {
            // Measured from the shot point to the prop, not from the camera, because that is the
            // way the stake travels. One bone of one living monster within 1 unit rules the prop
            // out for this frame.
            if (OffSegment(from, at, bone) < kClearOfMonsters) {
                return;
            }
        }
        nearest = d;
        pick = &prop;
        *aim = at;
    };
    for (const Destroyable* crate : world.FindComponents<Destroyable>()) {
        // Crates flagged b_PhysicExplosion are left out, as are those already destroyed.
        if (!crate->b_PhysicExplosion && !crate->gameObject().IsDestroyed()) {
            consider(*crate);
        }
    }
    for (const Interaction* board : world.FindComponents<Interaction>()) {
        const bool pays = board->en_InteractionType == JACK_POT_25 ||
                          board->en_InteractionType == JACK_POT_50 ||
                          board->en_InteractionType == JACK_POT_100;
        const bool unsprung =
            board->en_InteractionType == EVENT_SHOW && board->i_EventHitCount == 0;
        // A jackpot board stays a target until it has paid, an event board only until its first
        // hit.
        if ((pays && !board->Paid()) || unsprung) {
            consider(*board);
        }
    }
    if (pick == nullptr) {
        return false;
    }
    // The throw is counted when the prop is picked, not when it is hit, so a miss uses up one of
    // the two.
    const auto tried = std::find_if(prop_throws_.begin(), prop_throws_.end(),
                                    [&](const auto& t) { return t.first == pick; });
    if (tried == prop_throws_.end()) {
        prop_throws_.emplace_back(pick, 1);
    } else {
        ++tried->second;
    }
    return true;
}

void Autoplay::BeforeFrame(World& world) {
    if (done_) {
        return;
    }
    Step(world);
    // True only on the frame that ended the run, since later frames return above, so the wallet is
    // read once.
    if (done_) {
        if (const GameParameter* g = GameParameter::instace) {
            wallet_ = g->i_CurentCoin;
        }
    }
}

// Must run while the finished level's monsters and stakes are still in the world, since kills are
// counted from those objects and not as they happen.
void Autoplay::Count(World& world, bool won) {
    Tally t;
    t.level = level_name_;
    t.won = won;
    t.seconds = world.GameTime() - level_started_;
    if (const GameParameter* g = GameParameter::instace) {
        t.coins = g->i_EarnCoin;
    }
    for (const Npc_NavMesh* npc : world.FindComponents<Npc_NavMesh>(true)) {
        t.kills += npc->bDead ? 1 : 0;
    }
    for (const Stake* stake : world.FindComponents<Stake>(true)) {
        // A stake counts once: two live pins make a double, three or more a triple and not a
        // double as well.
        t.double_kills += stake->LivePins() == 2 ? 1 : 0;
        t.triple_kills += stake->LivePins() >= 3 ? 1 : 0;
    }
    tallies_.push_back(std::move(t));
}

namespace {

// Gives "no coins" for 0, "1 coin" for 1 and "5 coins" for 5.
std::string Plural(int n, const char* one, const char* many) {
    if (n == 0) {
        return std::string("no ") + many;
    }
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Duration(float seconds) {
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and prints as "1 min 0 s",
    // not "60 s".
    const int whole = static_cast<int>(seconds + 0.5f);
    if (whole < 60) {
        return std::to_string(whole) + " s";
    }
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

} // namespace

std::string Autoplay::Summary(const std::string& trace_file) const {
    std::string won;
    int coins = 0;
    int kills = 0;
    int doubles = 0;
    int triples = 0;
    float seconds = 0.0f;
    std::string lost;
    // Only levels that were won or lost have a tally. One cut short by the time limit or the stuck
    // check adds nothing to these totals.
    for (const Tally& t : tallies_) {
        if (t.won) {
            won += (won.empty() ? "" : ", ") + t.level;
        } else {
            // A loss ends the run, so there is at most one lost level and it is the last tally.
            lost = t.level;
        }
        coins += t.coins;
        kills += t.kills;
        doubles += t.double_kills;
        triples += t.triple_kills;
        seconds += t.seconds;
    }
    std::string text = "Summary: " + Plural(wins_, "level", "levels") + " won";
    text += won.empty() ? "" : " (" + won + ")";
    text += lost.empty() ? "" : ", then " + lost + " lost";
    text += " in " + Duration(seconds) + " of play; " + Plural(kills, "monster", "monsters") +
            " killed, with " + Plural(doubles, "double kill", "double kills") + " and " +
            Plural(triples, "triple kill", "triple kills") + "; " + Plural(coins, "coin", "coins") +
            " earned, " + std::to_string(wallet_) + " in the wallet. ";
    text += trace_file.empty() ? "No trace was written (--trace FILE writes one)."
                               : "The trace is in " + trace_file + ".";
    return text;
}

void Autoplay::Step(World& world) {
    LevelHandler* level = LevelHandler::instace;
    if (level == nullptr) {
        return; // the loader scene
    }
    const PlayGroundHandler* catalogue = PlayGroundHandler::instace;
    const GameParameter* g = GameParameter::instace;
    // Checked before anything below uses the catalogue or g, which are dereferenced without
    // further tests.
    if (catalogue == nullptr || catalogue->m_PlayGroundList.empty() || g == nullptr) {
        Finish(Status::Error("autoplay: the level scene has no level catalogue"));
        return;
    }
    // Outside play the game must move on by itself or by the bot's taps; a
    // state that outlasts the patience of a person ends the run rather than
    // running (and tracing) for ever.
    if (const int now = level->en_LevelHandlerState; now != watched_state_) {
        watched_state_ = now;
        // This clock starts before the consent, advertisement and daily bonus returns below, so
        // time spent behind those counts as stuck too. last_state_ is set only after them, so the
        // work of entering a state waits until they are gone.
        state_since_ = world.RealTimeExact();
    } else if (now != LEVEL_PLAY &&
               world.RealTimeExact() - state_since_ > static_cast<double>(tuning_.stuck_seconds)) {
        Finish(Status::Error("autoplay: stuck in " +
                             std::string(LevelStateName(static_cast<enumLevelHandlerState>(now))) +
                             " for " + std::to_string(static_cast<int>(tuning_.stuck_seconds)) +
                             " s: nothing the bot taps moves the game on"));
        return;
    }
    // The first start's consent questions: a person answers them first (the
    // bot keeps both answers at no).
    if (world.Find("Consent/Card/Continue") != nullptr) {
        // The return holds back everything below on each frame the card exists, even when
        // ClickWidget is still waiting for its timer.
        ClickWidget(world, "Consent/Card/Continue");
        return;
    }
    // An advertisement over the game: a person waits for its close and taps it.
    if (const IAds* ads = Ads(); ads != nullptr && ads->FullScreenShowing()) {
        ClickWidget(world, "HouseAd/Close");
        return;
    }
    // The daily bonus of a new day: a person takes the day's coins first.
    if (const GameObject* daily = world.Find("GameBar/DailyBonus");
        daily != nullptr && daily->ActiveInHierarchy()) {
        ClickWidget(world, "GameBar/DailyBonus/Claim");
        return;
    }
    const int state = level->en_LevelHandlerState;
    // Runs once per change of state. last_state_ starts at -1 so that the first state seen can
    // count as a change.
    if (state != last_state_) {
        if (state == LEVEL_PLAY) {
            level_started_ = world.GameTime();
            // Props are keyed by address, so entries from the level before must not carry over to
            // new objects.
            prop_throws_.clear();
            level_name_ = level->s_LevelName;
        }
        if (state == LEVEL_WIN) {
            Count(world, true);
            ++wins_;
            // Stored through ValidIndex so that it compares with the next level's index, which
            // goes through the same call in LEVEL_FINISH.
            won_.push_back(catalogue->ValidIndex(g->i_CurentLevel));
            Log("autoplay: won " + level_name_ + " (" + std::to_string(wins_) + " in a row)");
            // a person watches the payout before moving on
            next_click_ = world.RealTimeExact() + static_cast<double>(tuning_.payout_wait);
        }
        if (state == LEVEL_FAIL) {
            Count(world, false);
            Finish(Status::Error("autoplay: lost " + level_name_ + " after " +
                                 std::to_string(wins_) + " won in a row"));
            return;
        }
        last_state_ = state;
    }
    switch (state) {
    case LEVEL_IDLE: ClickWidget(world, "GameBar/TapToPlay/Tap"); break;
    case LEVEL_PLAY:
        // Checked before Fight, so no new throw starts once the limit has passed. The limit is in
        // game time, and the stuck check above leaves this state out.
        if (world.GameTime() - level_started_ > tuning_.level_timeout) {
            Finish(Status::Error("autoplay: " + level_name_ + " did not end in " +
                                 std::to_string(static_cast<int>(tuning_.level_timeout)) +
                                 " s of play"));
            return;
        }
        Fight(world);
        break;
    case LEVEL_FINISH: {
        // A level can end in the middle of a hold. The finger is lifted before the button is
        // tapped, and holding_ is cleared so that the next level does not begin with an old aim.
        if (holding_) {
            world.GetInput().Push({PointerAction::Release, aim_});
            holding_ = false;
        }
        // With levels 0, 1 and 2 won, a next index of 3 taps the button, while a next index of 0
        // ends the run with Ok.
        if (!won_.empty() && std::find(won_.begin(), won_.end(),
                                       catalogue->ValidIndex(g->i_NextLevel)) != won_.end()) {
            Finish(Status::Ok());
            return;
        }
        ClickWidget(world, "GameBar/LevelComplite/NextLevel");
        break;
    }
    // Other states, LEVEL_WIN among them, get no input; the bot waits for the game to move on, and
    // the stuck check limits that wait.
    default: break;
    }
}

} // namespace mv
