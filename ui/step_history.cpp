/*
 * Keeps two stacks of states: a new change empties redo, while undoing or redoing pops one stack
 * and pushes the state left onto the other.
 */
#include "ui/step_history.h"

#include <utility>

#include <algorithm>

bool SameEffect(const EffectStep& first, const EffectStep& second)
{
    return first.nType == second.nType && std::equal(std::begin(first.nValues), std::end(first.nValues),
                                                      std::begin(second.nValues));
}

void CStepHistory::Clear()
{
    m_undo.clear();
    m_redo.clear();
    m_nLastControl = 0;
}

void CStepHistory::Leaving(PictureState state)
{
    state.current.reset();
    m_undo.push_back(std::move(state));
    m_redo.clear();
    m_nLastControl = 0;
}

void CStepHistory::Changed(PictureState before, int nControl)
{
    // Control 5 twice in a row drops the second before-state, so one undo takes back both.
    const bool bGoesOn = nControl != 0 && nControl == m_nLastControl && !m_undo.empty();
    if (!bGoesOn)
        m_undo.push_back(std::move(before));
    m_redo.clear();
    m_nLastControl = nControl;
}

void CStepHistory::Undone(PictureState left)
{
    m_undo.pop_back();
    m_redo.push_back(std::move(left));
    // Otherwise the same control's next change could push no state of its own.
    m_nLastControl = 0;
}

void CStepHistory::Redone(PictureState left)
{
    // Ends the life of the state NextRedo pointed to; the stack must not be empty.
    m_redo.pop_back();
    m_undo.push_back(std::move(left));
    m_nLastControl = 0;
}
