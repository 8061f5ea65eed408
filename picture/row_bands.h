// Splitting a picture's rows over the cores inside one call: the call returns only when
// every band is done, so callers see no threads. Each band writes its own rows only.
#pragma once

#include <utility>

// Threads the bands run on: LUMETTO_THREADS when set (1 forces one), else the cores.
int RowBandThreads();

using RowBandFunc = void (*)(void* pContext, int nBegin, int nEnd);

// Calls pFunc(pContext, begin, end) for consecutive bands covering [0, nRows) and returns
// when all have finished. Bands have at least nMinRows rows, so small pictures stay on
// the calling thread. A call made while another is running runs on the calling thread.
void ForEachRowBandRaw(int nRows, int nMinRows, RowBandFunc pFunc, void* pContext);

template <class Func>
void ForEachRowBand(int nRows, int nMinRows, Func&& func)
{
    ForEachRowBandRaw(
        nRows, nMinRows,
        [](void* pContext, int nBegin, int nEnd) { (*static_cast<Func*>(pContext))(nBegin, nEnd); },
        const_cast<void*>(static_cast<const void*>(&func)));
}

