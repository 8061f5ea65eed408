// The window's path from a trackbar release to the new preview on screen, on a 24 MP
// picture at 1/1: WM_REPROCESS posted, handled (the effect over the whole picture, the
// preview reduction) and the window painted; and a plain repaint for comparison.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "bench/bench_pictures.h"
#include "bench/bench_window.h"
#include "effects/effect_type.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

namespace {

CRetouchDlg* g_pDlg = nullptr;

void SetEffect(int nType, int nKind)
{
    CImageEngine& engine = g_pDlg->m_engine;
    engine.m_nType = nType;
    engine.m_nFrameKind = nKind;
    engine.m_nGlassKind = nKind;
    engine.m_nGlassDepth = 50;
    AppSettings.Hue = 30;
    AppSettings.Saturation = 40;
    AppSettings.Value = 10;
    if (nType == EFFECT_SHARP || nType == EFFECT_PENCIL)
        engine.SetParams(50, 50, 50);
}

void BM_ReleaseToPainted(benchmark::State& state)
{
    SetEffect(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        g_pDlg->PostMessage(WM_REPROCESS);
        QCoreApplication::processEvents();
        g_pDlg->repaint();
    }
}
BENCHMARK(BM_ReleaseToPainted)
    ->ArgNames({"type", "kind"})
    ->Args({EFFECT_SHARP, 0})
    ->Args({EFFECT_SOFT, 0})
    ->Args({EFFECT_PENCIL, 0})
    ->Args({EFFECT_SATURATION, 0})
    ->Args({EFFECT_AUTO, 0})
    ->Args({EFFECT_FRAME, 1})
    ->Args({EFFECT_FRAME, 5})
    ->Args({EFFECT_FRAME, 7})
    ->Args({EFFECT_GLASS, 1})
    ->Unit(benchmark::kMillisecond);

void BM_PlainRepaint(benchmark::State& state)
{
    for (auto _ : state)
        g_pDlg->repaint();
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [](CRetouchDlg& dlg) {
        dlg.m_engine.AttachSource(MakePhotoLikePicture(k24Width, k24Height));
        dlg.m_engine.Process();
        g_pDlg = &dlg;
    });
}
