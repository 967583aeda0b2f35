#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/ReportTypes.h"
#include "platform/report/RichText.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace report {

// An object as printed on a page. Rect is in millimetres from the paper's top-left corner.
// A text object cut between pages shows the slice of its text from TextTop down TextHeight
// (millimetres of the laid-out text, gaps excluded).
struct REPORT_API TfrxPreparedObject
{
    enum TKind : uint8_t { pkMemo, pkPicture };

    TKind Kind = pkMemo;
    QString Name;        // the layout object
    QString BandName;
    QRectF Rect;
    ui::TColor Fill = clNone;

    // Text objects
    QString Text;        // the expanded text, tags included
    QList<TTextRun> Runs;
    QFont Font;
    ui::TColor FontColor = ui::clBlack;
    TfrxHAlign HAlign = haLeft;
    TfrxVAlign VAlign = vaTop;
    bool WordWrap = true;
    double GapX = 0;
    double GapY = 0;
    double TextTop = 0;
    double TextHeight = 0;
    bool Continued = false;    // the text goes on on the next page
    bool Continuation = false; // the text began on an earlier page

    // Picture objects
    QImage Picture;
    bool Center = false;
    bool Stretched = true;
    bool KeepAspectRatio = true;
    bool Transparent = false;

    // The text without its tags.
    QString PlainText() const { return TRichText::PlainText(Runs); }
    // True when some run holding `part` is bold.
    bool IsBold(const QString &part) const;
};

// A band as printed: its place on the page and, for data bands, the row count (from 1).
struct REPORT_API TfrxPreparedBand
{
    QString Name;
    TfrxBandType Type = btMasterData;
    QRectF Rect;
    int Line = 0;
    bool Continuation = false;
};

struct REPORT_API TfrxPreparedPage
{
    QSizeF PaperSize;         // millimetres, as the paper lies
    QMarginsF Margins;
    TPrinterOrientation Orientation = poPortrait;
    QList<TfrxPreparedBand> Bands;
    QList<TfrxPreparedObject> Objects;

    // The printed objects of a layout object, in page order.
    QList<const TfrxPreparedObject *> ObjectsNamed(const QString &name) const;
    const TfrxPreparedObject *Object(const QString &name) const;   // the first, or null
    QList<const TfrxPreparedBand *> BandsNamed(const QString &name) const;
};

// The pages of a report run, in order.
class REPORT_API TfrxPreparedPages
{
public:
    int Count() const { return int(m_pages.size()); }
    bool IsEmpty() const { return m_pages.isEmpty(); }
    const TfrxPreparedPage &Page(int index) const { return m_pages.at(index); }
    const QList<TfrxPreparedPage> &Pages() const { return m_pages; }
    void Clear() { m_pages.clear(); }
    TfrxPreparedPage &Add(const TfrxPreparedPage &page);
    TfrxPreparedPage &Last() { return m_pages.last(); }

private:
    QList<TfrxPreparedPage> m_pages;
};

} // namespace report
