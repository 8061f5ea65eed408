// The holder of at most one picture; the engine keeps its two pictures in two of these.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "picture/dib_image.h"

// What a holder tells of its picture.
struct BITMAP {
    int bmWidth = 0;
    int bmHeight = 0;
    uint8_t* bmBits = nullptr;
};

class CBitmap {
public:
    bool IsEmpty() const { return !m_pDib; }
    void Attach(std::unique_ptr<DibImage> pDib) { m_pDib = std::move(pDib); }
    // Gives the picture away, leaving the holder empty.
    std::unique_ptr<DibImage> Detach() { return std::move(m_pDib); }
    // Deletes the picture; on an empty holder nothing happens.
    void DeleteObject() { m_pDib.reset(); }

    // False for an empty holder.
    bool GetObject(BITMAP* pInfo) const
    {
        if (!m_pDib)
            return false;
        pInfo->bmWidth = m_pDib->Width();
        pInfo->bmHeight = m_pDib->Height();
        pInfo->bmBits = const_cast<uint8_t*>(m_pDib->Bits());
        return true;
    }

    DibImage* GetDib() { return m_pDib.get(); }
    const DibImage* GetDib() const { return m_pDib.get(); }

private:
    std::unique_ptr<DibImage> m_pDib;
};
