/*
 * Keeps parameters as separately allocated TParam objects, so growing the vector or parsing a new
 * statement moves pointers and leaves the objects where they are. The mutable lookups go through
 * the const ones and cast the result back, which keeps the range check, the name comparison and
 * the errors in one place. Copying and ParseSQL build a second vector and swap it in at the end.
 */
#include "platform/data/Params.h"

#include "platform/db/SqlParams.h"
#include "platform/rtl/Exceptions.h"

namespace data {

TParams::TParams(const TParams &other)
{
    *this = other;
}

TParams &TParams::operator=(const TParams &other)
{
    if (this == &other)
        return *this;
    // An allocation failure while copying leaves the target's old list intact.
    std::vector<std::unique_ptr<TParam>> items;
    items.reserve(other.m_items.size());
    for (const auto &p : other.m_items)
        items.push_back(std::make_unique<TParam>(*p));
    m_items.swap(items);
    return *this;
}

const TParam &TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError(QStringLiteral("Índice de lista fuera de los límites (%1)").arg(index));
    return *m_items[size_t(index)];
}

TParam &TParams::Items(int index)
{
    const TParams &c = *this;
    return const_cast<TParam &>(c.Items(index));
}

const TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : m_items)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam *TParams::FindParam(const QString &name)
{
    const TParams &c = *this;
    return const_cast<TParam *>(c.FindParam(name));
}

const TParam &TParams::ParamByName(const QString &name) const
{
    const TParam *p = FindParam(name);
    if (!p)
        throw rtl::EDatabaseError(QStringLiteral("Parámetro '%1' no encontrado").arg(name));
    return *p;
}

TParam &TParams::ParamByName(const QString &name)
{
    const TParams &c = *this;
    return const_cast<TParam &>(c.ParamByName(name));
}

TParam &TParams::CreateParam(TFieldType type, const QString &name, TParamType paramType)
{
    m_items.push_back(std::make_unique<TParam>(name, type, paramType));
    return *m_items.back();
}

TParam &TParams::AddParam(const TParam &param)
{
    m_items.push_back(std::make_unique<TParam>(param));
    return *m_items.back();
}

void TParams::Delete(int index)
{
    // Called only for its range check: erase with a bad position is undefined behaviour.
    Items(index);
    m_items.erase(m_items.begin() + index);
}

void TParams::ParseSQL(const QString &sql)
{
    const db::TParsedSql parsed = db::ParseSql(sql);
    std::vector<std::unique_ptr<TParam>> items;
    for (const QString &name : parsed.Names) {
        std::unique_ptr<TParam> kept;
        // A kept parameter is moved out of m_items and leaves a null slot, hence the test of p
        // before its name is read. With A and B listed and a text naming B and C, the result is
        // the old B and a new C; A is destroyed with the swapped-out vector.
        for (auto &p : m_items) {
            if (p && p->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(p);
                break;
            }
        }
        if (!kept)
            kept = std::make_unique<TParam>(name, ftUnknown, ptInput);
        items.push_back(std::move(kept));
    }
    m_items.swap(items);
}

} // namespace data
