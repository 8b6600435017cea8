// Breaks the library rule twice: one library header in each spelling.
#include "nlohmann/json.hpp"
#include <SDL2/SDL.h>
#include <vector>
