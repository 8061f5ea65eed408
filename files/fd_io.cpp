/*
 * Loops around the system calls until the whole amount is moved, since one call may move less, and
 * starts a call again when a signal interrupts it.
 */
#include "files/fd_io.h"

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

bool WriteFully(int nFd, const void* pData, size_t nBytes, bool bSocket)
{
    const char* p = static_cast<const char*>(pData);
    while (nBytes > 0) {
        // MSG_NOSIGNAL makes a closed peer an ordinary error instead of a SIGPIPE that could end
        // the process.
        const ssize_t n = bSocket ? send(nFd, p, nBytes, MSG_NOSIGNAL) : write(nFd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadFully(int nFd, void* pData, size_t nBytes)
{
    char* p = static_cast<char*>(pData);
    while (nBytes > 0) {
        const ssize_t n = read(nFd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 is the end of the input: too few bytes came, which is a failure here.
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

bool CopyFully(int nFrom, int nTo)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read(nFrom, buffer, sizeof buffer);
        // Here the end of the input is success.
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || !WriteFully(nTo, buffer, static_cast<size_t>(n)))
            return false;
    }
}
