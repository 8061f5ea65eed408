// A single-selection list box as the dialogs were designed on: once an item is selected,
// the user can select another but never none.
#pragma once

#include <QListWidget>

class CListBox : public QListWidget {
public:
    explicit CListBox(QWidget* pParent = nullptr);

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* pEvent = nullptr) const override;
};
