/*
 * Wraps QComboBox and forwards only activated, which Qt emits for a user's choice, so filling the
 * list or moving the index from code stays silent.
 */
#include "platform/ui/ComboBox.h"

namespace ui {

TComboBox::TComboBox(QWidget *parent, const QString &name) : TControl<QComboBox>(parent, name)
{
    InitColor(clWindow);
    SetDropDownCount(8);
    connect(this, &QComboBox::activated, this, [this] {
        emit OnClick(this);
        emit OnChange(this);
    });
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TComboBox::SetItems(const QStringList &items)
{
    // Filling the emptied list makes Qt select item 0, so an index of -1 must be set afterwards.
    clear();
    addItems(items);
}

void TComboBox::SetItemIndex(int index)
{
    setCurrentIndex(index);
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style == csDropDown);
}

} // namespace ui
