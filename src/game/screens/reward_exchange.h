// Moved: the rewarded-ad exchange is a folder of its own below the ads, the
// analytics and the panels, game/rewarded/reward_exchange.h.
#pragma once

#include "game/rewarded/reward_exchange.h"
