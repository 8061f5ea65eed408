// The manual page's and the bash completion's effect lists, as the build fills them in, are the
// effect table's; every option --help shows is in both, and the page's footer names this version.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "cli/batch_options.h"
#include "cli/effect_lists.h"
#include "effects/effect_table.h"
#include "tests/support/test_files.h"

namespace {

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
    // The lists as the build fills them in, each entry in the form the page and bash take.
    const std::string strManPage = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.1");
    const std::string strList = Between(strManPage, "\\fIEFFECT\\fR is one of\n", "Run\n");
    EXPECT_EQ(strList, ManPageEffectList() + "\n");
    EXPECT_NE(strList.find(".BR sharp [:\\fIDEPTH\\fR],\n"), std::string::npos) << strList;
    EXPECT_NE(strList.find(".BR soft ,\n"), std::string::npos) << strList;
    EXPECT_NE(strList.find(".BR saturation [:\\fIHUE\\fR[,\\fISAT\\fR[,\\fIVAL\\fR]]],\n"), std::string::npos)
        << strList;
    const std::string strCompletion = ReadFileBytes(LUMETTO_CLI_DIR "/lumetto-batch.bash");
    const std::string strWords =
        Between(strCompletion, "-e|--effect)\n            COMPREPLY=($(compgen -W '", "'");
    EXPECT_EQ(strWords, CompletionEffectWords());
    for (const EffectParams& effect : kEffectParams) {
        EXPECT_NE(strList.find(std::string(".BR ") + effect.pszBatchName + " "), std::string::npos) << strList;
        const std::string strWord = std::string(effect.pszBatchName) + (effect.params.empty() ? "" : ":");
        EXPECT_NE((" " + strWords + " ").find(" " + strWord + " "), std::string::npos) << strWords;
    }
    EXPECT_EQ(strManPage.find('@'), std::string::npos) << "a placeholder left unfilled";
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
