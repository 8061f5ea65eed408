// What the user meets while tuning a 24 MP photo: frames a second while a thumb is dragged
// (one exact pass and paint per frame, at 1/1 and 1/2), the delay from pressing on the
// preview to the source shown, and the delay of the quality box's size tip.
// The photo is LUMETTO_BENCH_PHOTO (a JPEG) if set, else a photo-like picture made here.
#include <benchmark/benchmark.h>

#include <QHelpEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QtTest>

#include <cstdlib>
#include <string>

#include "bench/bench_pictures.h"
#include "bench/bench_window.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

namespace {

CRetouchDlg* g_pDlg = nullptr;
std::string g_strPhoto;

// The photo at the reduction, through the window's own drawing.
bool LoadPhoto(int nDenom)
{
    CImageEngine& engine = g_pDlg->m_engine;
    if (!g_strPhoto.empty()) {
        g_pDlg->m_strPath = g_strPhoto;
        if (!engine.LoadJpeg(g_strPhoto, nDenom))
            return false;
    } else {
        engine.AttachSource(MakePhotoLikePicture(k24Width / nDenom, k24Height / nDenom));
    }
    g_pDlg->DrawPreview(1);
    return true;
}

QPoint ThumbAt(QSlider* pSlider, int nValue)
{
    return {QStyle::sliderPositionFromValue(pSlider->minimum(), pSlider->maximum(), nValue, pSlider->width() - 12) + 6,
            pSlider->height() / 2};
}

// One iteration: the thumb moves one step, the window makes and paints its frame.
void BM_DragFrame(benchmark::State& state)
{
    const int nDenom = static_cast<int>(state.range(1));
    g_pDlg->SendCommand(static_cast<int>(state.range(0)));
    QCoreApplication::processEvents();
    if (!LoadPhoto(nDenom)) {
        state.SkipWithError("cannot load the photo");
        return;
    }
    auto* pSlider = g_pDlg->GetDlgItemAs<QSlider>(IDC_SLIDER1);
    QPoint pos = ThumbAt(pSlider, pSlider->value());
    QTest::mousePress(pSlider, Qt::LeftButton, {}, pos);
    const int nFramesBefore = g_pDlg->LiveFrameCount();
    int nStep = 3;
    for (auto _ : state) {
        if (pos.x() + nStep < 6 || pos.x() + nStep > pSlider->width() - 6)
            nStep = -nStep;
        pos.rx() += nStep;
        QTest::mouseMove(pSlider, pos);
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, pos);
    QCoreApplication::processEvents();
    state.counters["frames"] = g_pDlg->LiveFrameCount() - nFramesBefore;
    state.counters["fps"] = benchmark::Counter(double(g_pDlg->LiveFrameCount() - nFramesBefore), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragFrame)
    ->ArgNames({"effect", "denom"})
    ->Args({IDC_SHARP, 1})
    ->Args({IDC_SHARP, 2})
    ->Args({IDC_SATURATION, 1})
    ->Args({IDC_SATURATION, 2})
    ->Args({IDC_PENCIL, 1})
    ->Args({IDC_PENCIL, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Press on the preview until the source is painted, and the release back to the result.
void BM_CompareHold(benchmark::State& state)
{
    g_pDlg->SendCommand(IDC_SHARP);
    QCoreApplication::processEvents();
    if (!LoadPhoto(static_cast<int>(state.range(0)))) {
        state.SkipWithError("cannot load the photo");
        return;
    }
    const QPoint centre = g_pDlg->GetDlgItem(IDC_PICTURE)->geometry().center();
    for (auto _ : state) {
        QTest::mousePress(g_pDlg, Qt::LeftButton, {}, centre);
        state.PauseTiming();
        QTest::mouseRelease(g_pDlg, Qt::LeftButton, {}, centre);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompareHold)->ArgNames({"denom"})->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quality box's tip asked for: the picture encoded at the box's quality into memory.
void BM_SizeTip(benchmark::State& state)
{
    g_pDlg->SendCommand(IDC_SHARP);
    QCoreApplication::processEvents();
    if (!LoadPhoto(static_cast<int>(state.range(0)))) {
        state.SkipWithError("cannot load the photo");
        return;
    }
    QLineEdit* pQuality = g_pDlg->GetDlgItemAs<QComboBox>(IDC_QUALITY)->lineEdit();
    for (auto _ : state) {
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), pQuality->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(pQuality, &help);
    }
}
BENCHMARK(BM_SizeTip)->ArgNames({"denom"})->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (const char* pszPhoto = std::getenv("LUMETTO_BENCH_PHOTO"))
        g_strPhoto = pszPhoto;
    return RunWindowBenchmarks(argc, argv, [](CRetouchDlg& dlg) { g_pDlg = &dlg; });
}
