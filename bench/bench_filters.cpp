// The first five effects on a 24 MP photo-like picture in memory, one thread: each vector
// path (per instruction set the CPU has, NAME/<set>), its plain reference loop beside it
// (NAME/reference), and a plain read+write pass over the same bytes for the ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "bench/bench_pictures.h"
#include "effects/adjust_hsv.h"
#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/pencil.h"
#include "effects/simd_isa.h"

namespace {

std::array<double, 9> SharpAt(int nDepth)
{
    std::array<double, 9> k = std::to_array(fx::kSharpKernel);
    fx::SharpKernelForDepth(nDepth, k.data());
    return k;
}

const std::array<double, 9> kSharp50 = SharpAt(50);
// A depth whose decimal sums are whole numbers once in 1000 levels, not once in 20.
const std::array<double, 9> kSharp37 = SharpAt(37);

// One effect run: nullopt for the plain reference loop, else the vector path of that set.
template <class Scalar, class Vector>
void RunEffect(benchmark::State& state, std::optional<fx::SimdIsa> isa, Scalar runScalar,
               Vector runVector)
{
    BenchPictures& p = SharedPictures();
    const uint8_t* pSrc = p.pSource->Bits();
    uint8_t* pDst = p.pWork->Bits();
    for (auto _ : state) {
        if (isa)
            runVector(*isa, pSrc, pDst, k24Width, k24Height);
        else
            runScalar(pSrc, pDst, k24Width, k24Height);
        benchmark::ClobberMemory();
    }
    CountMegapixels(state);
}

// Registers NAME/reference and NAME/<set> for every set this CPU supports.
template <class Scalar, class Vector>
void RegisterEffect(const std::string& strName, Scalar runScalar, Vector runVector)
{
    for (fx::SimdIsa isa : {fx::SimdIsa::kAvx512, fx::SimdIsa::kAvx2, fx::SimdIsa::kBaseline}) {
        if (!fx::SimdIsaSupported(isa))
            continue;
        benchmark::RegisterBenchmark((strName + "/" + fx::SimdIsaName(isa)).c_str(),
                                     [=](benchmark::State& state) { RunEffect(state, isa, runScalar, runVector); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((strName + "/reference").c_str(), [=](benchmark::State& state) {
        RunEffect(state, std::nullopt, runScalar, runVector);
    })->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    RegisterEffect("BM_Sharp", [](auto... a) { fx::reference::Convolve3x3(a..., kSharp50.data()); },
                   [](auto... a) { fx::Convolve3x3(a..., kSharp50.data()); });
    RegisterEffect("BM_Sharp37", [](auto... a) { fx::reference::Convolve3x3(a..., kSharp37.data()); },
                   [](auto... a) { fx::Convolve3x3(a..., kSharp37.data()); });
    RegisterEffect("BM_Soft", [](auto... a) { fx::reference::Convolve3x3(a..., fx::kSoftKernel); },
                   [](auto... a) { fx::Convolve3x3(a..., fx::kSoftKernel); });
    RegisterEffect("BM_Pencil", [](auto... a) { fx::reference::PencilSketch(a..., 50, 50); },
                   [](auto... a) { fx::PencilSketch(a..., 50, 50); });
    RegisterEffect("BM_AutoLevels", [](auto... a) { fx::reference::AutoLevels(a...); },
                   [](auto... a) { fx::AutoLevels(a...); });
    RegisterEffect("BM_Saturation", [](auto... a) { fx::reference::AdjustHsv(a..., 0, 40, 10); },
                   [](auto... a) { fx::AdjustHsv(a..., 0, 40, 10); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
