// 元に戻す / やり直す: a change of the effect or its values, a carried-over step, or a change
// of reduction, taken back and given again. The picture is rebuilt as a fresh run would make
// it: the photo decoded at the state's reduction and its carried steps replayed with their
// seeds (only when those differ from the picture's), then the state's effect.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/effect_setup.h"
#include "platform/common_dialogs.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

PhotoStamp PhotoStamp::Of(const std::string& strPath)
{
    PhotoStamp stamp;
    std::error_code error;
    stamp.nBytes = std::filesystem::file_size(strPath, error);
    if (!error)
        stamp.time = std::filesystem::last_write_time(strPath, error);
    stamp.bKnown = !error;
    return stamp;
}

PictureState CRetouchDlg::CurrentState() const
{
    return {m_stepRecord.Reduce(), m_stepRecord.Carried(), CurrentEffectStep(m_engine)};
}

void CRetouchDlg::OnUndo()
{
    if (const PictureState* pState = m_history.NextUndo()) {
        PictureState left = CurrentState();
        if (!pState->current)
            left.current.reset();  // given again, it keeps the effect shown as well
        if (RebuildPicture(*pState))
            m_history.Undone(std::move(left));
    }
}

void CRetouchDlg::OnRedo()
{
    if (const PictureState* pState = m_history.NextRedo()) {
        PictureState left = CurrentState();
        if (!pState->current)
            left.current.reset();
        if (RebuildPicture(*pState))
            m_history.Redone(std::move(left));
    }
}

bool CRetouchDlg::RebuildPicture(const PictureState& state)
{
    // The values the controls show are the current effect's before anything is replayed.
    CatchUpWithControls();
    const auto sameSteps = [](const std::vector<EffectStep>& first, const std::vector<EffectStep>& second) {
        return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                          [](const EffectStep& a, const EffectStep& b) { return SameEffect(a, b) && a.seed == b.seed; });
    };
    if (state.current && m_engine.m_nHeight != 0 && state.nReduce == m_stepRecord.Reduce() &&
        sameSteps(state.carried, m_stepRecord.Carried())) {
        // Only the effect on top changed: the source is already the one to start from.
        ShowStep(*state.current);
        DrawPreview(1);
        PictureChanged();
        return true;
    }
    if (!m_photoStamp.bKnown || PhotoStamp::Of(m_strPath) != m_photoStamp) {
        ShowMessageBox(this, "写真のファイルが開いた後に変わったため、元に戻せません。", MessageCaption(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const EffectStep shown = CurrentEffectStep(m_engine);
    // Replayed steps leave the stored panel values alone.
    AppSettingsRecord* pStored = m_engine.m_pStoredSettings;
    m_engine.m_pStoredSettings = nullptr;
    bool bRebuilt = false;
    try {
        bRebuilt = m_engine.LoadPicture(m_strPath, state.nReduce);
        for (size_t i = 0; bRebuilt && i < state.carried.size(); ++i) {
            RunEffectStep(m_engine, state.carried[i]);
            bRebuilt = !m_engine.m_pWork->IsEmpty();
            m_engine.CarryOver();
        }
    } catch (const std::exception&) {
        bRebuilt = false;  // out of memory or threads on the way
    }
    if (!bRebuilt || !state.current)
        ApplyEffectValues(m_engine, shown.nType, shown.nValues);  // the panel's effect as it is
    m_engine.m_pStoredSettings = pStored;
    if (!bRebuilt) {
        m_engine.m_pSource->DeleteObject();
        ShowDecodeError();
        return false;
    }
    if (state.nReduce != AppSettings.CompressDenom) {
        AppSettings.CompressDenom = state.nReduce;
        m_strReduce = "1/" + std::to_string(state.nReduce);
        UpdateData(false);
    }
    m_stepRecord.Restore(state.nReduce, state.carried);
    if (state.current)
        ShowStep(*state.current);
    m_pPreviewBits = nullptr;
    m_bViewChanged = true;
    DrawPreview(1);
    PictureChanged();
    return true;
}
