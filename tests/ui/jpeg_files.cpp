/*
 * Fills a bitmap with a gradient across, a gradient down and a checkerboard, moves it into a
 * holder and has the engine save that as a JPEG.
 */
#include "tests/ui/jpeg_files.h"

#include "picture/bitmap_holder.h"
#include "picture/dib_image.h"
#include "picture/dib_layout.h"
#include "engine/image_engine.h"

bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight)
{
    CBitmap holder;
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    if (!pDib)
        return false;
    for (int i = 0; i < nHeight; ++i) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
        for (int x = 0; x < nWidth; ++x) {
            pRow[3 * x] = static_cast<uint8_t>(x * 255 / nWidth);
            pRow[3 * x + 1] = static_cast<uint8_t>(i * 255 / nHeight);
            // Squares of 8 pixels: at (8, 0) the sum is 1, giving 220; at (8, 8) it is 2, giving
            // 40.
            pRow[3 * x + 2] = static_cast<uint8_t>(((x / 8 + i / 8) % 2) ? 220 : 40);
        }
    }
    holder.Attach(std::move(pDib));
    CImageEngine engine;
    return engine.SaveJpeg(strPath, 90, &holder) == 0;
}
