#include "engine/random.h"

#include <ctime>

namespace {

unsigned long g_nState = 1;
std::optional<unsigned> g_fixedSeed;

}  // namespace

void RandomSeed(unsigned nSeed)
{
    g_nState = nSeed;
}

int RandomNext()
{
    // 32-bit wrap-around, as the portable example's unsigned long on any platform.
    g_nState = (g_nState * 1103515245u + 12345u) & 0xFFFFFFFFu;
    return static_cast<int>((g_nState / 65536) % 32768);
}

unsigned RandomClockSeed()
{
    if (g_fixedSeed)
        return *g_fixedSeed;
    return static_cast<unsigned>(std::time(nullptr));
}

void RandomFixSeed(std::optional<unsigned> seed)
{
    g_fixedSeed = seed;
}

std::optional<unsigned> RandomFixedSeed()
{
    return g_fixedSeed;
}
