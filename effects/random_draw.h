// The randomness that the painters are handed: the dotted frames call a draw function,
// the glass tiles read a table filled from the same draws. Every draw is 0..kRandomMax.
#pragma once

namespace fx {

constexpr int kRandomMax = 32767;
constexpr int kRandomTableSize = 1024;

// One draw; a painter calls it pixel after pixel in memory order, so the caller's
// generator state after the call is part of the result.
using RandomDraw = int (*)();

}  // namespace fx
