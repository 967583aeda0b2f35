/*
 * Runs a report: fills its bands with the current data, stacks them on pages and adds the result
 * to the prepared pages. Run opens the dataset links and takes each report page through runPage,
 * where makeBand turns a band into a finished image and placeData finds room for it, cutting it
 * with split or starting a new page. Page breaks go through endPage and then startPage, which
 * share m_y (next free position), m_footerTop (lower limit for data) and m_pageHasData. While
 * makeBand evaluates expressions, they call back into Name and Column, so m_line and m_pageNo must
 * be set before it.
 */
#include "platform/report/frxEngine.h"

#include "platform/report/RichText.h"
#include "platform/report/frxBand.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/frxMemoView.h"
#include "platform/report/frxPictureView.h"
#include "platform/report/frxReport.h"
#include "platform/report/frxReportPage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QScopeGuard>
#include <QTextDocument>
#include <algorithm>

namespace report {

namespace {

// Tolerance in millimetres for comparing positions that are sums of doubles.
constexpr double kEps = 1e-6;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Objects that merely touch side by side do not overlap.
bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() - kEps && b.left() < a.right() - kEps;
}

} // namespace

// Numbering goes on from the pages already prepared: with three there, startPage makes the first
// new one number 4.
TfrxEngine::TfrxEngine(TfrxReport &report, TfrxPreparedPages &pages)
    : m_report(report), m_pages(pages), m_pageNo(pages.Count())
{
}

TfrxEngine::~TfrxEngine() = default;

void TfrxEngine::Run()
{
    // Read once, so that DATE and TIME are the same on every page of the run.
    m_now = rtl::Now();
    const QList<TfrxDBDataset *> links = m_report.DataSets();
    // Set up before the first Initialize, so every link is finalized even when an Initialize or an
    // expression raises.
    auto finish = qScopeGuard([&] {
        for (TfrxDBDataset *link : links)
            link->Finalize();
    });
    for (TfrxDBDataset *link : links)
        link->Initialize();
    for (TfrxReportPage *page : m_report.Pages())
        runPage(page);
}

void TfrxEngine::runPage(TfrxReportPage *page)
{
    m_page = page;
    m_line = 0;
    startPage();
    for (TfrxBand *band : page->DataBands()) {
        TfrxDBDataset *link = band->DataSet();
        m_line = 1;
        if (!link) {
            placeData(makeBand(band));
            continue;
        }
        // A dataset without rows places nothing, but the page still gets its header and footer.
        for (link->First(); !link->Eof(); link->Next()) {
            placeData(makeBand(band));
            ++m_line;
        }
    }
    endPage();
}

void TfrxEngine::startPage()
{
    TfrxPreparedPage page;
    page.PaperSize = m_page->PaperSize();
    page.Margins = QMarginsF(m_page->LeftMargin(), m_page->TopMargin(), m_page->RightMargin(), m_page->BottomMargin());
    page.Orientation = m_page->Orientation();
    m_pages.Add(page);
    // Raised before the header and footer are made, as their expressions may ask for the page
    // number.
    ++m_pageNo;
    m_y = m_page->TopMargin();
    if (TfrxBand *header = m_page->FindBand(btPageHeader)) {
        const BandImage image = makeBand(header);
        output(image, m_y);
        m_y += image.Height;
    }
    m_footerTop = m_page->PaperSize().height() - m_page->BottomMargin();
    m_footer = BandImage();
    if (TfrxBand *footer = m_page->FindBand(btPageFooter)) {
        // The footer is made at the start of the page because its height limits the room for data:
        // on 297 mm paper with a 10 mm margin and a 15 mm footer, data must end at 272. endPage
        // only prints the stored image.
        m_footer = makeBand(footer);
        m_footerTop -= m_footer.Height;
    }
    m_bodyTop = m_y;
    m_pageHasData = false;
}

void TfrxEngine::endPage()
{
    if (m_footer.Band)
        output(m_footer, m_footerTop);
}

TfrxEngine::BandImage TfrxEngine::makeBand(TfrxBand *band)
{
    BandImage image;
    image.Band = band;
    image.Line = band->Type() == btMasterData ? m_line : 0;

    struct Laid
    {
        Item fragment;
        // The rectangle as designed, kept because Object.Rect changes when the object grows or
        // moves; sorting and shifting compare the two.
        QRectF design;
        TfrxView *view;
    };
    QList<Laid> laid;
    for (TfrxView *view : band->Objects()) {
        Laid item{Item(), view->Bounds(), view};
        TfrxPreparedObject &o = item.fragment.Object;
        o.Name = view->Name();
        o.BandName = band->Name();
        o.Rect = view->Bounds();
        if (auto *memo = qobject_cast<TfrxMemoView *>(view)) {
            o.Kind = TfrxPreparedObject::pkMemo;
            // Expressions are expanded before the tags are parsed, so tags in a column's value set
            // the look like those typed into the layout.
            o.Text = memo->AllowExpressions() ? TExpression::Expand(memo->Text(), *this) : memo->Text();
            o.Runs = TRichText::Parse(o.Text, memo->AllowHTMLTags());
            o.Font = memo->Font();
            o.FontColor = memo->FontColor();
            o.Fill = memo->Color();
            const TfrxHighlight &highlight = memo->Highlight();
            // Decided before the text is laid out, since a highlight font changes line breaks and
            // height.
            if (highlight.Active() && TExpression::IsTrue(highlight.Condition, *this)) {
                if (highlight.ApplyFill)
                    o.Fill = highlight.Color;
                if (highlight.ApplyFont) {
                    o.Font = highlight.Font;
                    o.FontColor = highlight.FontColor;
                }
            }
            o.HAlign = memo->HAlign();
            o.VAlign = memo->VAlign();
            o.WordWrap = memo->WordWrap();
            o.GapX = memo->GapX();
            o.GapY = memo->GapY();
            const TLaidText laid(o.Runs, o.Font, ui::ToQColor(o.FontColor), o.HAlign, o.WordWrap,
                                 o.Rect.width() - 2 * o.GapX);
            const double textHeight = laid.IsEmpty() ? 0 : laid.Height();
            item.fragment.Lines = laid.LineBottoms();
            // With a designed height of 5, a text of 12 and gaps of 0.5, the object becomes 13
            // high.
            if (memo->StretchMode() == smActualHeight)
                o.Rect.setHeight(qMax(o.Rect.height(), textHeight + 2 * o.GapY));
            o.TextTop = 0;
            o.TextHeight = textHeight;
        } else if (auto *picture = qobject_cast<TfrxPictureView *>(view)) {
            o.Kind = TfrxPreparedObject::pkPicture;
            if (picture->DataSet() && !picture->DataField().isEmpty())
                o.Picture = QImage::fromData(picture->DataSet()->Bytes(picture->DataField()));
            else
                o.Picture = picture->Picture();
            o.Center = picture->Center();
            o.Stretched = picture->Stretched();
            o.KeepAspectRatio = picture->KeepAspectRatio();
            o.Transparent = picture->Transparent();
        }
        laid.append(item);
    }

    // Objects that grew push down those below them, top to bottom.
    QList<int> order(laid.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only the indices are sorted, so the objects keep the order in which they were added for
    // output; stable, so equal tops do too.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return laid[a].design.top() < laid[b].design.top(); });
    for (int k = 0; k < order.size(); ++k) {
        Laid &v = laid[order[k]];
        const TfrxShiftMode mode = v.view->ShiftMode();
        if (mode == smDontShift)
            continue;
        double push = 0;
        for (int j = 0; j < k; ++j) {
            const Laid &u = laid[order[j]];
            if (u.design.top() >= v.design.top() - kEps || !overlapsHorizontally(u.design, v.design))
                continue;
            // Objects higher up have already been moved, so this bottom includes their own shift
            // and a push travels down a whole chain.
            const double bottom = u.fragment.Object.Rect.bottom();
            // An object designed at 0 to 5 grows to 12, and another starts at 8. With smAlways the
            // second moves by 12 - 5 = 7 to 15; with smWhenOverlapped by 12 - 8 = 4, just below
            // the first. Where the design already overlapped, counting from the upper object's
            // designed bottom keeps that overlap.
            if (mode == smAlways)
                push = qMax(push, bottom - u.design.bottom());
            else
                push = qMax(push, bottom - qMax(v.design.top(), u.design.bottom()));
        }
        if (push > kEps)
            v.fragment.Object.Rect.moveTop(v.design.top() + push);
    }

    image.Height = band->Height();
    if (band->Stretched())
        for (const Laid &item : laid)
            image.Height = qMax(image.Height, item.fragment.Object.Rect.bottom());
    for (Laid &item : laid) {
        auto *memo = qobject_cast<TfrxMemoView *>(item.view);
        // Comes last because it needs the final band height, which it does not change.
        if (memo && memo->StretchMode() == smMaxHeight)
            item.fragment.Object.Rect.setBottom(qMax(item.fragment.Object.Rect.bottom(), image.Height));
        image.Items.append(item.fragment);
    }
    return image;
}

// Places one finished image, looping until all of it is printed. The expressions are not evaluated
// again for parts that go on to another page.
void TfrxEngine::placeData(BandImage image)
{
    for (;;) {
        const double room = m_footerTop - m_y;
        if (image.Height <= room + kEps) {
            output(image, m_y);
            m_y += image.Height;
            m_pageHasData = true;
            return;
        }
        // On a page without data yet, moving on would gain nothing and could repeat forever, so
        // there a band is cut even without AllowSplit.
        const bool fresh = !m_pageHasData;
        if (!image.Band->AllowSplit() && !fresh) {
            endPage();
            startPage();
            continue;
        }
        BandImage part, rest;
        if (!split(image, room, part, rest)) {
            if (fresh) {
                // Not even one line fits on an empty page: print what the page holds.
                output(image, m_y);
                // Marks the page as full, so the next band with any height starts a new one.
                m_y = m_footerTop;
                m_pageHasData = true;
                return;
            }
            endPage();
            startPage();
            continue;
        }
        output(part, m_y);
        m_y += part.Height;
        m_pageHasData = true;
        if (rest.Items.isEmpty())
            return;
        endPage();
        startPage();
        image = rest;
    }
}

bool TfrxEngine::split(const BandImage &image, double at, BandImage &part, BandImage &rest) const
{
    part = BandImage{image.Band, at, image.Line, image.Continuation, {}};
    // The rest keeps the row's line number and is marked as a continuation; its height is worked
    // out at the end.
    rest = BandImage{image.Band, 0, image.Line, true, {}};
    bool progressed = false;
    for (const Item &fragment : image.Items) {
        const TfrxPreparedObject &o = fragment.Object;
        if (o.Rect.bottom() <= at + kEps) {
            part.Items.append(fragment);
            progressed = true;
            continue;
        }
        Item moved = fragment;
        // Positions in the rest count from the cut: with a cut at 20, an object at 30 goes to 10,
        // and one at 15 that crosses the cut goes to 0.
        moved.Object.Rect.moveTop(qMax(0.0, o.Rect.top() - at));
        // Objects below the cut, and pictures across it, go on whole.
        if (o.Rect.top() >= at - kEps || o.Kind != TfrxPreparedObject::pkMemo) {
            rest.Items.append(moved);
            continue;
        }
        // A text object across the cut: the lines that fit above it stay.
        const double room = at - o.Rect.top() - o.GapY;
        const double end = o.TextTop + o.TextHeight;
        double cut = -1;
        // Ends on the last line that fits, as the bottoms ascend. They count from the start of the
        // whole text, so TextTop is taken off for a text already cut before. Example: lines ending
        // at 5, 10, 15 and 20, object top 2, gap 1, cut at 14: the room is 11, so cut becomes 10.
        for (double bottom : fragment.Lines)
            if (bottom > o.TextTop + kEps && bottom <= end + kEps && bottom - o.TextTop <= room + kEps)
                cut = bottom;
        // Not even the first remaining line fits, so the object moves on uncut.
        if (cut < 0) {
            rest.Items.append(moved);
            continue;
        }
        Item head = fragment;
        head.Object.Rect.setHeight(at - o.Rect.top());
        head.Object.TextHeight = cut - o.TextTop;
        head.Object.Continued = cut < end - kEps;
        part.Items.append(head);
        progressed = true;
        if (cut >= end - kEps)
            continue;   // only the gap below the text was cut off
        Item tail = fragment;
        tail.Object.TextTop = cut;
        tail.Object.TextHeight = end - cut;
        tail.Object.Continuation = true;
        tail.Object.Rect.moveTop(0);
        // The remaining lines need both gaps again, so the pieces can be taller than the whole. In
        // the example above, an object ending at 24 has 10 left, but 10 of text and two gaps need
        // 12.
        tail.Object.Rect.setHeight(qMax(o.Rect.bottom() - at, tail.Object.TextHeight + 2 * o.GapY));
        rest.Items.append(tail);
    }
    // Raised where an object in the rest needs more than the band had left, whether or not the
    // band is Stretched.
    rest.Height = image.Height - at;
    for (const Item &fragment : rest.Items)
        rest.Height = qMax(rest.Height, fragment.Object.Rect.bottom());
    return progressed;
}

void TfrxEngine::output(const BandImage &image, double top)
{
    TfrxPreparedPage &page = m_pages.Last();
    const double left = m_page->LeftMargin();
    TfrxPreparedBand band;
    band.Name = image.Band->Name();
    band.Type = image.Band->Type();
    band.Rect = QRectF(left, top, m_page->PrintableWidth(), image.Height);
    band.Line = image.Line;
    band.Continuation = image.Continuation;
    page.Bands.append(band);
    for (const Item &fragment : image.Items) {
        // Works on a copy: the image stays relative to the band while the page gets absolute
        // positions.
        TfrxPreparedObject o = fragment.Object;
        o.Rect.translate(left, top);
        page.Objects.append(o);
    }
}

// The built-in names are tested first, so a report variable called DATE or LINE is not reached.
rtl::Variant TfrxEngine::Name(const QString &name)
{
    if (sameName(name, QStringLiteral("PAGE#")) || sameName(name, QStringLiteral("PAGE")))
        return rtl::Variant(m_pageNo);
    if (sameName(name, QStringLiteral("LINE#")) || sameName(name, QStringLiteral("LINE")))
        return rtl::Variant(m_line);
    if (sameName(name, QStringLiteral("DATE")))
        return rtl::Variant::FromDate(rtl::DateOf(m_now));
    if (sameName(name, QStringLiteral("TIME")))
        return rtl::Variant(rtl::TimeToStr(m_now));
    rtl::Variant value = m_report.Variable(name);
    // Runs after the variable lookup, so the handler sees the value found and can replace it.
    if (m_report.OnGetValue)
        m_report.OnGetValue(name, value);
    return value;
}

rtl::Variant TfrxEngine::Column(const QString &link, const QString &column)
{
    TfrxDBDataset *dataSet = m_report.FindDataSet(link);
    // The exception ends the run; the guard in Run still finalizes the links.
    if (!dataSet)
        throw rtl::Exception(QStringLiteral("El reporte no tiene el conjunto de datos \"%1\".").arg(link));
    return dataSet->Value(column);
}

} // namespace report
