// The error manager of both JPEG directions: a fatal library error jumps back to the
// caller's set-up point instead of returning into the library or ending the process.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <functional>
#include <string>

#include <jpeglib.h>

using JpegMessageSink = std::function<void(const std::string&)>;

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first, so the library's pointer is ours too
    std::jmp_buf jump;
    bool bPrintMessage;  // the encoder reports its failure on stderr; the decoder stays quiet
    char szMessage[JMSG_LENGTH_MAX] = {};        // the fatal error's text, once there was one
    const JpegMessageSink* pSink = nullptr;      // where messages go instead of stderr
};

// Installed as error_exit; never returns to the library.
extern "C" void JpegErrorExit(j_common_ptr pInfo);

// Installed as output_message: the library's text to the manager's sink, else to stderr
// as the library itself writes it.
extern "C" void JpegOutputMessage(j_common_ptr pInfo);

// One of our own messages about a JPEG file, by the same way.
void JpegReport(const JpegErrorManager& error, const std::string& strMessage);
