// What a screen reader says of each control: its name and what it is for. The rows take
// their label's word, which changes with the effect.
#include <QLabel>
#include <QWidget>

#include "effects/effect_table.h"
#include "platform/translation.h"
#include "res/resource.h"
#include "ui/retouch_dlg.h"

namespace {

constexpr int kLabelIds[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
constexpr int kSliderIds[3] = {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3};
constexpr int kEditIds[3] = {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3};

}  // namespace

void CRetouchDlg::DescribeControls()
{
    const struct {
        int nId;
        const char* pszName;  // null: the control's own text
        const char* pszDescription;
    } controls[] = {
        {IDC_OPEN, nullptr, "JPEG の写真を開きます (Ctrl+O)"},
        {IDOK, nullptr, "加工した写真を新しい JPEG ファイルに保存します (Ctrl+S)"},
        {IDCANCEL, nullptr, "るめっとを終了します (Ctrl+Q)"},
        {IDC_PICTURE, "プレビュー", "効果をかけた写真"},
        {IDC_KINDLIST, "種類", "効果の種類"},
        {IDC_REDUCE, "縮小", "写真を開く大きさ。保存する写真も同じ大きさになります"},
        {IDC_QUALITY, "画質", "保存する JPEG の画質。1 から 100 までの整数 (%)"},
    };
    for (const auto& control : controls) {
        QWidget* pControl = GetDlgItem(control.nId);
        if (!pControl)
            continue;
        if (control.pszName)
            pControl->setAccessibleName(AfxText(control.pszName));
        pControl->setAccessibleDescription(AfxText(control.pszDescription));
    }
    for (const EffectParams& effect : kEffectParams)
        if (QWidget* pButton = GetDlgItem(EffectButtonId(effect.nType)))
            pButton->setAccessibleDescription(AfxText("効果を選びます。矢印キーで移り、スペースで選びます"));
    // Sighted users meet the reduction's effect on the saved photo in its tip.
    if (QWidget* pReduce = GetDlgItem(IDC_REDUCE))
        pReduce->setToolTip(pReduce->accessibleDescription());
    // On Linux a combo box is named by the label that points at it: "縮小" names the
    // reduction, and "%" the quality (read as "画質").
    for (QLabel* pLabel : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (pLabel->text() == AfxTemplateText("縮小")) {
            pLabel->setBuddy(GetDlgItem(IDC_REDUCE));
            pLabel->setAccessibleName(AfxText("縮小"));
        } else if (pLabel->text() == QLatin1String("%")) {
            pLabel->setBuddy(GetDlgItem(IDC_QUALITY));
            pLabel->setAccessibleName(AfxText("画質"));
        }
    }
    for (int i = 0; i < 3; ++i)
        if (auto* pLabel = GetDlgItemAs<QLabel>(kLabelIds[i]))
            pLabel->setBuddy(GetDlgItem(kSliderIds[i]));
    NameRowControls();
}

void CRetouchDlg::NameRowControls()
{
    const std::string* const pLabels[3] = {&m_strLabel1, &m_strLabel2, &m_strLabel3};
    const int nMins[3] = {m_nMin1, m_nMin2, m_nMin3};
    const int nMaxs[3] = {m_nMax1, m_nMax2, m_nMax3};
    for (int i = 0; i < 3; ++i) {
        const QString strName = AfxText(*pLabels[i]);
        const QString strRange = AfxText("%1 から %2 まで").arg(nMins[i]).arg(nMaxs[i]);
        if (QWidget* pSlider = GetDlgItem(kSliderIds[i])) {
            pSlider->setAccessibleName(strName);
            pSlider->setAccessibleDescription(strRange);
        }
        if (QWidget* pEdit = GetDlgItem(kEditIds[i])) {
            pEdit->setAccessibleName(strName);
            pEdit->setAccessibleDescription(AfxText("%1 の値。%2 の整数").arg(strName, strRange));
        }
    }
}
