#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/Param.h"

#include <QString>
#include <memory>
#include <vector>

namespace data {

// Ordered list of parameters, by position (from 0) and by name (letter case ignored). Copies
// are deep. References to items stay valid until the item is removed.
class DATA_API TParams
{
public:
    TParams() = default;
    TParams(const TParams &other);
    TParams &operator=(const TParams &other);
    TParams(TParams &&) noexcept = default;
    TParams &operator=(TParams &&) noexcept = default;

    int Count() const { return int(m_items.size()); }
    // A position outside 0..Count-1 raises rtl::EListError naming the position.
    TParam &Items(int index);
    const TParam &Items(int index) const;
    TParam &operator[](int index) { return Items(index); }
    const TParam &operator[](int index) const { return Items(index); }

    TParam *FindParam(const QString &name);
    const TParam *FindParam(const QString &name) const;
    // Raises rtl::EDatabaseError "Parámetro 'X' no encontrado" when absent.
    TParam &ParamByName(const QString &name);
    const TParam &ParamByName(const QString &name) const;

    TParam &CreateParam(TFieldType type, const QString &name, TParamType paramType = ptInput);
    TParam &AddParam(const TParam &param);
    void Delete(int index);
    void Clear() { m_items.clear(); }

    // Rebuilds the list from the :NAME markers of a statement text: one parameter per distinct
    // name, in order of first appearance. A parameter already in the list under that name keeps
    // its type, direction and value; the others start as ftUnknown, ptInput, Null.
    void ParseSQL(const QString &sql);

    void Assign(const TParams &other) { *this = other; }

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};

} // namespace data
