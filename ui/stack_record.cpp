// The steps that made the picture on screen: every carried-over effect with its values and,
// where its pass drew random numbers, the seed to repeat it; then the current effect. A new
// picture or reduction starts a new list. "レシピを保存..." writes them for the batch tool.
#include <QComboBox>

#include <fstream>

#include "batch/recipe.h"
#include "platform/common_dialogs.h"
#include "platform/file_dialog.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

void CRetouchDlg::StartNewSteps()
{
    m_steps.clear();
    m_nStepsReduce = AppSettings.CompressDenom;
}

EffectStep CRetouchDlg::CurrentStep() const
{
    EffectStep step = CurrentEffectStep(m_engine);
    const EffectParams* pEffect = FindEffectParams(step.nType);
    if (pEffect && pEffect->bReseedsTable)
        step.seed = m_engine.m_nGlassSeed;
    else if (EffectDrawsRandom(step.nType, step.nValues))
        step.seed = m_nPassState;
    return step;
}

std::vector<EffectStep> CRetouchDlg::RecordedSteps() const
{
    std::vector<EffectStep> steps = m_steps;
    if (m_engine.m_nHeight != 0)
        steps.push_back(CurrentStep());
    return steps;
}

int CRetouchDlg::ShownQuality()
{
    CatchUpWithControls();
    auto* pQuality = GetDlgItemAs<QComboBox>(IDC_QUALITY);
    return QualityOf(pQuality ? pQuality->currentText().toStdString() : std::string());
}

std::string CRetouchDlg::RecipeText()
{
    const int nQuality = ShownQuality();
    return FormatRecipe(m_nStepsReduce, nQuality, RecordedSteps());
}

void CRetouchDlg::OnSaveRecipe()
{
    const std::string strText = RecipeText();
    std::string strName = m_strOutName.empty() ? std::string("recipe.txt") : m_strOutName;
    if (const size_t nDot = strName.rfind('.'); nDot != std::string::npos)
        strName = strName.substr(0, nDot) + ".txt";
    CFileDialog dlg(false, "txt", strName.c_str(), OFN_OVERWRITEPROMPT, "レシピ(*.txt)|*.txt|全て(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK)
        return;
    std::ofstream file(dlg.GetPathName(), std::ios::binary | std::ios::trunc);
    file << strText;
    file.close();
    if (!file)
        ShowMessageBox(this, "レシピの保存に失敗しました。", "通知", MB_OK | MB_ICONERROR);
}
