// "複数の写真に適用...": the recorded steps over chosen photos through the batch tool's own run.
// The run goes on a worker thread so that the window keeps drawing; it works on its own copy
// of the steps, and the modal progress dialog keeps the window still until it ends.
#include "ui/apply_many.h"

#include <QEventLoop>
#include <QProgressDialog>

#include <atomic>
#include <mutex>
#include <thread>

#include "batch/batch_run.h"
#include "platform/common_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/translation.h"
#include "platform/win_types.h"

namespace {

const char* const kPhotoFilter = "JPG(*.jpg)|*.jpg|全て(*.*)|*.*||";

// Told from the worker; the outcomes are read once the worker has ended.
class CManySink : public BatchSink {
public:
    explicit CManySink(QProgressDialog* pProgress) : m_pProgress(pProgress) {}

    void FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished, size_t nTotal) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_outcomes.emplace_back(file, outcome);
        }
        QProgressDialog* pProgress = m_pProgress;
        QMetaObject::invokeMethod(
            pProgress,
            [pProgress, nFinished, nTotal] {
                pProgress->setValue(int(nFinished));
                pProgress->setLabelText(AfxText("%1 / %2 枚").arg(nFinished).arg(nTotal));
            },
            Qt::QueuedConnection);
    }
    bool Cancelled() override { return m_bCancel.load(); }

    void Cancel() { m_bCancel = true; }
    std::vector<std::pair<PlannedFile, FileOutcome>> Outcomes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outcomes;
    }

private:
    QProgressDialog* m_pProgress;
    std::atomic<bool> m_bCancel{false};
    std::mutex m_mutex;
    std::vector<std::pair<PlannedFile, FileOutcome>> m_outcomes;
};

std::string SummaryText(const std::vector<std::pair<PlannedFile, FileOutcome>>& outcomes, size_t nCancelled)
{
    std::string strWritten, strFailed;
    for (const auto& [file, outcome] : outcomes) {
        if (outcome.status == FileOutcome::Status::Written) {
            strWritten += file.strOutput + "\n";
        } else if (outcome.status == FileOutcome::Status::Failed) {
            strFailed += file.strLabel;
            if (!outcome.messages.empty())
                strFailed += " (" + outcome.messages.front().strText + ")";
            strFailed += "\n";
        }
    }
    QString strText = AfxText("書き込んだファイル:\n") +
                      (strWritten.empty() ? AfxText("なし\n") : QString::fromStdString(strWritten));
    if (!strFailed.empty())
        strText += AfxText("\n失敗したファイル:\n") + QString::fromStdString(strFailed);
    if (nCancelled != 0)
        strText += AfxText("\nキャンセルしたファイル: %1\n").arg(nCancelled);
    return strText.toStdString();
}

}  // namespace

void CApplyMany::Run(QWidget* pParent, BatchSettings settings) const
{
    settings.nJobs = 1;  // never a fork from this process

    CFileDialog dlg(true, "jpg", "*.jpg", OFN_FILEMUSTEXIST, kPhotoFilter, pParent);
    const std::vector<std::string> inputs = ShowFilesDialog(dlg.Request());
    if (inputs.empty())
        return;
    const std::vector<PlannedFile> plan = PlanOutputs(inputs, OutputRule{});

    QProgressDialog progress(AfxText("%1 / %2 枚").arg(0).arg(plan.size()), AfxText("キャンセル"), 0,
                             int(plan.size()), pParent);
    progress.setWindowTitle(AfxText("複数の写真に適用"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    CManySink sink(&progress);
    QObject::connect(&progress, &QProgressDialog::canceled, [&sink] { sink.Cancel(); });
    progress.show();

    QEventLoop loop;
    BatchTotals totals;
    std::thread worker([&] {
        try {
            totals = RunBatch(settings, plan, sink);
        } catch (...) {
            sink.Cancel();  // nothing may escape the thread; the summary shows what was done
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    progress.hide();
    ShowMessageBox(pParent, SummaryText(sink.Outcomes(), totals.nCancelled), "通知", MB_OK | MB_ICONINFORMATION);
}
