// The steps that made the picture on screen, and the recipe that repeats them.
#pragma once

#include <string>
#include <vector>

#include "engine/effect_setup.h"
#include "settings/save_choices.h"

class CImageEngine;
class QWidget;

class CStepRecord {
public:
    explicit CStepRecord(const CImageEngine& engine) : m_engine(engine) {}

    // A new picture or reduction: nothing carried over yet.
    void StartNew(int nReduce);
    // Called as a pass begins: the generator's state it starts from.
    void PassStarting();
    // The current effect's picture is carried over: the effect becomes a step.
    void KeepCurrentStep() { m_steps.push_back(CurrentStep()); }
    // The steps that made the picture shown, the current effect last.
    std::vector<EffectStep> Steps() const;
    // The reduction the steps started from.
    int Reduce() const { return m_nReduce; }
    // The carried-over steps alone, and a rebuilt picture's steps in their place.
    const std::vector<EffectStep>& Carried() const { return m_steps; }
    void Restore(int nReduce, std::vector<EffectStep> carried)
    {
        m_nReduce = nReduce;
        m_steps = std::move(carried);
    }
    std::string RecipeText(int nQuality, const SaveChoices& choices) const;
    // Asks where to write the recipe, proposing the output's name with ".txt", and writes it.
    void SaveRecipe(QWidget* pParent, int nQuality, const SaveChoices& choices, const std::string& strOutName) const;

private:
    EffectStep CurrentStep() const;

    const CImageEngine& m_engine;
    std::vector<EffectStep> m_steps;  // carried over, in order
    int m_nReduce = 0;
    unsigned m_nPassState = 0;  // the generator's state as the last pass began
};
