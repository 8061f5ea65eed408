// Turns a dialog template into Qt widgets: the window's caption, font and size, then one
// control per item, placed in pixels from dialog units.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/win_types.h"

class QWidget;

// Receives every notification of the controls made, with the control's number.
using ControlNotifyFn = std::function<void(Notify code, int nId)>;

// Caption, font, fixed size and drop acceptance; returns the base units of the font.
DialogBaseUnits ApplyDialogTemplate(QWidget* pWindow, const DialogTemplate& dialogTemplate);

// One child widget of pWindow per item, in template order; returns those with a number.
// Radio buttons in a row share one exclusive group until an item with WS_GROUP.
std::map<int, QWidget*> CreateDialogControls(QWidget* pWindow, const DialogTemplate& dialogTemplate,
                                             const DialogBaseUnits& units, const ControlNotifyFn& fnNotify);

// The template kind of a widget made here; nothing for any other widget.
std::optional<ControlKind> TemplateControlKind(const QWidget* pWidget);

inline bool IsStaticKind(ControlKind kind)
{
    return kind == ControlKind::StaticText || kind == ControlKind::StaticFrame || kind == ControlKind::StaticIcon;
}
