/*
 * Shows a progress bar, then opens the level scene. OnStart turns the configured time into a
 * deadline and a fill speed, and OnFrame advances the bar until the clock passes that deadline.
 */
#include "game/flow/preloader.h"

#include "game/analytics/analytics.h"
#include "game/level/game_parameter.h"
#include "game/profile/profile.h"
#include "platform/core/world.h"

#include <algorithm>

namespace {
constexpr int kLevelScene = 1;
}

void GamePreloader::Describe(mv::ClassBuilder<GamePreloader>& c) {
    c.Field("f_GamePreloadTime", &GamePreloader::f_GamePreloadTime)
        .Range(0, 600)
        .Field("m_Slider", &GamePreloader::m_Slider);
}

void GamePreloader::OnStart() {
    f_GamePreloadTime += world().GameTime();
    f_Speed = f_GamePreloadTime > 0.0f ? 1.0f / f_GamePreloadTime : 1.0f;
}

void GamePreloader::OnFrame() {
    f_CurentTime = std::min(1.0f, f_CurentTime + world().DeltaTime() * f_Speed);
    if (m_Slider != nullptr) {
        m_Slider->SetValue(f_CurentTime);
    }
    if (f_GamePreloadTime < world().GameTime()) {
        // Set before the scene loads, because LevelHandler::LoadPlayGround reads i_CurentLevel to
        // pick the level.
        if (GameParameter* g = GameParameter::instace) {
            g->i_CurentLevel = ProFile::str_PlayerData.i_NextLevel;
        }
        world().LoadScene(kLevelScene);
        // whatever the analytics flag says; the handler sends it once per install
        analytics::ReportFirstStart();
    }
}
