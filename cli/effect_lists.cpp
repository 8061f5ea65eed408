/*
 * Builds the effect lists for the documentation from the one table of effects and puts them in
 * place of two markers in a text, so names and values follow the table.
 */
#include "cli/effect_lists.h"

#include "effects/effect_table.h"

std::string ManPageEffectList()
{
    std::string strText;
    for (size_t e = 0; e < kEffectParams.size(); ++e) {
        const EffectParams& effect = kEffectParams[e];
        strText += std::string(".BR ") + effect.pszBatchName + " ";
        // Brackets nest because a value can only follow the ones before it: A and B give
        // "[:A[,B]]", fonts aside, with the closing brackets together at the end.
        for (size_t i = 0; i < effect.params.size(); ++i)
            strText += std::string(i == 0 ? "[:" : "[,") + "\\fI" + effect.params[i].pszBatchName + "\\fR";
        strText += std::string(effect.params.size(), ']');
        strText += e + 1 == kEffectParams.size() ? "." : ",";
        if (e + 1 < kEffectParams.size())
            strText += '\n';
    }
    return strText;
}

std::string CompletionEffectWords()
{
    std::string strText;
    for (const EffectParams& effect : kEffectParams)
        strText += std::string(strText.empty() ? "" : " ") + effect.pszBatchName + (effect.params.empty() ? "" : ":");
    return strText;
}

namespace {

std::string ReplaceAll(const std::string& strText, const std::string& strToken, const std::string& strBy)
{
    std::string strResult;
    size_t nFrom = 0;
    // The search goes on behind each token in the source text, so what was put in is not searched
    // again in the same call.
    for (size_t nAt; (nAt = strText.find(strToken, nFrom)) != std::string::npos; nFrom = nAt + strToken.size())
        strResult.append(strText, nFrom, nAt - nFrom).append(strBy);
    return strResult.append(strText, nFrom);
}

}  // namespace

std::string FillEffectLists(const std::string& strText)
{
    return ReplaceAll(ReplaceAll(strText, "@EFFECT_LIST@", ManPageEffectList()), "@EFFECT_WORDS@",
                      CompletionEffectWords());
}
