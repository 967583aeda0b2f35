/*
 * Holds column definitions in order in a vector and finds them by position, with a range check, or
 * by name through a linear scan.
 */
#include "platform/data/FieldDefs.h"

#include "platform/rtl/Exceptions.h"

namespace data {

const TFieldDef &TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return m_items[size_t(index)];
}

TFieldDef &TFieldDefs::Items(int index)
{
    const TFieldDefs &c = *this;
    return const_cast<TFieldDef &>(c.Items(index));
}

TFieldDef &TFieldDefs::Add(const QString &name, TFieldType type, int size, bool required)
{
    // Growth of the vector may move its items, so a reference from an earlier Add or Find can
    // dangle after this.
    m_items.emplace_back(name, type, size, required);
    return m_items.back();
}

int TFieldDefs::IndexOf(const QString &name) const
{
    // With duplicate names the first one added wins.
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const TFieldDef *TFieldDefs::Find(const QString &name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_items[size_t(i)];
}

} // namespace data
