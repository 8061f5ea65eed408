/*
 * Starts a program with fork and exec, waits for it and reports how it ended. RunProgram passes
 * the process id from StartProgram straight to WaitProgram and reads the error file only after the
 * wait, when the program has finished writing. A failed fork travels the same way and comes out as
 * exit status -1.
 */
#include "run_program.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_files.h"

pid_t StartProgram(const ProgramRun& run)
{
    // Built before the fork, since allocating in the child of a threaded process can deadlock. The
    // pointers borrow the strings in run.args, and execvp needs the closing null.
    std::vector<char*> argv;
    for (const std::string& s : run.args)
        argv.push_back(const_cast<char*>(s.c_str()));
    argv.push_back(nullptr);
    const pid_t nPid = fork();
    if (nPid != 0)
        return nPid;
    // The child: only plain system calls until exec.
    const int nIn = open(run.strStdin.c_str(), O_RDONLY);
    const int nOut = open(run.strStdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nErr = open(run.strStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (nIn < 0 || nOut < 0 || nErr < 0)
        _exit(127);
    dup2(nIn, 0);
    dup2(nOut, 1);
    dup2(nErr, 2);
    if (!run.strFolder.empty() && chdir(run.strFolder.c_str()) != 0)
        _exit(127);
    if (run.nFileSizeLimit != RLIM_INFINITY) {
        const rlimit limit = {run.nFileSizeLimit, run.nFileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (run.nAddressSpaceLimit != RLIM_INFINITY) {
        const rlimit limit = {run.nAddressSpaceLimit, run.nAddressSpaceLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
}

int WaitProgram(pid_t nPid, long* pPeakKb)
{
    int nStatus = 0;
    struct rusage usage {};
    if (nPid < 0 || wait4(nPid, &nStatus, 0, &usage) < 0)
        return -1;
    if (pPeakKb)
        *pPeakKb = usage.ru_maxrss;
    // A run ended by SIGKILL, signal 9, gives 137.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
}

RunResult RunProgram(const std::vector<std::string>& args, const std::string& strErrFile)
{
    ProgramRun run;
    run.args = args;
    run.strStderr = strErrFile;
    RunResult result;
    result.nExit = WaitProgram(StartProgram(run), &result.nPeakKb);
    result.strErr = ReadFileBytes(strErrFile);
    return result;
}
