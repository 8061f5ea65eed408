/*
 * Supplies seeds; without a fixed one, calls within one second agree.
 */
#include "engine/random.h"

#include <ctime>

unsigned RandomGenerator::ClockSeed() const
{
    if (m_fixedSeed)
        return *m_fixedSeed;
    return static_cast<unsigned>(std::time(nullptr));
}
