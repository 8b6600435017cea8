// A lower folder: the standard library and platform headers only.
#pragma once
#include "platform/core/math.h"
#include <vector>
