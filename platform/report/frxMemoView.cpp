#include "platform/report/frxMemoView.h"

#include "platform/report/frxBand.h"
#include "platform/report/frxReport.h"

namespace report {

namespace {
// Two and one screen pixels of a 96 dpi display, the usual insets of a printed text box.
constexpr double kGapX = 2 * MmPerInch / 96;
constexpr double kGapY = 1 * MmPerInch / 96;
} // namespace

TfrxMemoView::TfrxMemoView(TfrxBand *band) : TfrxView(band), m_gapX(kGapX), m_gapY(kGapY)
{
    // New text objects take the report's default font.
    TfrxReport *report = band ? band->Report() : nullptr;
    m_font = report ? report->DefaultFont() : TfrxReport::StandardFont();
}

TfrxMemoView::~TfrxMemoView() = default;

void TfrxMemoView::SetGaps(double gapX, double gapY)
{
    m_gapX = gapX;
    m_gapY = gapY;
}

} // namespace report
