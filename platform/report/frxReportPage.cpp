/*
 * Describes one layout page: paper, margins and bands. The size is stored upright and turned only
 * when PaperSize is called, and the printable area is derived from that, so size, orientation and
 * margins may be set in any order.
 */
#include "platform/report/frxReportPage.h"

#include "platform/report/frxBand.h"
#include "platform/report/frxReport.h"
#include "platform/rtl/Exceptions.h"

namespace report {

TfrxReportPage::TfrxReportPage(TfrxReport *report) : QObject(report) {}

TfrxReportPage::~TfrxReportPage() = default;

TfrxReport *TfrxReportPage::Report() const
{
    // Works through the QObject parent set in the constructor.
    return qobject_cast<TfrxReport *>(parent());
}

void TfrxReportPage::SetPaperSize(double width, double height)
{
    m_paperWidth = width;
    m_paperHeight = height;
}

QSizeF TfrxReportPage::PaperSize() const
{
    return m_orientation == poLandscape ? QSizeF(m_paperHeight, m_paperWidth) : QSizeF(m_paperWidth, m_paperHeight);
}

void TfrxReportPage::SetMargins(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

double TfrxReportPage::PrintableWidth() const
{
    // Landscape Letter with 10 mm margins gives 279.4 - 10 - 10 = 259.4 mm. Margins wider than the
    // paper give a negative result.
    return PaperSize().width() - m_left - m_right;
}

double TfrxReportPage::PrintableHeight() const
{
    return PaperSize().height() - m_top - m_bottom;
}

TfrxBand *TfrxReportPage::AddBand(TfrxBandType type, const QString &name, double height)
{
    // Only btMasterData may repeat. The check comes before the band is created, so a refusal
    // leaves the page unchanged.
    if (type != btMasterData && FindBand(type))
        throw rtl::Exception(QStringLiteral("La página %1 ya tiene una banda de ese tipo (%2).").arg(Name(), name));
    auto *band = new TfrxBand(this, type);
    band->SetName(name);
    band->SetHeight(height);
    m_bands.append(band);
    return band;
}

TfrxBand *TfrxReportPage::FindBand(TfrxBandType type) const
{
    for (TfrxBand *band : m_bands)
        if (band->Type() == type)
            return band;
    return nullptr;
}

QList<TfrxBand *> TfrxReportPage::DataBands() const
{
    QList<TfrxBand *> list;
    for (TfrxBand *band : m_bands)
        if (band->Type() == btMasterData)
            list.append(band);
    return list;
}

} // namespace report
