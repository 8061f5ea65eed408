// Which memory rows an effect reads to make a run of top rows: shared by the passes that
// work a band at a time.
#pragma once

#include <algorithm>

// Memory rows of top rows [nTopBegin, nTopEnd), reaching nReach rows beyond them on each
// side as far as the picture goes: where the effect reads to make them.
struct RowView {
    int nBegin, nEnd;  // memory rows, which run bottom-up
};

inline RowView ViewOfTopRows(int nHeight, int nReach, int nTopBegin, int nTopEnd)
{
    return {std::max(0, nHeight - nTopEnd - nReach), std::min(nHeight, nHeight - nTopBegin + nReach)};
}

inline bool IsBorderRow(int nHeight, int nReach, int nTopRow)
{
    return nTopRow < nReach || nTopRow >= nHeight - nReach;
}
