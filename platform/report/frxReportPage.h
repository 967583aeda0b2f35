#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/ReportTypes.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

namespace report {

class TfrxBand;
class TfrxReport;

// A page of the layout: paper size (width and height as for portrait), orientation and
// margins in millimetres, and its bands. Page header and footer print on every page; the
// data bands print one after the other, in the order they were added.
class REPORT_API TfrxReportPage : public QObject
{
    Q_OBJECT
public:
    ~TfrxReportPage() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    TfrxReport *Report() const;

    double PaperWidth() const { return m_paperWidth; }
    double PaperHeight() const { return m_paperHeight; }
    void SetPaperSize(double width, double height);
    TPrinterOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TPrinterOrientation orientation) { m_orientation = orientation; }
    // The paper as it lies: width and height swapped in landscape.
    QSizeF PaperSize() const;

    double LeftMargin() const { return m_left; }
    double TopMargin() const { return m_top; }
    double RightMargin() const { return m_right; }
    double BottomMargin() const { return m_bottom; }
    void SetMargins(double left, double top, double right, double bottom);
    // The printable area: the paper less the margins.
    double PrintableWidth() const;
    double PrintableHeight() const;

    // A new band at the end of the page's list. A page holds at most one page header and one
    // page footer: adding a second replaces nothing and raises rtl::Exception.
    TfrxBand *AddBand(TfrxBandType type, const QString &name, double height);
    const QList<TfrxBand *> &Bands() const { return m_bands; }
    TfrxBand *FindBand(TfrxBandType type) const;   // the first of that type, or null
    QList<TfrxBand *> DataBands() const;

private:
    friend class TfrxReport;
    explicit TfrxReportPage(TfrxReport *report);

    // US Letter by default.
    double m_paperWidth = 215.9;
    double m_paperHeight = 279.4;
    TPrinterOrientation m_orientation = poPortrait;
    double m_left = 10;
    double m_top = 10;
    double m_right = 10;
    double m_bottom = 10;
    QList<TfrxBand *> m_bands;
};

} // namespace report
