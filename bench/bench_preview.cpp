// The preview of a 24 MP picture in a window-sized area: reduced from a working picture, and
// made first from the source by each effect.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_pictures.h"
#include "effects/effect_type.h"
#include "engine/image_engine.h"
#include "engine/preview_first.h"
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

// The same preview made first, straight from the source, by each effect (the window's release
// without the event and the paint); and the whole pass that the working picture then takes.
void SetEffect(CImageEngine& engine, const benchmark::State& state)
{
    engine.m_nType = static_cast<int>(state.range(0));
    engine.m_nFrameKind = static_cast<int>(state.range(1));
    engine.m_nGlassKind = static_cast<int>(state.range(1));
    if (engine.m_nType == EFFECT_SHARP || engine.m_nType == EFFECT_PENCIL)
        engine.SetParams(50, 50, 50);
}

CImageEngine& PhotoEngine()
{
    static CImageEngine engine(7u);
    if (!engine.m_pSource->GetDib())
        engine.AttachSource(MakePhotoLikePicture(k24Width, k24Height));
    return engine;
}

void BM_PreviewFirst(benchmark::State& state)
{
    CImageEngine& engine = PhotoEngine();
    SetEffect(engine, state);
    const int nOutWidth = 442, nOutHeight = 294;
    const PreviewSpans spans = FittedSpans(k24Width, k24Height, nOutWidth, nOutHeight);
    std::vector<uint8_t> out(static_cast<size_t>(nOutWidth) * nOutHeight * 4);
    for (auto _ : state) {
        ProcessIntoPreview(engine, spans, out.data(), nOutWidth * 4u);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_WholePassBehind(benchmark::State& state)
{
    CImageEngine& engine = PhotoEngine();
    SetEffect(engine, state);
    std::vector<uint8_t> out(static_cast<size_t>(442) * 294 * 4);
    for (auto _ : state) {
        ProcessIntoPreview(engine, FittedSpans(k24Width, k24Height, 442, 294), out.data(), 442 * 4u);
        engine.CompleteWorkBehind();
    }
}

void EveryEffect(benchmark::internal::Benchmark* pBench)
{
    pBench->ArgNames({"type", "kind"});
    for (const auto& args : std::vector<std::vector<int64_t>>{{EFFECT_SHARP, 0},
                                                              {EFFECT_SOFT, 0},
                                                              {EFFECT_PENCIL, 0},
                                                              {EFFECT_SATURATION, 0},
                                                              {EFFECT_AUTO, 0},
                                                              {EFFECT_FRAME, 1},
                                                              {EFFECT_FRAME, 5},
                                                              {EFFECT_FRAME, 7},
                                                              {EFFECT_GLASS, 1}})
        pBench->Args(args);
    pBench->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PreviewFirst)->Apply(EveryEffect);
BENCHMARK(BM_WholePassBehind)->Apply(EveryEffect);

}  // namespace

BENCHMARK_MAIN();
