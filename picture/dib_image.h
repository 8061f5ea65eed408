// A 24-bit bottom-up picture: blue, green, red bytes per pixel, rows padded to 4 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/dib_layout.h"

class DibImage {
public:
    // Largest pixel memory we hand out; beyond it a forged header could exhaust memory.
    static constexpr size_t kMaxBytes = 2147483647u;

    // A new all-black picture, or nullptr when the size is invalid, too large or
    // the memory cannot be had.
    static std::unique_ptr<DibImage> Create(int nWidth, int nHeight);
    // The same, for a caller that writes every pixel of every row itself (a decoder): only
    // the rows' padding is sure to be zero, so memory kept from an earlier picture is not
    // cleared for nothing.
    static std::unique_ptr<DibImage> CreateForOverwrite(int nWidth, int nHeight);

    // The bytes mapped for a picture of this size; 0 when its memory is not mapped (small or
    // invalid sizes).
    static size_t MappedBytes(int nWidth, int nHeight);

    ~DibImage();
    DibImage(const DibImage&) = delete;
    DibImage& operator=(const DibImage&) = delete;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    size_t Stride() const { return m_nStride; }
    size_t SizeBytes() const { return m_nStride * static_cast<size_t>(m_nHeight); }
    uint8_t* Bits() { return m_pBits; }
    const uint8_t* Bits() const { return m_pBits; }

    // Back to all black, keeping the memory (cheaper than fresh pages).
    void Clear();
    // Blacks the outermost rows and columns only, for a writer of everything inside them.
    void ClearBorder();

private:
    DibImage() = default;
    static std::unique_ptr<DibImage> Make(int nWidth, int nHeight, bool bClear);

    int m_nWidth = 0;
    int m_nHeight = 0;
    size_t m_nStride = 0;
    uint8_t* m_pBits = nullptr;
    size_t m_nMappedBytes = 0;  // non-zero when the memory came from mmap
};
