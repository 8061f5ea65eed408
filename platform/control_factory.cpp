/*
 * Builds a dialog's widgets from a static template and funnels their signals into one notification
 * callback. ApplyDialogTemplate comes first: it sets the font and returns the base units measured
 * from it, which CreateDialogControls then needs to turn template coordinates into pixels. A
 * factory object lives for the length of one template and carries the radio group being filled
 * from item to item. Each control made is tagged with its kind, which TemplateControlKind reads
 * back later.
 */
#include "platform/radio_group.h"
#include "platform/control_factory.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

#include "platform/edit_ctrl.h"
#include "platform/icons.h"
#include "platform/list_box.h"
#include "platform/slider_ctrl.h"
#include "platform/translation.h"

namespace {

// Marks template controls so that the dialog knows which of its children are statics or
// push buttons without asking the template again.
const char* const kKindProperty = "lumettoKind";

// A null pointer counts as an empty text, so template fields and item lists may leave it out.
QString FromUtf8(const char* psz)
{
    return QString::fromUtf8(psz ? psz : "");
}

// Makes the controls of one template; remembers the radio group being filled.
class CControlFactory {
public:
    // The callback is kept by reference, so it must outlive the factory; the connections take
    // copies of their own in Route.
    CControlFactory(QWidget* pWindow, const DialogBaseUnits& units, const ControlNotifyFn& fnNotify)
        : m_pWindow(pWindow), m_units(units), m_fnNotify(fnNotify)
    {
    }

    // Makes one control, then applies what the kinds have in common: geometry, focus policy,
    // object name and kind tag. Items have to be passed in template order, because radio grouping
    // depends on what came before.
    QWidget* Create(const DialogItemTemplate& item)
    {
        // Ends the current radio group. For the items radio with WS_GROUP, radio, radio, static
        // text, radio, the first three share a group and the last one starts another.
        if (item.kind != ControlKind::RadioButton || (item.nStyle & WS_GROUP))
            m_pGroup = nullptr;
        QRect rect = MapDialogRect(m_units, item.x, item.y, item.cx, item.cy);
        const QString strText = AfxTemplateText(item.pszText);
        QWidget* pControl = nullptr;
        switch (item.kind) {
        case ControlKind::PushButton: pControl = PushButton(item, strText); break;
        case ControlKind::RadioButton: pControl = RadioButton(item, strText); break;
        case ControlKind::Trackbar: pControl = Trackbar(item); break;
        case ControlKind::Edit: pControl = Edit(item); break;
        case ControlKind::ListBox: pControl = ListBox(item); break;
        case ControlKind::ComboBox: pControl = ComboBox(item, rect); break;
        case ControlKind::StaticText: pControl = StaticText(item, strText); break;
        case ControlKind::StaticFrame: pControl = StaticFrame(); break;
        case ControlKind::StaticIcon: pControl = StaticIcon(strText, rect); break;
        }

        // The geometry is set only now because ComboBox and StaticIcon change the rectangle they
        // receive by reference.
        pControl->setGeometry(rect);
        // Controls without WS_TABSTOP can still be focused by a click, but Tab passes them by;
        // statics take no focus at all.
        if (IsStaticKind(item.kind))
            pControl->setFocusPolicy(Qt::NoFocus);
        else
            pControl->setFocusPolicy((item.nStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        if (item.nId >= 0)
            pControl->setObjectName(QStringLiteral("ctl%1").arg(item.nId));
        pControl->setProperty(kKindProperty, static_cast<int>(item.kind));
        return pControl;
    }

private:
    // Connects a signal to the callback and drops the signal's own arguments, so a handler has to
    // read the new state from the control. The lambda owns a copy of the callback, as the
    // connection outlives this factory. With the window as context, the connection also ends when
    // the window is destroyed.
    template <class Sender, class Signal>
    void Route(Sender* pSender, Signal signal, Notify code, int nId)
    {
        QObject::connect(pSender, signal, m_pWindow, [fn = m_fnNotify, code, nId] { fn(code, nId); });
    }

    QWidget* PushButton(const DialogItemTemplate& item, const QString& strText)
    {
        auto* pButton = new QPushButton(strText, m_pWindow);
        pButton->setAutoDefault(true);
        pButton->setDefault(item.nStyle & BS_DEFPUSHBUTTON);
        Route(pButton, &QPushButton::clicked, Notify::Clicked, item.nId);
        return pButton;
    }

    QWidget* RadioButton(const DialogItemTemplate& item, const QString& strText)
    {
        auto* pButton = new CPushRadio(strText, m_pWindow);
        // The group is a child of the window rather than of a button, which is how
        // CreateDialogControls finds it afterwards and how the dialog deletes it.
        if (!m_pGroup) {
            m_pGroup = new QButtonGroup(m_pWindow);
            m_pGroup->setExclusive(true);
        }
        m_pGroup->addButton(pButton);
        Route(pButton, &QPushButton::clicked, Notify::Clicked, item.nId);
        return pButton;
    }

    QWidget* Trackbar(const DialogItemTemplate& item)
    {
        auto* pSlider = new CSliderCtrl(m_pWindow);
        // Each trackbar starts with the range 0 to 100; a dialog that needs another one has to set
        // it before it writes a value, since the slider clamps to its range.
        pSlider->SetRange(0, 100);
        Route(pSlider, &CSliderCtrl::releasedCapture, Notify::ReleasedCapture, item.nId);
        Route(pSlider, &CSliderCtrl::thumbTrack, Notify::ThumbTrack, item.nId);
        Route(pSlider, &CSliderCtrl::endTrack, Notify::EndTrack, item.nId);
        return pSlider;
    }

    QWidget* Edit(const DialogItemTemplate& item)
    {
        auto* pEdit = new CEdit(m_pWindow);
        pEdit->setAcceptDrops(false);  // files dropped here belong to the dialog
        Route(pEdit, &QLineEdit::textChanged, Notify::EditChange, item.nId);
        Route(pEdit, &CEdit::killFocus, Notify::KillFocus, item.nId);
        return pEdit;
    }

    QWidget* ListBox(const DialogItemTemplate& item)
    {
        auto* pList = new CListBox(m_pWindow);
        pList->setVerticalScrollBarPolicy((item.nStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pList->setAcceptDrops(false);
        Route(pList, &QListWidget::currentRowChanged, Notify::ListSelChange, item.nId);
        return pList;
    }

    // Shrinks rect as well as making the control, so it must run before the geometry is applied.
    QWidget* ComboBox(const DialogItemTemplate& item, QRect& rect)
    {
        auto* pCombo = new QComboBox(m_pWindow);
        const bool bEditable = !(item.nStyle & CBS_DROPDOWNLIST);
        pCombo->setEditable(bEditable);
        if (bEditable) {
            // Keeps typed text out of the list when Enter is pressed; removing the completer stops
            // Qt from finishing the user's entry.
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            pCombo->setCompleter(nullptr);
            pCombo->lineEdit()->setAcceptDrops(false);
        }
        pCombo->setAcceptDrops(false);
        // The item list ends with a null pointer, and a null list means a combo box without items.
        for (const char* const* ppsz = item.ppszItems; ppsz && *ppsz; ++ppsz)
            pCombo->addItem(FromUtf8(*ppsz));
        // Qt selects the first item added to an empty combo box by itself, so the selection has to
        // be cleared after filling.
        pCombo->setCurrentIndex(-1);  // before the signal is routed: no notification
        Route(pCombo, &QComboBox::currentIndexChanged, Notify::ComboSelChange, item.nId);
        // Windows draws a narrow arrow button; the style's wide one would hide "1/2".
        pCombo->setStyleSheet(QStringLiteral("QComboBox { padding-left: 3px; } QComboBox::drop-down { width: 13px; }"));
        // The template's height includes the drop-down list; the field keeps its own.
        rect.setHeight(std::min(rect.height(), pCombo->sizeHint().height()));
        return pCombo;
    }

    // Centred text stays on one line, with SS_CENTERIMAGE adding vertical centring; other text
    // starts at the top left and wraps.
    QWidget* StaticText(const DialogItemTemplate& item, const QString& strText)
    {
        auto* pLabel = new QLabel(strText, m_pWindow);
        // Without this, Qt would guess the format and could read a text with angle brackets as
        // markup.
        pLabel->setTextFormat(Qt::PlainText);
        if (item.nStyle & SS_CENTER) {
            pLabel->setAlignment((item.nStyle & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignHCenter | Qt::AlignTop));
        } else {
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pLabel->setWordWrap(true);
        }
        if (item.nStyle & WS_EX_CLIENTEDGE)
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return pLabel;
    }

    QWidget* StaticFrame()
    {
        auto* pFrame = new QFrame(m_pWindow);
        pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);  // etched
        return pFrame;
    }

    // The item's text is not shown here: it holds the icon's number in decimal.
    QWidget* StaticIcon(const QString& strText, QRect& rect)
    {
        auto* pLabel = new QLabel(m_pWindow);
        pLabel->setPixmap(AfxLoadIcon(strText.toInt()).pixmap(32, 32));
        rect.setSize(QSize(32, 32));  // an icon static takes the icon's size
        return pLabel;
    }

    QWidget* const m_pWindow;
    const DialogBaseUnits m_units;
    const ControlNotifyFn& m_fnNotify;
    // Group that the next radio button joins; null means that the next one opens a new group.
    QButtonGroup* m_pGroup = nullptr;
};

}  // namespace

DialogBaseUnits ApplyDialogTemplate(QWidget* pWindow, const DialogTemplate& dialogTemplate)
{
    pWindow->setWindowTitle(AfxTemplateText(dialogTemplate.pszCaption));
    // The font comes before the measuring and the sizing, since dialog units depend on it and
    // child controls inherit it.
    pWindow->setFont(QFont(FromUtf8(dialogTemplate.pszFont), dialogTemplate.nPointSize));
    const DialogBaseUnits units = MeasureDialogBaseUnits(pWindow->font());
    pWindow->setFixedSize(MapDialogRect(units, 0, 0, dialogTemplate.cx, dialogTemplate.cy).size());
    pWindow->setAcceptDrops(dialogTemplate.bAcceptFiles);
    return units;
}

// Controls with a negative number are created and placed like the others but left out of the map.
// If a number occurs twice, the map keeps the later control.
std::map<int, QWidget*> CreateDialogControls(QWidget* pWindow, const DialogTemplate& dialogTemplate,
                                             const DialogBaseUnits& units, const ControlNotifyFn& fnNotify)
{
    CControlFactory factory(pWindow, units, fnNotify);
    std::map<int, QWidget*> controls;
    for (int i = 0; i < dialogTemplate.nItems; ++i) {
        const DialogItemTemplate& item = dialogTemplate.pItems[i];
        QWidget* pControl = factory.Create(item);
        if (item.nId >= 0)
            controls[item.nId] = pControl;
    }
    // Done after the loop because a group is complete only when the items following it have been
    // made.
    for (QButtonGroup* pRadioGroup : pWindow->findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        MakeOneTabStop(pRadioGroup);
    return controls;
}

// Returns nothing for a null pointer, and also for the inner parts of a control, such as the line
// edit inside a combo box, because the tag sits on the outer widget.
std::optional<ControlKind> TemplateControlKind(const QWidget* pWidget)
{
    const QVariant kind = pWidget ? pWidget->property(kKindProperty) : QVariant();
    if (!kind.isValid())
        return std::nullopt;
    return static_cast<ControlKind>(kind.toInt());
}
