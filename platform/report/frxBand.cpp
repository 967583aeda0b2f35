/*
 * Creates a band's objects and finds the page and report it belongs to. The page is the band's
 * QObject parent, so Qt deletes the band along with it, and m_objects keeps the order in which the
 * objects were added.
 */
#include "platform/report/frxBand.h"

#include "platform/report/frxDBDataset.h"
#include "platform/report/frxMemoView.h"
#include "platform/report/frxPictureView.h"
#include "platform/report/frxReportPage.h"

namespace report {

TfrxBand::TfrxBand(TfrxReportPage *page, TfrxBandType type) : QObject(page), m_type(type) {}

TfrxBand::~TfrxBand() = default;

TfrxReportPage *TfrxBand::Page() const
{
    return qobject_cast<TfrxReportPage *>(parent());
}

TfrxReport *TfrxBand::Report() const
{
    // Null when the band's parent is no page. The constructor of TfrxMemoView calls this from
    // within AddMemo to pick the default font.
    TfrxReportPage *page = Page();
    return page ? page->Report() : nullptr;
}

TfrxMemoView *TfrxBand::AddMemo(const QString &name, double left, double top, double width, double height,
                                const QString &text)
{
    auto *memo = new TfrxMemoView(this);
    memo->SetName(name);
    memo->SetBounds(left, top, width, height);
    memo->SetText(text);
    m_objects.append(memo);
    return memo;
}

TfrxPictureView *TfrxBand::AddPicture(const QString &name, double left, double top, double width, double height)
{
    auto *picture = new TfrxPictureView(this);
    picture->SetName(name);
    picture->SetBounds(left, top, width, height);
    m_objects.append(picture);
    return picture;
}

} // namespace report
