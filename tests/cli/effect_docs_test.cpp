// The manual page's and the bash completion's effect lists, as the build fills them in, are the
// effect table's; every option --help shows is in both, and the page's footer names this version.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "cli/batch_options.h"
#include "effects/effect_table.h"
#include "tests/support/test_files.h"

namespace {

// ".BR sharp [:\fIDEPTH\fR]," ... ".BR glass [:\fIKIND\fR[,\fIDEPTH\fR]]."
std::string ManPageEffects()
{
    std::string strText;
    for (size_t e = 0; e < kEffectParams.size(); ++e) {
        const EffectParams& effect = kEffectParams[e];
        strText += std::string(".BR ") + effect.pszBatchName + " ";
        for (size_t i = 0; i < effect.params.size(); ++i)
            strText += std::string(i == 0 ? "[:" : "[,") + "\\fI" + effect.params[i].pszBatchName + "\\fR";
        strText += std::string(effect.params.size(), ']');
        strText += e + 1 == kEffectParams.size() ? ".\n" : ",\n";
    }
    return strText;
}

// "sharp: pencil: soft ...": a name with values is followed by its colon.
std::string CompletionEffects()
{
    std::string strText;
    for (const EffectParams& effect : kEffectParams)
        strText += std::string(strText.empty() ? "" : " ") + effect.pszBatchName + (effect.params.empty() ? "" : ":");
    return strText;
}

std::string Between(const std::string& strText, const std::string& strBefore, const std::string& strAfter)
{
    const size_t nStart = strText.find(strBefore);
    if (nStart == std::string::npos)
        return "(no '" + strBefore + "')";
    const size_t nEnd = strText.find(strAfter, nStart + strBefore.size());
    return strText.substr(nStart + strBefore.size(), nEnd - nStart - strBefore.size());
}

TEST(EffectDocs, TheManualPageAndTheCompletionListTheTable)
{
    const std::string strManPage = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.1");
    EXPECT_EQ(Between(strManPage, "\\fIEFFECT\\fR is one of\n", "Run\n"), ManPageEffects());
    const std::string strCompletion = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.bash");
    EXPECT_EQ(Between(strCompletion, "-e|--effect)\n            COMPREPLY=($(compgen -W '", "'"), CompletionEffects());
}

TEST(EffectDocs, EveryOptionOfTheHelpIsInTheManualPageAndTheCompletion)
{
    const std::string strManPage = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.1");
    const std::string strCompletion = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.bash");
    const std::string strUsage = BatchUsage();
    // "  -r, --reduce N" and "      --seed N": the options begin the lines that name them.
    const std::regex option("\n(  (-[a-z0-9]), |      )(--[a-z0-9-]+)");
    std::set<std::string> options;
    for (std::sregex_iterator it(strUsage.begin(), strUsage.end(), option), end; it != end; ++it) {
        options.insert((*it)[3]);
        if ((*it)[2].matched)
            options.insert((*it)[2]);
    }
    EXPECT_GT(options.size(), 20u);
    for (size_t nStart = 0, nEnd; (nEnd = strUsage.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1)
        EXPECT_LE(nEnd - nStart, 80u) << strUsage.substr(nStart, nEnd - nStart);
    for (const std::string& strOption : options) {
        std::string strRoff;  // a pattern for "--max-pixels" as the page spells it: "\-\-max\-pixels"
        for (char c : strOption)
            strRoff += c == '-' ? std::string("\\\\-") : std::string(1, c);
        // An entry of its own: the first line after a .TP.
        EXPECT_TRUE(std::regex_search(strManPage, std::regex("\\.TP\n\\.BR? ([^\n]* )?" + strRoff + "([ =\n]|$)")))
            << strOption;
        EXPECT_TRUE(std::regex_search(strCompletion, std::regex("[ '|(]" + strOption + "[ '|)\n]"))) << strOption;
    }
    EXPECT_NE(strManPage.find("\"Lumetto " LUMETTO_VERSION "\""), std::string::npos);
}

}  // namespace
