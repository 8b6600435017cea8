// The composition root, directly under the tree, may include any folder.
#include "game/high/user.h"
#include "game/low/part.h"
