// Frames and glass tiles on a 24 MP photo-like picture, one thread: each fast painter,
// its plain per-pixel loop (NAMEReference), and a memcpy read+write pass over the same
// bytes for the ratio.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_pictures.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "engine/random.h"

namespace {

// The generator the painters here draw from.
RandomGenerator g_random;

// Glass's table, drawn once from a fixed seed.
const std::vector<int>& Table()
{
    static const std::vector<int> table = [] {
        std::vector<int> entries(fx::kRandomTableSize);
        g_random.Seed(1);
        for (int& nEntry : entries)
            nEntry = g_random.Next();
        return entries;
    }();
    return table;
}

BENCHMARK(BM_ReadWritePass)->Unit(benchmark::kMillisecond);

template <typename Paint>
void RunPainter(benchmark::State& state, Paint paint)
{
    BenchPictures& pictures = SharedPictures();
    const std::vector<int>& table = Table();
    g_random.Seed(7);
    for (auto _ : state) {
        paint(pictures.pSource->Bits(), pictures.pWork->Bits(), k24Width, k24Height, table.data());
        benchmark::ClobberMemory();
    }
    CountMegapixels(state);
}

// Arg: frame kind 0..7 (the band painter for 0, 1, 2, 6, 7; jagged 3, 4; round 5).
void BM_DrawFrame(benchmark::State& state)
{
    const int nKind = static_cast<int>(state.range(0));
    RunPainter(state, [&](const uint8_t* s, uint8_t* d, int w, int h, const int*) { fx::DrawFrame(s, d, w, h, nKind, g_random.Draw()); });
}
BENCHMARK(BM_DrawFrame)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

void BM_DrawFrameReference(benchmark::State& state)
{
    const int nKind = static_cast<int>(state.range(0));
    RunPainter(state, [&](const uint8_t* s, uint8_t* d, int w, int h, const int*) {
        switch (nKind) {
        case 0: fx::reference::PaintBandFrame(s, d, w, h, h / 16, 0, g_random.Draw()); break;
        case 1: fx::reference::PaintBandFrame(s, d, w, h, h / 12, 0, g_random.Draw()); break;
        case 2: fx::reference::PaintBandFrame(s, d, w, h, h / 8, 0, g_random.Draw()); break;
        case 3: fx::reference::PaintJaggedFrame(s, d, w, h, h / 16, 3); break;
        case 4: fx::reference::PaintJaggedFrame(s, d, w, h, h / 16, 4); break;
        case 5: fx::reference::PaintRoundFrame(s, d, w, h, h / 10); break;
        default: fx::reference::PaintBandFrame(s, d, w, h, h / 16, nKind, g_random.Draw()); break;
        }
    });
}
BENCHMARK(BM_DrawFrameReference)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// Arg: tile count 16, 12 or 8, depth 50.
void BM_GlassTiles(benchmark::State& state)
{
    const int nCount = static_cast<int>(state.range(0));
    RunPainter(state, [&](const uint8_t* s, uint8_t* d, int w, int h, const int* t) {
        fx::PaintGlassTiles(s, d, w, h, nCount, 50, t);
    });
}
BENCHMARK(BM_GlassTiles)->Arg(16)->Arg(12)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_GlassTilesReference(benchmark::State& state)
{
    const int nCount = static_cast<int>(state.range(0));
    RunPainter(state, [&](const uint8_t* s, uint8_t* d, int w, int h, const int* t) {
        fx::reference::PaintGlassTiles(s, d, w, h, nCount, 50, t);
    });
}
BENCHMARK(BM_GlassTilesReference)->Arg(16)->Arg(12)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
