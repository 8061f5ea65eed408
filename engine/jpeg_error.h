// The error manager of both JPEG directions: a fatal library error jumps back to the
// caller's set-up point instead of returning into the library or ending the process.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so the library's pointer is ours too
    std::jmp_buf jump;
    bool bPrintMessage;  // the encoder reports its failure on stderr; the decoder stays quiet
};

// Installed as error_exit; never returns to the library.
extern "C" void JpegErrorExit(j_common_ptr pInfo);
