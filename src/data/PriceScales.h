#pragma once

#include <array>

// Price-level thresholds SCALE1..SCALE5 of the one-row table scale.
struct PriceScales final {
    std::array<double, 5> threshold{}; // [0] = SCALE1 .. [4] = SCALE5
};
