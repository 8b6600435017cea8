// A higher folder calls down.
#include "game/low/part.h"
#include <string>
