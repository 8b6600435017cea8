// The list of effect and sting recipes, by clip name.
#pragma once

#include "synth.h"

#include <functional>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kFxRate = 22050;
constexpr int kMusicRate = 32000;

struct Effect {
    std::string name;
    std::function<Buf(Rng&)> make;
};
std::vector<Effect> Effects();

struct Theme {
    std::string name;
    // Fills left and right of exactly one loop (periodic: the end runs into the start).
    std::function<void(Rng&, Buf& left, Buf& right)> make;
};
std::vector<Theme> Themes();

} // namespace soundgen
