#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QComboBox>
#include <QStringList>

namespace ui {

// Drop-down list. OnClick and OnChange fire when the user picks an item; setting ItemIndex
// from code fires nothing. ItemIndex -1: no item.
class UI_API TComboBox : public TControl<QComboBox>
{
    Q_OBJECT
public:
    explicit TComboBox(QWidget *parent = nullptr, const QString &name = QString());

    QStringList Items() const;
    void SetItems(const QStringList &items);
    void AddItem(const QString &item) { addItem(item); }
    void ClearItems() { clear(); }
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    QString Text() const { return currentText(); }
    TComboBoxStyle Style() const { return m_style; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }

signals:
    void OnClick(QObject *Sender);
    void OnChange(QObject *Sender);

private:
    TComboBoxStyle m_style = csDropDownList;
};

} // namespace ui
