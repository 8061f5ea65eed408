#include "ui/step_history.h"

#include <utility>

void CStepHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

void CStepHistory::Leaving(PictureState state)
{
    m_undo.push_back(std::move(state));
    m_redo.clear();
}

void CStepHistory::Undone(PictureState left)
{
    m_undo.pop_back();
    m_redo.push_back(std::move(left));
}

void CStepHistory::Redone(PictureState left)
{
    m_redo.pop_back();
    m_undo.push_back(std::move(left));
}
