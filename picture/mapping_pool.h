// The memory of large pictures: mmap'ed whole huge pages, the last two kept when a picture
// goes, and made known ahead of their writers by a preparer (picture/memory_ahead.h) that
// walks them a step at a time. Every unmapping goes through here, so a mapping is never
// unmapped in the middle of a step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Mappings are whole huge pages, so every byte of a picture can sit in one.
constexpr size_t kHugePage = size_t(2) << 20;

size_t MappedSize(size_t nBytes);
// A mapping of nMapped bytes, or nullptr when refused; *pZero says whether every byte is
// known to be zero (fresh pages, or kept ones nobody has written).
void* TakeMapping(size_t nMapped, bool* pZero);
void GiveBackMapping(void* p, size_t nMapped);

// A preparer's hold on the pool. Its fields besides the entries' places are the pool's,
// read and written under its lock only.
struct PoolWalk {
    struct Entry {
        uint8_t* p = nullptr;
        size_t nMapped = 0;
        bool bGone = false;   // unmapped: never to be touched again
        bool bTaken = false;  // handed out since the walk began
    };
    std::vector<Entry> entries;
    int nInStep = -1;              // the entry inside a step
    bool bStepWrites = false;      // that step writes the mapping's bytes
    bool bDropAfterStep = false;   // unmapped by the pool once the step ends
};

// Registers the walk with up to nCount mappings of nMapped bytes: the kept ones of that size,
// then fresh ones for the rest; kept ones of other sizes go. False, and not registered, when
// nothing could be had.
bool StartPoolWalk(PoolWalk* pWalk, size_t nMapped, int nCount);
void EndPoolWalk(PoolWalk* pWalk);
// A step on entry i may begin: false when it is gone, or, with bUntakenOnly, handed out. A
// taker of a mapping inside a step that writes waits for its end (bWrites).
bool BeginPoolStep(PoolWalk* pWalk, size_t i, bool bUntakenOnly, bool bWrites);
void EndPoolStep(PoolWalk* pWalk);
