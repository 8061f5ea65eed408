// "複数の写真に適用...": the window's steps over photos the user chooses.
#pragma once

#include "batch/batch_job.h"

class QWidget;

class CApplyMany {
public:
    // Asks for the photos, runs the settings over them with a progress dialog and shows what
    // was written, what failed and why, and what was cancelled.
    void Run(QWidget* pParent, BatchSettings settings) const;
};
