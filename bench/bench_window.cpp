/*
 * Sets up the environment, application and window in that order, and keeps them alive on the stack
 * until the benchmarks finish.
 */
#include "bench/bench_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "platform/win_app.h"
#include "ui/retouch_dlg.h"

int RunWindowBenchmarks(int argc, char** argv, const std::function<void(CRetouchDlg&)>& fnReady)
{
    // Qt reads this when QApplication is constructed, so it must come first; 0 keeps a platform
    // the caller already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir configDir;
    setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    CWinApp winApp;
    winApp.m_strAppName = "LumettoBench";
    winApp.SetRegistryKey("LumettoBench");
    CRetouchDlg dlg;
    dlg.Create();
    dlg.show();
    QCoreApplication::processEvents();
    fnReady(dlg);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
