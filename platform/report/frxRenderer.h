#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/frxPreparedPages.h"

#include <QImage>

class QPainter;
class QPrinter;

namespace report {

// Paints prepared pages.
class REPORT_API TfrxRenderer
{
public:
    struct TOptions
    {
        bool HtmlTags = true;      // false: text objects print their tags as text
        bool PaperColor = true;    // fill the paper white first
    };

    // Paints a page on a painter that works in millimetres from the paper's corner.
    static void DrawPage(QPainter &painter, const TfrxPreparedPage &page, const TOptions &options);
    static void DrawPage(QPainter &painter, const TfrxPreparedPage &page) { DrawPage(painter, page, TOptions()); }
    // The page as an image of the paper at dpi dots per inch.
    static QImage PageImage(const TfrxPreparedPage &page, double dpi);
    // Prints pages fromPage..toPage (from 1; 0, 0 for all) on an open-ready printer; each page
    // takes the printer's page size and orientation from the prepared page. Raises
    // rtl::Exception when the printer cannot start.
    static void Print(const TfrxPreparedPages &pages, QPrinter &printer, int fromPage = 0, int toPage = 0);
};

} // namespace report
