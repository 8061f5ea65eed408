// Photo-like test pictures that the benchmarks make themselves, and the yardstick and rate
// every benchmark program reports them with.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "picture/dib_image.h"

// Smooth gradients with some texture and edges, so that codecs and effects see
// something like a photograph. The same size gives the same picture every time.
std::unique_ptr<DibImage> MakePhotoLikePicture(int nWidth, int nHeight);

// 24 MP (6000 × 4000) and 12 MP (4000 × 3000).
constexpr int k24Width = 6000, k24Height = 4000;
constexpr int k12Width = 4000, k12Height = 3000;

// A 24 MP photo-like source and a working picture of its size, made once per program.
struct BenchPictures {
    std::unique_ptr<DibImage> pSource = MakePhotoLikePicture(k24Width, k24Height);
    std::unique_ptr<DibImage> pWork = DibImage::Create(k24Width, k24Height);
};
BenchPictures& SharedPictures();

// Reports "MP/s" for one nWidth × nHeight picture per iteration.
void CountMegapixels(benchmark::State& state, int nWidth = k24Width, int nHeight = k24Height);

// The memory yardstick: the shared source copied into the working picture, the bytes any
// effect must at least read and write once.
void BM_ReadWritePass(benchmark::State& state);
