// The first five effects on a 24 MP photo-like picture in memory, one thread: each vector
// path (per instruction set the CPU has), its plain reference loop beside it, and a plain
// read+write pass over the same bytes for the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench/bench_pictures.h"
#include "effects/adjust_hsv.h"
#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/pencil.h"
#include "effects/simd_isa.h"

namespace {

constexpr double kSoft[9] = {0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11};
constexpr double kSharp50[9] = {0.0, -0.4, 0.0, -0.4, 2.75, -0.4, 0.0, -0.4, 0.0};

struct Pictures {
    std::unique_ptr<DibImage> pSource = MakePhotoLikePicture(k24Width, k24Height);
    std::unique_ptr<DibImage> pWork = DibImage::Create(k24Width, k24Height);
};

Pictures& Shared()
{
    static Pictures pictures;
    return pictures;
}

void CountMegapixels(benchmark::State& state)
{
    state.counters["MP/s"] = benchmark::Counter(k24Width * double(k24Height) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

// Arg: 0 the plain reference loop, 1 baseline vectors, 2 AVX2, 3 AVX-512.
template <class Scalar, class Vector>
void RunEffect(benchmark::State& state, Scalar runScalar, Vector runVector)
{
    Pictures& p = Shared();
    const uint8_t* pSrc = p.pSource->Bits();
    uint8_t* pDst = p.pWork->Bits();
    const int nPath = static_cast<int>(state.range(0));
    const fx::SimdIsa isa = static_cast<fx::SimdIsa>(nPath == 0 ? 0 : nPath - 1);
    if (nPath != 0 && !fx::SimdIsaSupported(isa)) {
        state.SkipWithError("instruction set not supported here");
        return;
    }
    for (auto _ : state) {
        if (nPath == 0)
            runScalar(pSrc, pDst, k24Width, k24Height);
        else
            runVector(isa, pSrc, pDst, k24Width, k24Height);
        benchmark::ClobberMemory();
    }
    CountMegapixels(state);
}

void PathArgs(benchmark::internal::Benchmark* b)
{
    b->ArgName("path")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
}

void BM_ReadWrite(benchmark::State& state)
{
    Pictures& p = Shared();
    for (auto _ : state) {
        std::memcpy(p.pWork->Bits(), p.pSource->Bits(), p.pSource->SizeBytes());
        benchmark::ClobberMemory();
    }
    CountMegapixels(state);
}
BENCHMARK(BM_ReadWrite)->Unit(benchmark::kMillisecond);

void BM_Sharp(benchmark::State& state)
{
    RunEffect(state, [](auto... a) { fx::Convolve3x3Scalar(a..., kSharp50); },
              [](auto... a) { fx::Convolve3x3Vector(a..., kSharp50); });
}
BENCHMARK(BM_Sharp)->Apply(PathArgs);

void BM_Soft(benchmark::State& state)
{
    RunEffect(state, [](auto... a) { fx::Convolve3x3Scalar(a..., kSoft); },
              [](auto... a) { fx::Convolve3x3Vector(a..., kSoft); });
}
BENCHMARK(BM_Soft)->Apply(PathArgs);

void BM_Pencil(benchmark::State& state)
{
    RunEffect(state, [](auto... a) { fx::PencilSketchScalar(a..., 50, 50); },
              [](auto... a) { fx::PencilSketchVector(a..., 50, 50); });
}
BENCHMARK(BM_Pencil)->Apply(PathArgs);

void BM_AutoLevels(benchmark::State& state)
{
    RunEffect(state, [](auto... a) { fx::AutoLevelsScalar(a...); },
              [](auto... a) { fx::AutoLevelsVector(a...); });
}
BENCHMARK(BM_AutoLevels)->Apply(PathArgs);

void BM_Saturation(benchmark::State& state)
{
    RunEffect(state, [](auto... a) { fx::AdjustHsvScalar(a..., 0, 40, 10); },
              [](auto... a) { fx::AdjustHsvVector(a..., 0, 40, 10); });
}
BENCHMARK(BM_Saturation)->Apply(PathArgs);

}  // namespace

BENCHMARK_MAIN();
