// Photo-like test pictures that the benchmarks make themselves.
#pragma once

#include <memory>

#include "picture/dib_image.h"

// Smooth gradients with some texture and edges, so that codecs and effects see
// something like a photograph. The same size gives the same picture every time.
std::unique_ptr<DibImage> MakePhotoLikePicture(int nWidth, int nHeight);

// 24 MP (6000 × 4000) and 12 MP (4000 × 3000).
constexpr int k24Width = 6000, k24Height = 4000;
constexpr int k12Width = 4000, k12Height = 3000;
