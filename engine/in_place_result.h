// A followed effect's result made in the source picture's own memory, a few hundred rows at a
// time, so that a file touches one full-size picture instead of two.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/row_view.h"
#include "picture/dib_image.h"

struct PassCopy;
namespace fx {
struct HsvPixel;
}

// Rows a step in place does at most: the size of its scratch picture.
constexpr int kMaxStepRows = 256;

// The result made in the source's own memory: each step goes to a small scratch picture and
// back into the source, except its last nReach rows, which the next step still reads as
// source; they wait in a second small picture.
class InPlaceResult {
public:
    bool Create(int nWidth, int nReach);
    // Makes top rows [nTopBegin, nTopEnd) (at most kMaxStepRows) with the pass, its last
    // pixel's values in *pLast; returns how many top rows of the source now hold their final
    // result.
    int Step(const PassCopy& pass, DibImage& source, int nTopBegin, int nTopEnd, fx::HsvPixel* pLast);

private:
    void PutRow(DibImage& source, int nTop, const uint8_t* pMade) const;

    int m_nReach = 0;
    std::unique_ptr<DibImage> m_pScratch;
    std::unique_ptr<DibImage> m_pWaiting;
    int m_nWaitingFrom = 0;
    int m_nWaiting = 0;
};
