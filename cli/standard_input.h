// '-' as an input: standard input is copied into a nameless temporary file first, since the
// readers tell formats apart by their first bytes and then open the file again.
#pragma once

#include <string>

// The path that reads the copy ("/dev/fd/N"); false with a reason.
bool SaveStandardInput(std::string* pPath, std::string* pError);
