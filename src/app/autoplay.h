// The autoplay bot: plays as a person would, only through the primary
// pointer. It taps the start surface, holds on the nearest woken monster's
// body and lifts to throw, and moves on through the win panel's button.
// While no monster it can reach is awake it throws at what a player would
// try for: a jackpot board that has not paid yet, an event board that has
// not gone off, and crates (never an
// explosive barrel, never across a monster), at most twice each. It is how
// we check that every shipped level can be won in a row.
#pragma once

#include "platform/core/math.h"
#include "platform/core/status.h"

#include <string>
#include <vector>

namespace mv {

class World;

struct AutoplayTuning {
    float hold_seconds = 0.12f;   // how long a throw is aimed before the finger lifts
    float reload_seconds = 0.3f;  // between a release and the next press
    float reach = 9.5f;           // units from the camera: farther monsters are not thrown at
    float level_timeout = 240.0f; // game seconds a level may take before the bot gives up
    float panel_wait = 0.6f;      // real seconds between taps on a start or next button
    float payout_wait = 2.0f;     // real seconds the win panel is watched before moving on
    // real seconds the game may stay in one state outside play (a start panel
    // nothing answers on, a next button that never comes) before the bot gives up
    float stuck_seconds = 120.0f;
};

class Autoplay {
public:
    explicit Autoplay(AutoplayTuning tuning = {}) : tuning_(tuning) {}

    // Once per frame, before the frame: queues what the finger does now.
    void BeforeFrame(World& world);
    // Once Done: one paragraph for the player, the levels won, the monsters
    // killed and the multiple kills, the coins, the time in play, and where
    // the trace went (trace_file, "" for none).
    std::string Summary(const std::string& trace_file) const;
    // Every level the flow leads to won in a row (it stops when the next
    // level is one it has won already), or the bot gave up.
    bool Done() const { return done_; }
    // Ok after the wins; otherwise why the bot stopped (a lost level, a level
    // that did not end, no catalogue).
    const Status& Result() const { return result_; }
    int Wins() const { return wins_; }

private:
    // How one level the bot played ended.
    struct Tally {
        std::string level;
        bool won = false;
        int coins = 0; // earned in the level
        int kills = 0; // its monsters dead at the end
        int double_kills = 0;
        int triple_kills = 0;
        float seconds = 0.0f; // of play, game time
    };
    void Step(World& world);
    void Count(World& world, bool won);
    void Fight(World& world);
    // Where a throw at a prop would go, when no monster needs it; false for none.
    bool PropTarget(World& world, Vec3 eye, Vec3* aim);
    void Throw(World& world, Vec3 aim);
    void ClickWidget(World& world, const char* path);
    void Finish(Status result);

    AutoplayTuning tuning_;
    bool done_ = false;
    Status result_ = Status::Ok();
    int wins_ = 0;
    std::vector<int> won_; // catalogue indices won in this run
    bool holding_ = false;
    float hold_until_ = 0.0f; // game time
    float next_press_ = 0.0f; // game time
    double next_click_ = 0.0; // real time
    int last_state_ = -1;
    int watched_state_ = -1;   // the level state, for the stuck check
    double state_since_ = 0.0; // real time it was entered
    float level_started_ = 0.0f;
    std::string level_name_;
    Vec2 aim_{};
    std::vector<std::pair<const void*, int>>
        prop_throws_; // this level's props thrown at, and how often
    std::vector<Tally> tallies_;
    int wallet_ = 0; // the wallet when the bot stopped
};

} // namespace mv
