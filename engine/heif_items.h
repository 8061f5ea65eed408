// What a HEIF file's item table says about its derived pictures (grids and overlays), read
// before libheif decodes anything. libheif makes a derived picture's whole canvas at the size
// the file states, whatever size the picture itself declares, and not every build of it
// notices references that lead back to a picture being made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct HeifCanvas {
    uint32_t nItem = 0;
    uint64_t nWidth = 0;
    uint64_t nHeight = 0;
};

struct HeifLayout {
    std::vector<HeifCanvas> canvases;  // the grids and overlays decoding would make
    bool bLoop = false;    // decoding would come back to a picture it is making
    bool bNested = false;  // a grid or overlay of derived pictures: each tile a whole canvas
};

// What decoding the primary picture would make, read from the file's last top-level meta box
// as libheif reads it; false when there is none.
bool ReadHeifLayout(const uint8_t* pData, size_t nSize, HeifLayout* pLayout);
