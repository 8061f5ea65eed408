/*
 * Fatal errors leave the library by longjmp, while other messages go to the manager's sink or
 * stderr.
 */
#include "engine/jpeg_error.h"

extern "C" void JpegErrorExit(j_common_ptr pInfo)
{
    JpegErrorManager* pError = reinterpret_cast<JpegErrorManager*>(pInfo->err);
    (*pInfo->err->format_message)(pInfo, pError->szMessage);
    if (pError->bPrintMessage)
        (*pInfo->err->output_message)(pInfo);
    std::longjmp(pError->jump, 1);
}

extern "C" void JpegOutputMessage(j_common_ptr pInfo)
{
    char szText[JMSG_LENGTH_MAX];
    (*pInfo->err->format_message)(pInfo, szText);
    JpegReport(*reinterpret_cast<JpegErrorManager*>(pInfo->err), szText);
}

void JpegReport(const JpegErrorManager& error, const std::string& strMessage)
{
    if (error.pSink && *error.pSink)
        (*error.pSink)(strMessage);
    else
        std::fprintf(stderr, "%s\n", strMessage.c_str());
}
