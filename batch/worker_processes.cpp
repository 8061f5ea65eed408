#include "batch/worker_processes.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "batch/fd_io.h"
#include "batch/signal_cleanup.h"

namespace {

// One socket per worker carries both ways: item numbers to it, length-prefixed replies back.
// A closed socket is the end of work for the worker, and the end of the worker for us.
struct Worker {
    pid_t nPid = 0;
    int nSocket = -1;
    bool bBusy = false;
    size_t nIndex = 0;
    std::string strBuffer;  // reply bytes read so far
};

[[noreturn]] void WorkerLoop(int nSocket, const std::function<std::string(size_t)>& work)
{
    uint64_t nIndex = 0;
    while (ReadFully(nSocket, &nIndex, sizeof nIndex)) {
        const std::string strReply = work(static_cast<size_t>(nIndex));
        const uint64_t nLength = strReply.size();
        if (!WriteFully(nSocket, &nLength, sizeof nLength, true) ||
            !WriteFully(nSocket, strReply.data(), strReply.size(), true))
            break;
        // A stop that came while the result was being put in place ends the worker now.
        ReleaseSignals();
    }
    _exit(0);  // the parent's buffers and exit handlers are not ours
}

// Starts a worker; false with a reason.
bool Start(const std::vector<Worker>& others, const std::function<std::string(size_t)>& work, Worker* pWorker,
           std::string* pError)
{
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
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
        } else if (nPid > 0) {
            AddWorkerProcess(nPid);
        }
    }
    if (nPid == 0) {
        close(fds[0]);
        // The other workers' sockets stay with the parent, or they would never see their end.
        for (const Worker& other : others)
            close(other.nSocket);
        WorkerLoop(fds[1], work);
    }
    close(fds[1]);
    if (nPid < 0) {
        *pError = std::string("cannot start a worker process: ") + std::strerror(errno);
        close(fds[0]);
        return false;
    }
    pWorker->nPid = nPid;
    pWorker->nSocket = fds[0];
    return true;
}

// Reaps an ended worker; the item it held, if any, ends without a reply.
WorkerEnd Reap(Worker& worker, bool bStopping)
{
    close(worker.nSocket);
    int nStatus = 0;
    while (waitpid(worker.nPid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    {
        SignalBlock block;
        RemoveWorkerProcess(worker.nPid);
    }
    WorkerEnd end;
    end.nSignal = WIFSIGNALED(nStatus) ? WTERMSIG(nStatus) : 0;
    end.bStopped = bStopping;
    return end;
}

// Takes every whole reply out of the worker's buffer.
void TakeReplies(Worker& worker, const std::function<void(size_t, const WorkerEnd&)>& done)
{
    uint64_t nLength = 0;
    while (worker.bBusy && worker.strBuffer.size() >= sizeof nLength) {
        std::memcpy(&nLength, worker.strBuffer.data(), sizeof nLength);
        if (worker.strBuffer.size() - sizeof nLength < nLength)
            return;
        WorkerEnd end;
        end.bReplied = true;
        end.strReply = worker.strBuffer.substr(sizeof nLength, nLength);
        worker.strBuffer.erase(0, sizeof nLength + nLength);
        worker.bBusy = false;
        done(worker.nIndex, end);
    }
}

}  // namespace

void RunInWorkers(size_t nCount, int nJobs, const std::function<std::string(size_t)>& work,
                  const std::function<void(size_t, const WorkerEnd&)>& done, const std::function<bool()>& stop)
{
    std::vector<Worker> workers;
    size_t nNext = 0;
    bool bStopping = false;
    auto askStop = [&] {
        if (!bStopping && stop && stop()) {
            bStopping = true;
            for (Worker& worker : workers) {
                if (worker.bBusy)
                    kill(worker.nPid, SIGTERM);
                shutdown(worker.nSocket, SHUT_WR);  // an idle worker ends at once
            }
        }
    };
    for (;;) {
        // Hand out items: to idle workers first, then to new ones.
        for (;;) {
            askStop();
            if (bStopping || nNext >= nCount)
                break;
            Worker* pIdle = nullptr;
            for (Worker& worker : workers)
                if (!worker.bBusy)
                    pIdle = &worker;
            if (!pIdle && workers.size() < static_cast<size_t>(nJobs)) {
                Worker worker;
                std::string strError;
                if (!Start(workers, work, &worker, &strError)) {
                    if (!workers.empty())
                        break;  // the running ones carry on
                    WorkerEnd end;
                    end.strError = strError;
                    done(nNext++, end);
                    continue;
                }
                workers.push_back(worker);
                pIdle = &workers.back();
            }
            if (!pIdle)
                break;
            const uint64_t nIndex = nNext;
            pIdle->bBusy = true;
            pIdle->nIndex = nNext++;
            if (!WriteFully(pIdle->nSocket, &nIndex, sizeof nIndex, true))
                shutdown(pIdle->nSocket, SHUT_WR);  // the worker is gone; its end shows below
        }
        if (nNext >= nCount || bStopping)
            for (Worker& worker : workers)
                if (!worker.bBusy)
                    shutdown(worker.nSocket, SHUT_WR);
        if (workers.empty())
            return;

        std::vector<pollfd> fds;
        for (const Worker& worker : workers)
            fds.push_back(pollfd{worker.nSocket, POLLIN, 0});
        if (poll(fds.data(), fds.size(), stop ? 100 : -1) < 0 && errno != EINTR)
            return;
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Worker& worker = workers[i];
            char buffer[4096];
            const ssize_t n = read(worker.nSocket, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n > 0) {
                worker.strBuffer.append(buffer, static_cast<size_t>(n));
                TakeReplies(worker, done);
                continue;
            }
            const bool bBusy = worker.bBusy;
            const size_t nIndex = worker.nIndex;
            const WorkerEnd end = Reap(worker, bStopping);
            workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(i));
            if (bBusy)
                done(nIndex, end);
        }
    }
}
