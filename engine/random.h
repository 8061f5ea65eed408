// A run's pseudo-random generator: 0..32767, the C standard's portable example, so the
// dotted frames and the glass tiles come out the same on every platform. Each run owns one,
// so runs on several threads never share a state; within a run the draws come in the order
// of the one generator of the desktop program.
#pragma once

#include <cstdint>
#include <optional>

#include "effects/random_draw.h"

class RandomGenerator {
public:
    void Seed(unsigned nSeed) { m_nState = nSeed; }
    // Seeding with the state later repeats the draws that would follow now.
    unsigned State() const { return static_cast<unsigned>(m_nState); }
    int Next()
    {
        // 32-bit wrap-around, as the portable example's unsigned long on any platform.
        m_nState = (m_nState * 1103515245u + 12345u) & 0xFFFFFFFFu;
        return static_cast<int>((m_nState / 65536) % 32768);
    }
    // As n calls of Next, without making them: the steps compose into one step.
    void Skip(unsigned long long n)
    {
        uint32_t nMul = 1103515245u, nAdd = 12345u, nState = static_cast<uint32_t>(m_nState);
        for (; n != 0; n >>= 1) {
            if (n & 1)
                nState = nState * nMul + nAdd;
            nAdd = nAdd * nMul + nAdd;
            nMul *= nMul;
        }
        m_nState = nState;
    }
    fx::RandomDraw Draw()
    {
        return {[](void* pSelf) { return static_cast<RandomGenerator*>(pSelf)->Next(); }, this};
    }

    // The seed the engine's start and every glass pass take: the clock in whole seconds,
    // unless a fixed seed has been set for repeatable runs.
    unsigned ClockSeed() const;
    void FixSeed(std::optional<unsigned> seed) { m_fixedSeed = seed; }
    std::optional<unsigned> FixedSeed() const { return m_fixedSeed; }

private:
    unsigned long m_nState = 1;
    std::optional<unsigned> m_fixedSeed;
};
