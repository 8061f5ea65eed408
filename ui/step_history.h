// Undo and redo of the picture's changes: the states it can be rebuilt from, each the
// reduction, the steps carried over at it and the current effect with its values.
#pragma once

#include <optional>
#include <vector>

#include "engine/effect_setup.h"

struct PictureState {
    int nReduce = 0;
    std::vector<EffectStep> carried;
    // The effect on top with its values; none where going back keeps the effect shown (a
    // carry-over, a new reduction).
    std::optional<EffectStep> current;
};

// The same effect with the same values (a seed is no value of the panel's).
bool SameEffect(const EffectStep& first, const EffectStep& second);

class CStepHistory {
public:
    // A new photo: nothing to go back to.
    void Clear();
    // The state left by a carry-over or a new reduction; what was undone can no longer be redone.
    void Leaving(PictureState state);
    // The current effect or its values changed from the state before. Changes of one
    // control in a row (nControl, not 0) are one step: a drag that goes on, or the next
    // drag of the same trackbar, goes back to where the first began.
    void Changed(PictureState before, int nControl);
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
    int m_nLastControl = 0;  // the control of the last change kept, 0 after anything else
};
