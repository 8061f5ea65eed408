// Opening, dropping, re-decoding and saving pictures, leaving, and saving the settings.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/data_exchange.h"
#include "platform/file_dialog.h"
#include "platform/leading_int.h"
#include "platform/translation.h"
#include "res/resource.h"
#include "engine/decode_follow.h"
#include "engine/decoded_picture.h"
#include "settings/app_settings.h"
#include "settings/settings_store.h"
#include "ui/app_profile_store.h"
#include "ui/retouch_dlg.h"

namespace {

const char* const kFilter = "JPG(*.jpg)|*.jpg|全て(*.*)|*.*||";
// Opening lists every format the engine opens, together first; the chooser matches names
// whatever their letter case, so the capital spellings of a camera card are listed too.
#define LUMETTO_PICTURES "*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm"
const char* const kOpenFilter = "すべての画像(" LUMETTO_PICTURES ")|" LUMETTO_PICTURES
                                "|JPG(*.jpg;*.jpeg)|*.jpg;*.jpeg|HEIC/HEIF(*.heic;*.heif;*.hif;*.avif)|*.heic;*.heif;*.hif;*.avif"
                                "|PNG(*.png)|*.png|WebP(*.webp)|*.webp|TIFF(*.tif;*.tiff)|*.tif;*.tiff"
                                "|BMP/PPM(*.bmp;*.ppm)|*.bmp;*.ppm|全て(*.*)|*.*||";
#undef LUMETTO_PICTURES
const char* const kCaption = "通知";

// True when both names lead to one existing file (links and other spellings included).
bool IsSameFile(const std::string& strFirst, const std::string& strSecond)
{
    std::error_code error;
    return !strFirst.empty() && !strSecond.empty() && std::filesystem::equivalent(strFirst, strSecond, error);
}

// One of the decoders' notes in the window's language; a note without words of ours shows
// as the decoder put it.
QString OpenNoteText(const std::string& strNote)
{
    if (strNote == kNoteTransparency)
        return AfxText("透明部分は白地で表示");
    for (int nBits = 9; nBits <= 32; ++nBits)
        if (strNote == DepthNote(nBits))
            return AfxText("%1 ビットを 8 ビットに変換").arg(nBits);
    const struct {
        std::string strNote;
        const char* pszShown;
    } kWords[] = {
        {FirstOfNote("frame"), "最初のフレームのみ使用"},
        {FirstOfNote("frame of the animation"), "アニメーションの最初のフレームのみ使用"},
        {FirstOfNote("page"), "最初のページのみ使用"},
        {"only the primary picture used", "主画像のみ使用"},
        {"HDR picture shown as 8-bit without its brightness range", "HDR 画像を明るさの幅なしの 8 ビットで表示"},
        {"colours described without an ICC profile (nclx) shown as sRGB", "ICC プロファイルなしの色指定 (nclx) を sRGB として表示"},
    };
    for (const auto& words : kWords)
        if (strNote == words.strNote)
            return AfxText(words.pszShown);
    return QString::fromStdString(strNote);
}

}  // namespace

void CRetouchDlg::ShowDecodeError()
{
    ShowMessageBox(this, "Lumettoで開ける画像ではないか、読み込みに失敗しました（JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM）。", kCaption, MB_OK | MB_ICONERROR);
}

void CRetouchDlg::DeriveOutName()
{
    // Over the whole path; UTF-8 never hides a '.' inside a character.
    const size_t nDot = m_strPath.rfind('.');
    if (nDot != std::string::npos)
        m_strOutName = m_strPath.substr(0, nDot) + "m.jpg";
}

void CRetouchDlg::ReadCombosIntoSettings()
{
    const char chLast = m_strReduce.empty() ? '\0' : m_strReduce.back();
    AppSettings.CompressDenom = chLast >= '0' && chLast <= '9' ? chLast - '0' : 0;
    AppSettings.CompressRate = QualityOf(m_strQuality);
}

int CRetouchDlg::QualityOf(const std::string& strQuality)
{
    return ReadLeadingInt(strQuality).value_or(0);  // 0 without a number
}

bool CRetouchDlg::LoadPicture()
{
    // Recorded as the pass that DrawPreview would make takes it.
    m_stepRecord.PassStarting();
    const std::string strPath = m_strPath;
    const int nDenom = AppSettings.CompressDenom;
    // The preview is made close behind the decoder, straight from the decoded rows, and the
    // working picture follows it: a fitted preview of a photo as large as it is decoded.
    CPreviewView fitted;
    CPreviewView::Frame frame = PreviewFrame();
    CPreviewView::Target target;
    QImage incoming;
    auto destinationFor = [&](int nWidth, int nHeight) {
        frame.picture = QSize(nWidth, nHeight);
        incoming = BlankPreview(frame);
        target = fitted.TargetOf(frame);
        return PreviewDestination{&target.spans, target.Bits(&incoming),
                                  static_cast<size_t>(incoming.bytesPerLine())};
    };
    // The library's warning about the photo (it gives the first only), kept for the window and
    // still on standard error as the library writes it. Told on the decoding thread, which is
    // joined before the decode returns.
    std::vector<std::string> warnings;
    m_engine.m_onJpegMessage = [&warnings](const std::string& strMessage) {
        std::fprintf(stderr, "%s\n", strMessage.c_str());
        warnings.push_back(strMessage);
    };
    struct SinkReset {
        CImageEngine& engine;
        ~SinkReset() { engine.m_onJpegMessage = nullptr; }  // however the decode ends
    } sinkReset{m_engine};
    FollowedDecode loaded = FollowedDecode::Failed;
    try {
        loaded = DecodeFollowingIntoPreview(m_engine, [&] { return m_engine.LoadPicture(strPath, nDenom); },
                                            destinationFor);
    } catch (const std::exception&) {
        // Out of memory or threads on the way: reported as a file that could not be read.
        m_engine.m_pSource->DeleteObject();
    }
    m_openNotes.clear();
    for (const std::string& strWarning : warnings)
        m_openNotes << AfxText("壊れているおそれ: %1").arg(QString::fromStdString(strWarning));
    for (const std::string& strNote : m_engine.m_loadNotes)
        m_openNotes << OpenNoteText(strNote);
    m_bLoadPreviewMade = loaded == FollowedDecode::Processed;
    if (m_bLoadPreviewMade) {
        m_preview = std::move(incoming);
        m_rectPicture = fitted.PictureRect(frame);
    }
    KillTimer(kWorkTimer);
    m_bWorkBehind = false;
    if (loaded == FollowedDecode::Failed)
        return false;
    // A view of the last picture means nothing for this one.
    m_view.Fit();
    m_bViewChanged = true;
    return true;
}

void CRetouchDlg::UpdateTitle()
{
    std::string strTitle = m_strCaption;
    // "[*]" shows as "*" while the picture has changes that are not saved.
    if (const DibImage* pSource = m_engine.m_pSource->GetDib(); pSource && !m_strPath.empty())
        strTitle += " — " + std::filesystem::path(m_strPath).filename().string() + "[*] (" +
                    std::to_string(pSource->Width()) + " × " + std::to_string(pSource->Height()) + ")";
    QString strShown = QString::fromStdString(strTitle);
    if (!m_strNote.isEmpty())
        strShown += QStringLiteral(" — ") + m_strNote;
    setWindowTitle(strShown);
}

void CRetouchDlg::PictureChanged()
{
    m_strNote.clear();
    setWindowModified(true);
    UpdateTitle();
}

void CRetouchDlg::PictureUnchanged(const std::string& strSavedAs)
{
    m_strNote = strSavedAs.empty() ? QString() : AfxText("%1 に保存しました").arg(QString::fromStdString(strSavedAs));
    setWindowModified(false);
    UpdateTitle();
}

void CRetouchDlg::ShowOpenNotes()
{
    // In the title rather than a box: nothing to answer, and it goes with the first change.
    if (m_openNotes.isEmpty())
        return;
    m_strNote = m_openNotes.join(AfxText("、"));
    UpdateTitle();
}

void CRetouchDlg::DrawLoaded()
{
    UpdateTitle();  // after PictureUnchanged or PictureChanged, which the caller chose
    if (!m_bLoadPreviewMade) {
        DrawPreview(1);
        return;
    }
    m_bLoadPreviewMade = false;
    PreviewMadeFirst();
}

void CRetouchDlg::OnOpen()
{
    CFileDialog dlg(true, "jpg", "*.jpg", OFN_FILEMUSTEXIST, kOpenFilter, this);
    // The photo's memory is made ready while the user is still choosing.
    dlg.OnCurrentFile([this](const std::string& strPath) { PrepareMemoryFor(strPath); });
    if (dlg.DoModal() != IDOK)
        return;
    m_strPath = dlg.GetPathName();
    if (m_strPath.find('.') == std::string::npos)
        return;
    DeriveOutName();
    if (LoadPicture()) {
        ShowDlgItem(IDC_HINT, false);
        StartNewSteps();
        PictureUnchanged({});
        DrawLoaded();
        ShowOpenNotes();
    } else {
        ShowDecodeError();
    }
}

void CRetouchDlg::OnDropFiles(const CDropFiles& drop)
{
    if (drop.GetCount() == 0)
        return;
    m_strPath = drop.GetFile(0);  // the rest of the drop is ignored
    if (LoadPicture()) {
        ShowDlgItem(IDC_HINT, false);
        StartNewSteps();
        DeriveOutName();
        PictureUnchanged({});
        DrawLoaded();
        ShowOpenNotes();
    } else {
        ShowDecodeError();
    }
}

void CRetouchDlg::OnDragEnterFiles(const CDropFiles& drag)
{
    PrepareMemoryFor(drag.GetFile(0));
}

void CRetouchDlg::PrepareMemoryFor(const std::string& strPath)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(strPath, error))
        m_engine.PrepareMemoryFor(strPath, AppSettings.CompressDenom);
}

LRESULT CRetouchDlg::OnOpenCmdLine(WPARAM, LPARAM)
{
    OnDropFiles(CDropFiles({m_strCmdLineFile}));
    return 0;
}

void CRetouchDlg::OnSelchangeReduce()
{
    UpdateData(true);
    ReadCombosIntoSettings();
    if (m_strPath.empty())
        return;
    // The picture before can be gone back to, if it is the same photo's.
    const bool bHadPicture = m_engine.m_nHeight != 0 && PhotoStamp::Of(m_strPath) == m_photoStamp;
    const PictureState before = CurrentState();
    if (!LoadPicture())
        return;
    ShowDlgItem(IDC_HINT, false);
    if (bHadPicture) {
        m_history.Leaving(before);
        m_stepRecord.StartNew(AppSettings.CompressDenom);
        PictureChanged();
    } else {
        StartNewSteps();
        PictureUnchanged({});
    }
    DeriveOutName();
    DrawLoaded();
    // The same photo again says nothing new; one changed on disk is another photo.
    if (!bHadPicture)
        ShowOpenNotes();
}

void CRetouchDlg::OnSave()
{
    // A refused value or quality stops here, before a name is asked for.
    if (!ShownQuality(true))
        return;
    CFileDialog dlg(false, "jpg", m_strOutName.c_str(), OFN_FILEMUSTEXIST, kFilter, this);
    if (dlg.DoModal() != IDOK)
        return;
    // The open photo itself would be replaced by a lossy result: asked first, いいえ the default.
    if (IsSameFile(dlg.GetPathName(), m_strPath) &&
        ShowMessageBox(this, "開いている写真そのものに上書きします。元の写真は失われます。よろしいですか？", kCaption,
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    UpdateData(true);
    ReadCombosIntoSettings();
    m_strOutName = dlg.GetFileName();
    CompleteWork();
    // The bare name lands in the folder where the dialog was confirmed (the working folder).
    // A failed save leaves the file that was there as it was; the message says why.
    if (m_engine.SaveJpeg(m_strOutName, AppSettings.CompressRate, m_engine.m_pWork.get()) < 0)
        ShowMessageBox(this, AfxText("ファイルの保存に失敗しました。").toStdString() + "\n" + m_engine.m_strSaveError, kCaption,
                       MB_OK | MB_ICONERROR);
    else
        PictureUnchanged(m_strOutName);  // seen in the title without a click
}

void CRetouchDlg::OnExit()
{
    if (!m_strOutName.empty() &&
        ShowMessageBox(this, "ファイルを保存しましたか？このまま終了してよろしいですか？", kCaption, MB_YESNO) == IDNO)
        return;
    OnCancel();
}

void CRetouchDlg::OnDestroy()
{
    CDialog::OnDestroy();
    UpdateData(true);
    ReadCombosIntoSettings();
    // The window's size goes into the same single write of the settings file.
    if (m_pProfile)
        m_pProfile->BeginWrites();
    if (m_pSettings)
        m_pSettings->SaveSettings();
    if (m_pProfile) {
        StoreWindowSize();
        m_pProfile->EndWrites();
    }
    m_pSettings.reset();
    m_pProfile.reset();
}
