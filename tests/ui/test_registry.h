// The window's tests share one program, test_ui: each names itself once, and the program
// runs the one its first argument names (test_ui NAME [arguments]).
#pragma once

using UiTestRun = int (*)(int argc, char** argv);
bool RegisterUiTest(const char* pszName, UiTestRun run);
