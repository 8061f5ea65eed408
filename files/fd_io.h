// Whole writes to a file descriptor: a short write or an interruption is carried on.
#pragma once

#include <cstddef>

// False (errno set) when not every byte could be written. A socket is written without
// SIGPIPE: a peer that went away is a failed write.
bool WriteFully(int nFd, const void* pData, size_t nBytes, bool bSocket = false);

// False when the descriptor ends or fails before nBytes were read.
bool ReadFully(int nFd, void* pData, size_t nBytes);

// Copies everything readable from nFrom to nTo; false (errno set) on a failure either way.
bool CopyFully(int nFrom, int nTo);
