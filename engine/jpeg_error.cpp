#include "engine/jpeg_error.h"

extern "C" void JpegErrorExit(j_common_ptr pInfo)
{
    JpegErrorManager* pError = reinterpret_cast<JpegErrorManager*>(pInfo->err);
    if (pError->bPrintMessage)
        (*pInfo->err->output_message)(pInfo);
    std::longjmp(pError->jump, 1);
}
