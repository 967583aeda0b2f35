/*
 * Looks up printed objects and bands on a page by exact name, and appends pages to a report run.
 */
#include "platform/report/frxPreparedPages.h"

namespace report {

// The part must lie within a single run; text split over two runs is not matched. A bold object
// font counts for its runs too.
bool TfrxPreparedObject::IsBold(const QString &part) const
{
    for (const TTextRun &run : Runs)
        if (run.Text.contains(part) && (run.Bold || Font.bold()))
            return true;
    return false;
}

// The pointers lead into this page's Objects, so changing that list can invalidate them.
QList<const TfrxPreparedObject *> TfrxPreparedPage::ObjectsNamed(const QString &name) const
{
    QList<const TfrxPreparedObject *> list;
    for (const TfrxPreparedObject &object : Objects)
        if (object.Name == name)
            list.append(&object);
    return list;
}

const TfrxPreparedObject *TfrxPreparedPage::Object(const QString &name) const
{
    for (const TfrxPreparedObject &object : Objects)
        if (object.Name == name)
            return &object;
    return nullptr;
}

QList<const TfrxPreparedBand *> TfrxPreparedPage::BandsNamed(const QString &name) const
{
    QList<const TfrxPreparedBand *> list;
    for (const TfrxPreparedBand &band : Bands)
        if (band.Name == name)
            list.append(&band);
    return list;
}

TfrxPreparedPage &TfrxPreparedPages::Add(const TfrxPreparedPage &page)
{
    // The page is copied in; the returned reference may dangle after the next Add.
    m_pages.append(page);
    return m_pages.last();
}

} // namespace report
