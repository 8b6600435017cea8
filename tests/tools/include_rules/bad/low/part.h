// Breaks the folder order: the lower folder reaches back up.
#pragma once
#include "game/high/user.h"
