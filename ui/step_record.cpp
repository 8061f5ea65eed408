// The steps that made the picture on screen: every carried-over effect with its values and,
// where its pass drew random numbers, the seed to repeat it; then the current effect. A new
// picture or reduction starts a new list. "レシピを保存..." writes them for the batch tool.
#include "ui/step_record.h"

#include <QString>

#include "batch/recipe.h"
#include "engine/image_engine.h"
#include "files/whole_file.h"
#include "platform/common_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/translation.h"
#include "platform/win_types.h"

void CStepRecord::StartNew(int nReduce)
{
    m_steps.clear();
    m_nReduce = nReduce;
}

void CStepRecord::PassStarting()
{
    m_nPassState = m_engine.m_random.State();
}

EffectStep CStepRecord::CurrentStep() const
{
    EffectStep step = CurrentEffectStep(m_engine);
    const EffectParams* pEffect = FindEffectParams(step.nType);
    if (pEffect && pEffect->bReseedsTable)
        step.seed = m_engine.m_nGlassSeed;
    else if (EffectDrawsRandom(step.nType, step.nValues))
        step.seed = m_nPassState;
    return step;
}

std::vector<EffectStep> CStepRecord::Steps() const
{
    std::vector<EffectStep> steps = m_steps;
    if (m_engine.m_nHeight != 0)
        steps.push_back(CurrentStep());
    return steps;
}

std::string CStepRecord::RecipeText(int nQuality, const SaveChoices& choices) const
{
    return FormatRecipe(m_nReduce, nQuality, Steps(), choices.bStripGps, choices.bStripMetadata);
}

void CStepRecord::SaveRecipe(QWidget* pParent, int nQuality, const SaveChoices& choices,
                             const std::string& strOutName) const
{
    const std::string strText = RecipeText(nQuality, choices);
    std::string strName = strOutName.empty() ? std::string("recipe.txt") : strOutName;
    if (const size_t nDot = strName.rfind('.'); nDot != std::string::npos)
        strName = strName.substr(0, nDot) + ".txt";
    CFileDialog dlg(false, "txt", strName.c_str(), OFN_OVERWRITEPROMPT, "レシピ(*.txt)|*.txt|全て(*.*)|*.*||", pParent);
    if (dlg.DoModal() != IDOK)
        return;
    std::string strWhy;
    if (!WriteWholeFile(dlg.GetPathName(), strText, &strWhy))
        ShowMessageBox(pParent, AfxText("レシピの保存に失敗しました。").toStdString() + "\n" + strWhy, "通知",
                       MB_OK | MB_ICONERROR);
}
