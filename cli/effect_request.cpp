/*
 * Turns an effect argument such as "sharp:50" into a request, and a request back into text.
 * Parsing looks up the name in the effect table, starts from the defaults there and lets the given
 * values replace them from the left. The caller's request is assigned only once everything has
 * passed.
 */
#include "cli/effect_request.h"

#include <vector>

#include "cli/parse_int.h"
#include "files/quote_name.h"
#include "settings/effect_params.h"

namespace {

// Empty parts are kept so that positions still match the parameters: "30,,10" gives three parts,
// and an empty text gives one empty part.
std::vector<std::string> SplitCommas(const std::string& strText)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    for (;;) {
        const size_t nComma = strText.find(',', nStart);
        // Without a further comma the length is larger than what remains, and substr stops at the
        // end.
        parts.push_back(strText.substr(nStart, nComma - nStart));
        if (nComma == std::string::npos)
            return parts;
        nStart = nComma + 1;
    }
}

// "sharp, pencil, ... or glass"
std::string EffectNames()
{
    std::string strNames;
    const size_t nCount = std::size(kEffectParams);
    for (size_t i = 0; i < nCount; ++i) {
        if (i > 0)
            strNames += i + 1 == nCount ? " or " : ", ";
        strNames += kEffectParams[i].pszBatchName;
    }
    return strNames;
}

}  // namespace

bool ParseEffectRequest(const std::string& strText, EffectRequest* pRequest, std::string* pError)
{
    const size_t nColon = strText.find(':');
    // With no colon nColon is npos, and the whole text is the name.
    const std::string strName = strText.substr(0, nColon);
    const EffectParams* pEffect = nullptr;
    for (const EffectParams& effect : kEffectParams)
        if (strName == effect.pszBatchName)
            pEffect = &effect;
    if (!pEffect) {
        *pError = "unknown effect " + QuoteNameAlways(strName) + " (" + EffectNames() + ")";
        return false;
    }

    EffectRequest request;
    request.nType = pEffect->nType;
    for (size_t i = 0; i < pEffect->params.size(); ++i)
        request.nValues[i] = pEffect->params[i].nDefault;

    if (nColon != std::string::npos) {
        const std::vector<std::string> parts = SplitCommas(strText.substr(nColon + 1));
        // This must come before the loop, which indexes the effect's params by part. A colon alone
        // already counts as one value, so an effect without values refuses it.
        if (parts.size() > pEffect->params.size()) {
            *pError = "effect " + QuoteNameAlways(strName) + " takes at most " +
                      std::to_string(pEffect->params.size()) + " value(s)";
            return false;
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            const EffectParam& param = pEffect->params[i];
            long nValue = 0;
            if (!ParseIntInRange(parts[i].c_str(), param.nMin, param.nMax, &nValue)) {
                *pError = strName + " " + param.pszBatchName + " must be an integer from " +
                          std::to_string(param.nMin) + " to " + std::to_string(param.nMax) +
                          ", not " + QuoteNameAlways(parts[i]);
                return false;
            }
            request.nValues[i] = static_cast<int>(nValue);
        }
    }
    *pRequest = request;
    return true;
}

std::string DescribeEffectRequest(const EffectRequest& request)
{
    // A type with no entry gives "?" and never reaches the formatter.
    return FindEffectParams(request.nType) ? FormatEffectSpec(request.nType, request.nValues) : "?";
}
