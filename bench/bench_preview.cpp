// The preview reduction of a 24 MP working picture into a window-sized preview.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_pictures.h"
#include "engine/preview_reduce.h"

namespace {

void BM_ReducePreview(benchmark::State& state)
{
    static std::unique_ptr<DibImage> pDib = MakePhotoLikePicture(k24Width, k24Height);
    // A 442 × 387 preview area: a 3:2 picture fills its width.
    const int nOutWidth = 442, nOutHeight = 294;
    std::vector<uint8_t> out(static_cast<size_t>(nOutWidth) * nOutHeight * 4);
    for (auto _ : state) {
        ReducePreview(pDib->Bits(), k24Width, k24Height, out.data(), nOutWidth, nOutHeight, nOutWidth * 4u);
        benchmark::DoNotOptimize(out.data());
    }
    CountMegapixels(state);
}
BENCHMARK(BM_ReducePreview)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
