// The randomness that the painters are handed: the dotted frames call a draw, the glass
// tiles read a table filled from the same draws. Every draw is 0..kRandomMax.
#pragma once

namespace fx {

constexpr int kRandomMax = 32767;
constexpr int kRandomTableSize = 1024;

// One draw from a generator the caller owns; a painter calls it pixel after pixel in memory
// order, so the generator's state after the call is part of the result.
class RandomDraw {
public:
    using Func = int (*)(void* pState);
    constexpr RandomDraw(Func pFunc, void* pState) : m_pFunc(pFunc), m_pState(pState) {}
    // A plain function with state of its own (tests hold the draws at chosen values).
    RandomDraw(int (*pPlain)()) : m_pFunc(&CallPlain), m_pState(reinterpret_cast<void*>(pPlain)) {}

    int operator()() const { return m_pFunc(m_pState); }

private:
    static int CallPlain(void* pPlain) { return reinterpret_cast<int (*)()>(pPlain)(); }

    Func m_pFunc;
    void* m_pState;
};

}  // namespace fx
