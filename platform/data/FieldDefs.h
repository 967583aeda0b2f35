#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/FieldDef.h"

#include <vector>

namespace data {

// Ordered list of column definitions (a client dataset's FieldDefs).
class DATA_API TFieldDefs
{
public:
    int Count() const { return int(m_items.size()); }
    // Position outside 0..Count-1 raises rtl::EListError.
    const TFieldDef &Items(int index) const;
    TFieldDef &Items(int index);
    const TFieldDef &operator[](int index) const { return Items(index); }
    TFieldDef &Add(const QString &name, TFieldType type, int size = 0, bool required = false);
    void Add(const TFieldDef &def) { m_items.push_back(def); }
    int IndexOf(const QString &name) const;   // letter case ignored; -1 when absent
    const TFieldDef *Find(const QString &name) const;
    void Clear() { m_items.clear(); }
    const std::vector<TFieldDef> &List() const { return m_items; }

private:
    std::vector<TFieldDef> m_items;
};

} // namespace data
