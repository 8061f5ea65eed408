// Starting a real program from a test: its own arguments (no shell), files for its standard
// streams, optional file size and address space limits.
#pragma once

#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

struct ProgramRun {
    std::vector<std::string> args;
    std::string strStdin = "/dev/null";
    std::string strStdout = "/dev/null";
    std::string strStderr = "/dev/null";
    std::string strFolder;                 // working folder; empty: the test's own
    rlim_t nFileSizeLimit = RLIM_INFINITY;
    rlim_t nAddressSpaceLimit = RLIM_INFINITY;  // little room: no thread can be had
};

// The process id, or -1.
pid_t StartProgram(const ProgramRun& run);
// The exit status, or 128 + the signal that ended it; its peak resident memory in *pPeakKb.
int WaitProgram(pid_t nPid, long* pPeakKb = nullptr);

struct RunResult {
    int nExit = -1;
    std::string strErr;
    long nPeakKb = 0;  // the program's peak resident memory
};

// Runs to the end; standard error is captured in strErrFile and returned.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& strErrFile);
