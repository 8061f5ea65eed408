// What a replaced file passes to its successor, as `cp -p --preserve=all` passes it: owner
// and group (as far as this process may give them), mode, and the extended attributes
// (the POSIX ACL, user.*, security.*). Those this process may not set are left out quietly.
#pragma once

#include <sys/types.h>

// pszOld names the replaced file (read by name: it need not be readable); nNewFd is the
// file taking its place.
void CopyFileAttributes(const char* pszOld, int nNewFd);

// The mode a new file gets from the process's umask, read once: reading the mask means
// setting it, and other threads may be making files.
mode_t NewFileMode();
