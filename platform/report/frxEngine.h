#pragma once

#include "platform/report/Expression.h"
#include "platform/report/frxPreparedPages.h"
#include "platform/rtl/DateUtils.h"

#include <QList>

namespace report {

class TfrxBand;
class TfrxReport;
class TfrxReportPage;

// One run of a report: lays its bands out on pages (see TfrxReport) and serves the names of
// its expressions.
class TfrxEngine : public IExpressionScope
{
public:
    TfrxEngine(TfrxReport &report, TfrxPreparedPages &pages);
    ~TfrxEngine() override;

    void Run();

    rtl::Variant Name(const QString &name) override;
    rtl::Variant Column(const QString &link, const QString &column) override;

private:
    // A printed object with the line ends of its text (millimetres from the text's top).
    struct Item
    {
        TfrxPreparedObject Object;   // Rect relative to the band's top-left corner
        QList<double> Lines;
    };
    struct BandImage
    {
        TfrxBand *Band = nullptr;
        double Height = 0;
        int Line = 0;
        bool Continuation = false;
        QList<Item> Items;
    };

    void runPage(TfrxReportPage *page);
    void startPage();
    void endPage();
    BandImage makeBand(TfrxBand *band);
    void placeData(BandImage image);
    void output(const BandImage &image, double top);
    // Cuts the image at `at` millimetres from its top: what fits stays in part; rest is what
    // goes on. False when nothing of it fits above the cut.
    bool split(const BandImage &image, double at, BandImage &part, BandImage &rest) const;

    TfrxReport &m_report;
    TfrxPreparedPages &m_pages;
    TfrxReportPage *m_page = nullptr;
    rtl::TDateTime m_now = 0;
    int m_pageNo = 0;
    int m_line = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_footerTop = 0;
    bool m_pageHasData = false;
    BandImage m_footer;
};

} // namespace report
