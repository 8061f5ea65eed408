// "複数の写真に適用...": the recorded steps over chosen photos through the batch tool's own run.
// The run goes on a worker thread so that the window keeps drawing; it works on its own copy
// of the steps, and the modal progress dialog keeps the window still until it ends.
#include "ui/apply_many.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include "batch/batch_run.h"
#include "files/quote_name.h"
#include "picture/helper_thread.h"
#include "platform/common_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/translation.h"
#include "platform/win_types.h"

namespace {

const char* const kPhotoFilter =
    "すべての画像(*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm)"
    "|*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm|全て(*.*)|*.*||";

// Told from the worker, read by the window's thread: the worker makes no call into the window
// kit, whose locks the thread checker cannot see; the window polls it instead.
class CManySink : public BatchSink {
public:
    void FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished, size_t nTotal) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcomes.emplace_back(file, outcome);
        m_nFinished = nFinished;
        m_nTotal = nTotal;
    }
    bool Cancelled() override { return m_bCancel.load(); }

    void Cancel() { m_bCancel = true; }
    void RunEnded() { m_bEnded = true; }
    bool Ended() const { return m_bEnded.load(); }
    std::pair<size_t, size_t> Progress()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return {m_nFinished, m_nTotal};
    }
    std::vector<std::pair<PlannedFile, FileOutcome>> Outcomes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outcomes;
    }

private:
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bEnded{false};
    std::mutex m_mutex;
    std::vector<std::pair<PlannedFile, FileOutcome>> m_outcomes;
    size_t m_nFinished = 0;
    size_t m_nTotal = 0;
};

// How often the window looks at the worker's progress.
constexpr int kProgressPollMs = 20;

// The library's words after a short reason in the window's language.
std::string FailureText(const PlannedFile& file, const FileOutcome& outcome)
{
    std::string strWords = outcome.messages.empty() ? std::string() : outcome.messages.front().strText;
    if (strWords.rfind(file.strLabel + ": ", 0) == 0)
        strWords.erase(0, file.strLabel.size() + 2);
    const char* pszReason = "読み込めませんでした";
    if (strWords.find(QuoteName(file.strOutput)) != std::string::npos)
        pszReason = "保存できませんでした";
    else if (strWords.find("memory") != std::string::npos)
        pszReason = "メモリが足りませんでした";
    const QString strReason = AfxText(pszReason);
    return (strWords.empty() ? strReason : strReason + QStringLiteral(": ") + QString::fromStdString(strWords))
        .toStdString();
}

std::string SummaryText(const std::vector<std::pair<PlannedFile, FileOutcome>>& outcomes, size_t nCancelled)
{
    std::string strWritten, strFailed, strSkipped;
    for (const auto& [file, outcome] : outcomes) {
        if (outcome.status == FileOutcome::Status::Written)
            strWritten += file.strOutput + "\n";
        else if (outcome.status == FileOutcome::Status::Skipped)
            strSkipped += file.strOutput + "\n";
        else if (outcome.status == FileOutcome::Status::Failed)
            strFailed += file.strLabel + " (" + FailureText(file, outcome) + ")\n";
    }
    QString strText = AfxText("書き込んだファイル:\n") +
                      (strWritten.empty() ? AfxText("なし\n") : QString::fromStdString(strWritten));
    if (!strSkipped.empty())
        strText += AfxText("\n既にあるため飛ばしたファイル:\n") + QString::fromStdString(strSkipped);
    if (!strFailed.empty())
        strText += AfxText("\n失敗したファイル:\n") + QString::fromStdString(strFailed);
    if (nCancelled != 0)
        strText += AfxText("\nキャンセルしたファイル: %1\n").arg(nCancelled);
    return strText.toStdString();
}

// The results that would replace a file that is already there.
std::vector<std::string> ExistingResults(const std::vector<PlannedFile>& plan)
{
    std::vector<std::string> existing;
    for (const PlannedFile& file : plan) {
        struct stat info;
        if (file.strRefusal.empty() && lstat(file.strOutput.c_str(), &info) == 0)
            existing.push_back(file.strOutput);
    }
    return existing;
}

// Whether to replace them, with their names: enough to recognise them, never a box taller
// than the screen.
constexpr size_t kNamesListed = 10;

QString ReplaceQuestion(const std::vector<std::string>& existing)
{
    QString strQuestion = AfxText("保存先に同じ名前のファイルが %1 個あります。上書きしますか？").arg(existing.size()) +
                          QStringLiteral("\n");
    for (size_t i = 0; i < existing.size() && i < kNamesListed; ++i)
        strQuestion += QStringLiteral("\n") + QString::fromStdString(existing[i]);
    if (existing.size() > kNamesListed)
        strQuestion += QStringLiteral("\n") + AfxText("ほか %1 件").arg(existing.size() - kNamesListed);
    return strQuestion;
}

// A title bar shows its caption beside its buttons, in a font a little larger than the
// dialog's: the progress dialog, as narrow as its label, would cut the caption short.
constexpr int kTitleBarButtonsPx = 120;

int TitleWidth(const QWidget& dialog)
{
    QFont font = dialog.font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.2);
    return QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarButtonsPx;
}

}  // namespace

void CApplyMany::Run(QWidget* pParent, BatchSettings settings) const
{
    settings.nJobs = 1;  // never a fork from this process

    CFileDialog dlg(true, "jpg", "*.jpg", OFN_FILEMUSTEXIST, kPhotoFilter, pParent);
    dlg.SetTitle("適用する写真を選択");
    const std::vector<std::string> inputs = ShowFilesDialog(dlg.Request());
    if (inputs.empty())
        return;
    const std::vector<PlannedFile> plan = PlanOutputs(inputs, OutputRule{});
    // Earlier work of the same names is not replaced without a word.
    if (const std::vector<std::string> existing = ExistingResults(plan); !existing.empty()) {
        const QString strQuestion = ReplaceQuestion(existing);
        const int nAnswer = ShowMessageBox(pParent, strQuestion.toStdString(), "通知", MB_YESNOCANCEL | MB_ICONQUESTION,
                                           {"上書き", "飛ばす", "キャンセル"});
        if (nAnswer == IDCANCEL)
            return;
        // Skipped as the batch tool's --no-clobber does, also for a file that turns up meanwhile.
        settings.bKeepExisting = nAnswer == IDNO;
    }

    QProgressDialog progress(AfxText("%1 / %2 枚").arg(0).arg(plan.size()), AfxText("キャンセル"), 0,
                             int(plan.size()), pParent);
    progress.setWindowTitle(AfxText("複数の写真に適用"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setMinimumWidth(std::max(progress.sizeHint().width(), TitleWidth(progress)));
    CManySink sink;
    QObject::connect(&progress, &QProgressDialog::canceled, [&sink] { sink.Cancel(); });
    progress.show();

    QEventLoop loop;
    QTimer poll;
    size_t nShown = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto [nFinished, nTotal] = sink.Progress();
        if (nFinished != nShown) {
            nShown = nFinished;
            progress.setValue(int(nFinished));
            progress.setLabelText(AfxText("%1 / %2 枚").arg(nFinished).arg(nTotal));
        }
        if (sink.Ended())
            loop.quit();
    });
    poll.start(kProgressPollMs);
    BatchTotals totals;
    // Joined however this function is left.
    std::jthread worker = StartHelperThread([&] {
        try {
            totals = RunBatch(settings, plan, sink);
        } catch (...) {
            sink.Cancel();  // nothing may escape the thread; the summary shows what was done
        }
        sink.RunEnded();
    });
    loop.exec();
    worker.join();
    poll.stop();
    progress.hide();
    ShowMessageBox(pParent, SummaryText(sink.Outcomes(), totals.nCancelled), "通知", MB_OK | MB_ICONINFORMATION);
}
