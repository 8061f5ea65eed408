// Whole writes to a file descriptor: a short write or an interruption is carried on.
#pragma once

#include <cstddef>

// False (errno set) when not every byte could be written.
bool WriteFully(int nFd, const void* pData, size_t nBytes);

// Copies everything readable from nFrom to nTo; false (errno set) on a failure either way.
bool CopyFully(int nFrom, int nTo);
