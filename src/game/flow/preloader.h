// The first scene's loader: fills a bar for a fixed time, then opens the
// level scene.
#pragma once

#include "platform/core/class_info.h"
#include "platform/ui/controls.h"

class GamePreloader : public mv::Component {
public:
    float f_GamePreloadTime = 1.0f; // seconds shown; on the first frame, the deadline in game time
    float f_CurentTime = 0.0f;      // progress shown, 0 to 1
    float f_Speed = 0.0f;           // progress per second
    mv::ProgressBar* m_Slider = nullptr;

    static void Describe(mv::ClassBuilder<GamePreloader>& c);

protected:
    void OnStart() override;
    void OnFrame() override;
};
