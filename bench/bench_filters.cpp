// The first five effects on a 24 MP photo-like picture in memory, one thread: each vector
// path (per instruction set the CPU has, NAME/<set>), its plain reference loop beside it
// (NAME/reference), and a plain read+write pass over the same bytes for the ratio.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "bench/bench_pictures.h"
#include "effects/adjust_hsv.h"
#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/pencil.h"
#include "effects/simd_isa.h"

namespace {

constexpr double kSoft[9] = {0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11};
constexpr double kSharp50[9] = {0.0, -0.4, 0.0, -0.4, 2.75, -0.4, 0.0, -0.4, 0.0};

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
    const std::pair<const char*, fx::SimdIsa> sets[] = {{"avx512", fx::SimdIsa::kAvx512},
                                                         {"avx2", fx::SimdIsa::kAvx2},
                                                         {"baseline", fx::SimdIsa::kBaseline}};
    for (const auto& [pName, isa] : sets) {
        if (!fx::SimdIsaSupported(isa))
            continue;
        benchmark::RegisterBenchmark((strName + "/" + pName).c_str(),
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
    RegisterEffect("BM_Sharp", [](auto... a) { fx::Convolve3x3Scalar(a..., kSharp50); },
                   [](auto... a) { fx::Convolve3x3Vector(a..., kSharp50); });
    RegisterEffect("BM_Soft", [](auto... a) { fx::Convolve3x3Scalar(a..., kSoft); },
                   [](auto... a) { fx::Convolve3x3Vector(a..., kSoft); });
    RegisterEffect("BM_Pencil", [](auto... a) { fx::PencilSketchScalar(a..., 50, 50); },
                   [](auto... a) { fx::PencilSketchVector(a..., 50, 50); });
    RegisterEffect("BM_AutoLevels", [](auto... a) { fx::AutoLevelsScalar(a...); },
                   [](auto... a) { fx::AutoLevelsVector(a...); });
    RegisterEffect("BM_Saturation", [](auto... a) { fx::AdjustHsvScalar(a..., 0, 40, 10); },
                   [](auto... a) { fx::AdjustHsvVector(a..., 0, 40, 10); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
