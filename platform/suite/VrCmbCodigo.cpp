/*
 * Adds and clears items and codes together, so that the selected item's index also finds its code.
 */
#include "platform/suite/VrCmbCodigo.h"

namespace suite {

TVrCmbCodigo::TVrCmbCodigo(QWidget *parent, const QString &name) : ui::TComboBox(parent, name)
{
    SetStyle(ui::csDropDownList);
}

void TVrCmbCodigo::Add(const QString &item, const QString &codigo)
{
    AddItem(item);
    m_codigos.Add(codigo);
}

void TVrCmbCodigo::Clear()
{
    ClearItems();
    m_codigos.Clear();
}

QString TVrCmbCodigo::Codigo() const { return CodigoDe(ItemIndex()); }

QString TVrCmbCodigo::CodigoDe(int index) const
{
    if (index < 0 || index >= m_codigos.Count())
        return QString();
    return m_codigos.Strings(index);
}

bool TVrCmbCodigo::SeleccionarCodigo(const QString &codigo)
{
    // Stops at the shorter list, so a code without an item is never selected. With codes "a1" and
    // "A1", asking for "A1" picks index 0; no match leaves the selection alone.
    for (int i = 0; i < m_codigos.Count() && i < count(); ++i) {
        if (m_codigos.Strings(i).compare(codigo, Qt::CaseInsensitive) == 0) {
            SetItemIndex(i);
            return true;
        }
    }
    return false;
}

} // namespace suite
