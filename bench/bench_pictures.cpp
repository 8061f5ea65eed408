/*
 * Computes a repeatable test picture from gradients, stripes and noise, and keeps one source and
 * work pair that the timed copy and other benchmarks share; the rate counter defaults to that
 * pair's size.
 */
#include "bench/bench_pictures.h"

#include <cmath>
#include <cstdint>
#include <cstring>

std::unique_ptr<DibImage> MakePhotoLikePicture(int nWidth, int nHeight)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    uint32_t nNoise = 12345;
    for (int y = 0; y < nHeight; ++y) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), y);
        for (int x = 0; x < nWidth; ++x) {
            nNoise = nNoise * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain runs from -8 to 7.
            const int nGrain = static_cast<int>(nNoise >> 28) - 8;
            const bool bEdge = ((x / 97) + (y / 89)) % 5 == 0;
            const int nBlue = (x * 255) / nWidth + nGrain;
            const int nGreen = (y * 255) / nHeight + nGrain;
            const int nRed = bEdge ? 230 + nGrain : 128 + static_cast<int>(60 * std::sin(x * 0.01 + y * 0.013));
            // Without the clamp, grain of -8 at x = 0 would wrap to 248, a bright speck in the
            // dark edge.
            pRow[3 * x] = static_cast<uint8_t>(nBlue < 0 ? 0 : nBlue > 255 ? 255 : nBlue);
            pRow[3 * x + 1] = static_cast<uint8_t>(nGreen < 0 ? 0 : nGreen > 255 ? 255 : nGreen);
            pRow[3 * x + 2] = static_cast<uint8_t>(nRed < 0 ? 0 : nRed > 255 ? 255 : nRed);
        }
    }
    return pDib;
}

BenchPictures& SharedPictures()
{
    static BenchPictures pictures;
    return pictures;
}

void CountMegapixels(benchmark::State& state, int nWidth, int nHeight)
{
    // The library multiplies by the iterations and divides by the time: 24 MP at 10 ms each
    // reports 2400 MP/s.
    state.counters["MP/s"] = benchmark::Counter(nWidth * double(nHeight) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadWritePass(benchmark::State& state)
{
    BenchPictures& pictures = SharedPictures();
    for (auto _ : state) {
        std::memcpy(pictures.pWork->Bits(), pictures.pSource->Bits(), pictures.pSource->SizeBytes());
        benchmark::ClobberMemory();
    }
    CountMegapixels(state);
}
