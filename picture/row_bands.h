// Splitting a picture's rows over the cores inside one call: the call returns only when
// every band is done and its threads are joined, so callers see no threads. Each band writes
// its own rows only.
#pragma once

#include <type_traits>
#include <utility>

// Threads the bands run on: LUMETTO_THREADS when set (1 forces one), else the cores.
int RowBandThreads();

using RowBandFunc = void (*)(void* pContext, int nBegin, int nEnd);

// Calls pFunc(pContext, begin, end) for consecutive bands covering [0, nRows) and returns
// when all have finished. Bands have at least nMinRows rows, so small pictures stay on
// the calling thread. A call made while another is running runs on the calling thread.
// Whatever a band throws is thrown here once every band has ended (the first band's first).
void ForEachRowBandRaw(int nRows, int nMinRows, RowBandFunc pFunc, void* pContext);

template <class Func>
void ForEachRowBand(int nRows, int nMinRows, Func&& func)
{
    ForEachRowBandRaw(
        nRows, nMinRows,
        [](void* pContext, int nBegin, int nEnd) {
            (*static_cast<std::remove_reference_t<Func>*>(pContext))(nBegin, nEnd);
        },
        const_cast<void*>(static_cast<const void*>(&func)));
}

