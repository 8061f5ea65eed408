#include "batch/worker_processes.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/signal_cleanup.h"

namespace {

struct Worker {
    pid_t nPid;
    int nFd;  // the reading end of the worker's reply
    size_t nIndex;
    std::string strReply;
};

void WriteAll(int nFd, const std::string& strBytes)
{
    for (size_t nDone = 0; nDone < strBytes.size();) {
        const ssize_t n = write(nFd, strBytes.data() + nDone, strBytes.size() - nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        nDone += static_cast<size_t>(n);
    }
}

// Starts item nIndex; false with a reason when no process could be made.
bool Start(size_t nIndex, const std::function<std::string(size_t)>& work, Worker* pWorker, std::string* pError)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *pError = std::string("cannot start a worker process: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);  // no buffered text is written twice
    pid_t nPid;
    {
        SignalBlock block;
        nPid = fork();
        if (nPid == 0) {
            // Stopped by SIGTERM, a worker still removes its temporary file.
            ForgetWorkerProcesses();
            InstallSignalCleanup();
        }
        else if (nPid > 0)
            AddWorkerProcess(nPid);
    }
    if (nPid == 0) {
        close(fds[0]);
        WriteAll(fds[1], work(nIndex));
        _exit(0);  // the parent's buffers and exit handlers are not ours
    }
    close(fds[1]);
    if (nPid < 0) {
        *pError = std::string("cannot start a worker process: ") + std::strerror(errno);
        close(fds[0]);
        return false;
    }
    *pWorker = Worker{nPid, fds[0], nIndex, {}};
    return true;
}

WorkerEnd Collect(Worker& worker, bool bStopping)
{
    close(worker.nFd);
    int nStatus = 0;
    while (waitpid(worker.nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    {
        SignalBlock block;
        RemoveWorkerProcess(worker.nPid);
    }
    WorkerEnd end;
    end.bReplied = WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
    end.nSignal = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    end.bStopped = bStopping && !end.bReplied;
    end.strReply = std::move(worker.strReply);
    return end;
}

}  // namespace

void RunInWorkers(size_t nCount, int nJobs, const std::function<std::string(size_t)>& work,
                  const std::function<void(size_t, const WorkerEnd&)>& done, const std::function<bool()>& stop)
{
    std::vector<Worker> running;
    size_t nNext = 0;
    bool bStopping = false;
    auto askStop = [&] {
        if (!bStopping && stop && stop()) {
            bStopping = true;
            for (const Worker& worker : running)
                kill(worker.nPid, SIGTERM);
        }
    };
    for (;;) {
        while (nNext < nCount && running.size() < static_cast<size_t>(nJobs)) {
            askStop();
            if (bStopping)
                break;
            Worker worker;
            std::string strError;
            if (Start(nNext, work, &worker, &strError)) {
                running.push_back(std::move(worker));
            } else {
                WorkerEnd end;
                end.strError = strError;
                done(nNext, end);
            }
            ++nNext;
        }
        if (running.empty())
            return;

        std::vector<pollfd> fds;
        for (const Worker& worker : running)
            fds.push_back(pollfd{worker.nFd, POLLIN, 0});
        const int nReady = poll(fds.data(), fds.size(), stop ? 100 : -1);
        if (nReady < 0 && errno != EINTR)
            return;
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = read(running[i].nFd, buffer, sizeof buffer);
            if (n > 0) {
                running[i].strReply.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            const size_t nIndex = running[i].nIndex;
            const WorkerEnd end = Collect(running[i], bStopping);
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            done(nIndex, end);
        }
        askStop();
    }
}
