// Undo and redo of carried-over steps and of reductions: the states the picture can be
// rebuilt from, each the reduction and the steps carried over at it.
#pragma once

#include <optional>
#include <vector>

#include "engine/effect_setup.h"

struct PictureState {
    int nReduce = 0;
    std::vector<EffectStep> carried;
};

class CStepHistory {
public:
    // A new photo: nothing to go back to.
    void Clear();
    // The state left by a carry-over or a new reduction; what was undone can no longer be redone.
    void Leaving(PictureState state);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The state to go back (or forward) to; nothing when there is none. Taken only once
    // the picture has been rebuilt from it, by Undone or Redone with the state left.
    const PictureState* NextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const PictureState* NextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    void Undone(PictureState left);
    void Redone(PictureState left);

private:
    std::vector<PictureState> m_undo;
    std::vector<PictureState> m_redo;
};
