// Keys and typed values reach the picture as a mouse release does: a trackbar moved with
// the keys once the key is up, a typed value when its box loses the focus, on Enter or
// 保存, or half a second after the last keystroke when it is already a value that passes. Otherwise 保存 could write a picture made with older
// values than the controls show.
#include "ui/typed_values.h"

namespace {

constexpr unsigned kTypingPause = 500;  // ms after the last keystroke
// Timer numbers 1 to 3: the typing pause of rows 1 to 3.
constexpr unsigned kTypingTimerFirst = 1;

}  // namespace

void CTypedValues::Typed(int nRow)
{
    m_bTyped[nRow] = true;
    m_host.StartTimer(kTypingTimerFirst + static_cast<unsigned>(nRow), kTypingPause);
}

bool CTypedValues::Commit(int nRow)
{
    m_host.StopTimer(kTypingTimerFirst + static_cast<unsigned>(nRow));
    if (!m_bTyped[nRow])
        return true;
    // Done with before it is taken: a message about it takes the focus from the box, and
    // that must not take it again.
    m_bTyped[nRow] = false;
    return m_host.TakeTypedValue(nRow);
}

bool CTypedValues::CommitAll()
{
    for (int nRow = 0; nRow < 3; ++nRow)
        if (!Commit(nRow))
            return false;  // one message at a time
    return true;
}

bool CTypedValues::OnTimer(unsigned nIdEvent)
{
    if (nIdEvent < kTypingTimerFirst || nIdEvent >= kTypingTimerFirst + 3)
        return false;
    const int nRow = static_cast<int>(nIdEvent - kTypingTimerFirst);
    m_host.StopTimer(nIdEvent);
    // No message while typing goes on: only a value that passes is taken now.
    if (m_bTyped[nRow] && m_host.TypedValuePasses(nRow))
        Commit(nRow);
    return true;
}
