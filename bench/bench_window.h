// The real main window offscreen, for the benchmarks that measure what its user meets.
#pragma once

#include <functional>

class CRetouchDlg;

// Makes the application, a private settings folder and the window, calls fnReady with it,
// then runs the benchmarks given on the command line.
int RunWindowBenchmarks(int argc, char** argv, const std::function<void(CRetouchDlg&)>& fnReady);
