#pragma once
#include "game/low/part.h"
