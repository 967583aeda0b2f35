/*
 * Runs the report engine on a small Letter report from the shared fixture and inspects the
 * prepared pages: which bands and objects came out, where they lie in millimetres and what they
 * say. The tests change the fixture's objects, call PrepareReport, then read the result through
 * Pages and All. They cover page breaks, growing and split bands, highlights, variables, pictures,
 * failed runs, datasets that open and close, and landscape paper. Because a default run replaces
 * the earlier pages, several of them prepare the same report more than once.
 */
#include "ReportFixture.h"

#include "platform/data/Provider.h"
#include "platform/report/RichText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

using report::TfrxPreparedBand;
using report::TfrxPreparedObject;
using report::TfrxPreparedPage;

// Letter, 10 mm margins: the data area runs from 35 mm (below the header) to 265.4 mm
// (above the footer).
constexpr double kBodyTop = 10 + 25;
constexpr double kFooterTop = 279.4 - 10 - 4;

// The numbered words are all different and give the layout a place to wrap at every space; 0 words
// give an empty text.
QString longText(int words)
{
    QStringList list;
    for (int i = 1; i <= words; ++i)
        list << u"palabra%1"_s.arg(i);
    return list.join(u' ');
}

using ReportEngineTest = ReportFixture;

TEST_F(ReportEngineTest, NoRowsGiveOnePageWithHeaderAndFooter)
{
    ASSERT_TRUE(rpt->PrepareReport());
    ASSERT_EQ(Pages().Count(), 1);
    const TfrxPreparedPage &p = Pages().Page(0);
    // Only header and footer: a dataset without rows produces no data band, yet the page itself is
    // still made.
    ASSERT_EQ(p.Bands.size(), 2);
    // 195.9 is the Letter width of 215.9 less two margins of 10.
    EXPECT_EQ(p.Bands[0].Rect, QRectF(10, 10, 195.9, 25));
    EXPECT_EQ(p.Bands[1].Rect, QRectF(10, kFooterTop, 195.9, 4));
    EXPECT_EQ(p.Object(u"Page"_s)->Text, u"Página 1"_s);
    EXPECT_EQ(p.Object(u"Page"_s)->Rect, QRectF(180, 10, 26, 5));
}

TEST_F(ReportEngineTest, RowsFollowEachOtherAndBreakToNewPagesWithTheirHeader)
{
    // 230.4 mm of data area hold 46 bands of 5 mm.
    AddRows(100);
    rpt->PrepareReport();
    ASSERT_EQ(Pages().Count(), 3);
    const int perPage[] = {46, 46, 8};
    // Not reset in the page loop, because row numbers run on across page breaks.
    int lineNo = 1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const TfrxPreparedPage &p = Pages().Page(i);
        EXPECT_EQ(p.Object(u"Page"_s)->Text, u"Página %1"_s.arg(i + 1));
        const QList<const TfrxPreparedBand *> rows = p.BandsNamed(u"Data"_s);
        ASSERT_EQ(rows.size(), perPage[i]);
        double y = kBodyTop;
        for (const TfrxPreparedBand *band : rows) {
            EXPECT_EQ(band->Line, lineNo++);
            EXPECT_NEAR(band->Rect.top(), y, 1e-6);
            y += 5;
        }
        // y is now the bottom of the last row. On a full page that is 35 + 46 * 5 = 265, just
        // above the footer at 265.4; one more band would end at 270.
        EXPECT_LE(y, kFooterTop + 1e-6);
        ASSERT_EQ(p.BandsNamed(u"Footer"_s).size(), 1);
        EXPECT_EQ(p.BandsNamed(u"Footer"_s).first()->Rect.top(), kFooterTop);
    }
    EXPECT_EQ(All(u"Line"_s).first()->Text, u"Línea 1"_s);
    EXPECT_EQ(All(u"Line"_s).last()->Text, u"Línea 100"_s);
    EXPECT_EQ(Pages().Page(1).Object(u"Foot"_s)->Text, u"2"_s);
}

TEST_F(ReportEngineTest, GrowingTextGrowsItsBandAndPushesWhatItOverlaps)
{
    // Beside the growing line: one that always moves by the growth, one that moves only if
    // overlapped, one beside it that stays, and one that never moves.
    line->SetBounds(0, 0, 100, 5);
    auto *always = data->AddMemo(u"Always"_s, 0, 10, 100, 5, u"a"_s);
    always->SetShiftMode(report::smAlways);
    auto *overlapped = data->AddMemo(u"Overlapped"_s, 50, 6, 80, 4, u"o"_s);
    overlapped->SetShiftMode(report::smWhenOverlapped);
    auto *beside = data->AddMemo(u"Beside"_s, 150, 2, 40, 4, u"b"_s);
    beside->SetShiftMode(report::smWhenOverlapped);
    data->AddMemo(u"Fixed"_s, 0, 5, 30, 3, u"f"_s);
    AddRows({longText(40), u"corta"_s});
    rpt->PrepareReport();
    const TfrxPreparedPage &p = Pages().Page(0);
    const QList<const TfrxPreparedBand *> bands = p.BandsNamed(u"Data"_s);
    ASSERT_EQ(bands.size(), 2);

    const TfrxPreparedObject *grown = p.ObjectsNamed(u"Line"_s)[0];
    // The growth beyond the designed height of 5 is what the expected positions below are built
    // from.
    const double growth = grown->Rect.height() - 5;
    ASSERT_GT(growth, 5);   // several lines
    // The text plus one vertical gap above and one below it makes up the height.
    EXPECT_NEAR(grown->Rect.height(), grown->TextHeight + 2 * line->GapY(), 1e-6);
    EXPECT_NEAR(p.ObjectsNamed(u"Always"_s)[0]->Rect.top(), kBodyTop + 10 + growth, 1e-6);
    // Designed at 6, it was clear of the 5 mm line until that grew. It moves just far enough to
    // touch the new bottom, at 5 + growth, and not by the full growth to 6 + growth.
    EXPECT_NEAR(p.ObjectsNamed(u"Overlapped"_s)[0]->Rect.top(), grown->Rect.bottom(), 1e-6);
    // It starts at x = 150, past the line's right edge at 100, so however tall the text gets the
    // two never overlap.
    EXPECT_NEAR(p.ObjectsNamed(u"Beside"_s)[0]->Rect.top(), kBodyTop + 2, 1e-6);
    EXPECT_NEAR(p.ObjectsNamed(u"Fixed"_s)[0]->Rect.top(), kBodyTop + 5, 1e-6);
    // The band stretches to its lowest object: Always was designed to end at 15 and now ends at 15
    // + growth.
    EXPECT_NEAR(bands[0]->Rect.height(), p.ObjectsNamed(u"Always"_s)[0]->Rect.bottom() - kBodyTop, 1e-6);

    // The short row keeps the designed places and band height.
    EXPECT_NEAR(p.ObjectsNamed(u"Line"_s)[1]->Rect.height(), 5, 1e-6);
    // The shift belongs to one row only; the next row starts again from the designed positions.
    EXPECT_NEAR(p.ObjectsNamed(u"Always"_s)[1]->Rect.top(), bands[1]->Rect.top() + 10, 1e-6);
    EXPECT_NEAR(p.ObjectsNamed(u"Overlapped"_s)[1]->Rect.top(), bands[1]->Rect.top() + 6, 1e-6);
    EXPECT_NEAR(bands[1]->Rect.height(), 15, 1e-6);
    EXPECT_NEAR(bands[1]->Rect.top(), bands[0]->Rect.bottom(), 1e-6);
}

TEST_F(ReportEngineTest, ABandTallerThanTheRestOfThePageContinuesOnTheNext)
{
    data->SetAllowSplit(true);
    AddRows(40);
    AddRows({longText(1500)});
    rpt->PrepareReport();
    ASSERT_GE(Pages().Count(), 2);
    // The first 40 rows give one object each, so whatever follows belongs to row 41.
    const QList<const TfrxPreparedObject *> fragments = All(u"Line"_s).mid(40);
    ASSERT_GE(fragments.size(), 2);
    // The first fragment starts right after row 40 on page 1, the others at the top of the
    // data area; together they hold the whole text, cut between lines.
    const TfrxPreparedObject *first = fragments.first();
    EXPECT_NEAR(first->Rect.top(), kBodyTop + 40 * 5, 1e-6);
    // The first fragment's box fills the space down to the footer, 30.4 mm, even where the last
    // whole line ends a little higher.
    EXPECT_NEAR(first->Rect.bottom(), kFooterTop, 1e-6);
    EXPECT_TRUE(first->Continued);
    EXPECT_FALSE(first->Continuation);
    // Sum of the text heights so far. TextTop is a fragment's offset in the whole text, so
    // matching it to this sum proves that no line is lost or printed twice between two pages.
    double textTop = 0;
    for (int i = 0; i < fragments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(fragments[i]->TextTop, textTop, 1e-6);
        EXPECT_GT(fragments[i]->TextHeight, 0);
        EXPECT_LE(fragments[i]->Rect.bottom(), kFooterTop + 1e-6);
        if (i > 0) {
            EXPECT_NEAR(fragments[i]->Rect.top(), kBodyTop, 1e-6);
            EXPECT_TRUE(fragments[i]->Continuation);
        }
        textTop += fragments[i]->TextHeight;
    }
    EXPECT_FALSE(fragments.last()->Continued);
    // Lays the whole text out again at the engine's width, the band less a gap on either side.
    // Another width would wrap differently, and neither the total height nor the line ends could
    // be compared.
    auto doc = report::TRichText::Layout(first->Runs, first->Font, Qt::black, report::haLeft, true,
                                         195.9 - 2 * line->GapX());
    EXPECT_NEAR(textTop, report::TRichText::Height(*doc), 1e-6);
    const QList<double> ends = report::TRichText::LineBottoms(*doc);
    // The first fragment is left out because it starts at 0, which is no line's bottom.
    for (const TfrxPreparedObject *fragment : fragments.mid(1)) {
        const bool onALineEnd = std::any_of(ends.begin(), ends.end(),
                                            [&](double e) { return qAbs(e - fragment->TextTop) < 1e-6; });
        EXPECT_TRUE(onALineEnd) << fragment->TextTop;
    }
    // Every fragment belongs to the same row.
    for (const TfrxPreparedPage &p : Pages().Pages())
        for (const TfrxPreparedBand &band : p.Bands) {
            if (band.Type == report::btMasterData && band.Continuation) {
                EXPECT_EQ(band.Line, 41);
            }
        }
}

TEST_F(ReportEngineTest, ABandThatMayNotSplitMovesWholeToTheNextPage)
{
    AddRows(40);
    // Taller than the 30.4 mm left under row 40, but short enough for an empty page. Without
    // permission to split, the band leaves that space blank.
    AddRows({longText(200)});
    rpt->PrepareReport();
    ASSERT_EQ(Pages().Count(), 2);
    const QList<const TfrxPreparedObject *> last = Pages().Page(1).ObjectsNamed(u"Line"_s);
    ASSERT_EQ(last.size(), 1);
    EXPECT_NEAR(last.first()->Rect.top(), kBodyTop, 1e-6);
    // More than the space that was left on page 1, so the move was necessary.
    EXPECT_GT(last.first()->Rect.height(), 35);
    EXPECT_FALSE(last.first()->Continuation);
    EXPECT_EQ(Pages().Page(0).ObjectsNamed(u"Line"_s).size(), 40);
}

TEST_F(ReportEngineTest, HighlightFillsOddLinesAndMayChangeTheFont)
{
    // A reference to the line's own settings, so changes made after the first run take effect in
    // the second.
    report::TfrxHighlight &h = line->Highlight();
    h.Condition = u"(<LINE> MOD 2)<>0"_s;
    h.Color = 0xE9E9E9;
    AddRows(5);
    rpt->PrepareReport();
    const QList<const TfrxPreparedObject *> rows = All(u"Line"_s);
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < 5; ++i) {
        // i counts from 0 and LINE from 1, so even i means an odd line. Rows that fail the
        // condition keep no fill at all.
        EXPECT_EQ(rows[i]->Fill, i % 2 == 0 ? 0xE9E9E9u : report::clNone) << i;
        EXPECT_EQ(rows[i]->Font, rpt->DefaultFont());
    }
    // The colour applies by itself, as the first run shows; the highlight's font and font colour
    // need this switch.
    h.ApplyFont = true;
    h.Font = ui::MakeFont(u"Arial"_s, 12, true);
    h.FontColor = ui::clRed;
    rpt->PrepareReport();
    EXPECT_EQ(All(u"Line"_s)[0]->Font, h.Font);
    EXPECT_EQ(All(u"Line"_s)[0]->FontColor, ui::clRed);
    EXPECT_EQ(All(u"Line"_s)[1]->Font, rpt->DefaultFont());
}

TEST_F(ReportEngineTest, VariablesGoThroughTheValueHandler)
{
    header->AddMemo(u"Vars"_s, 0, 0, 160, 5, u"[gStCodUsua]|[GSTCODUSUA]|[Declared]|[Unknown]|[<Declared>]"_s);
    rpt->SetVariable(u"Declared"_s, rtl::Variant(u"del reporte"_s));
    QStringList asked;
    // The handler is asked even for a name the report already knows. value comes in holding the
    // current value, null for an unknown name, and may be replaced or left alone.
    rpt->OnGetValue = [&](const QString &name, rtl::Variant &value) {
        asked << name + u'=' + rtl::VarToStr(value);
        if (name == u"gStCodUsua")
            value = rtl::Variant(u"DEMO"_s);
    };
    rpt->PrepareReport();
    EXPECT_EQ(Pages().Page(0).Object(u"Vars"_s)->Text, u"DEMO||del reporte||del reporte"_s);
    // One call for each occurrence in text order, with nothing remembered between them: Declared
    // appears twice because the text uses it twice, once in angle brackets.
    EXPECT_EQ(asked, QStringList({u"gStCodUsua="_s, u"GSTCODUSUA="_s, u"Declared=del reporte"_s, u"Unknown="_s,
                                  u"Declared=del reporte"_s}));
}

TEST_F(ReportEngineTest, BuiltInNames)
{
    header->AddMemo(u"Sys"_s, 0, 0, 160, 5, u"[PAGE#]|[Page]|[LINE]|[DATE]"_s);
    header->AddMemo(u"Time"_s, 0, 5, 160, 5, u"[TIME]"_s);
    rpt->PrepareReport();
    const TfrxPreparedPage &p = Pages().Page(0);
    // The header is printed before the first row, so LINE is still 0.
    EXPECT_EQ(p.Object(u"Sys"_s)->Text, u"1|1|0|"_s + rtl::DateToStr(rtl::Date()));
    rtl::TDateTime time = 0;
    // The clock moves on between the run and this check, so the text only has to be readable as a
    // time.
    EXPECT_TRUE(rtl::TryStrToTime(p.Object(u"Time"_s)->Text, time)) << p.Object(u"Time"_s)->Text.toStdString();
}

TEST_F(ReportEngineTest, AFailedRunRaisesAndLeavesNoPagesOfItsOwn)
{
    AddRows(3);
    rpt->PrepareReport();
    ASSERT_EQ(Pages().Count(), 1);
    struct Case
    {
        const char *what;
        QString text;
    };
    const Case cases[] = {
        {"unknown link", u"[Nadie.\"TXT\"]"_s},
        {"column not offered", u"[Lines.\"OTRA\"]"_s},
        {"unreadable", u"[1 +]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        line->SetText(c.text);
        // With false the earlier pages are kept, so the count stays at 1: the failed run takes
        // back only what it added. With true they are cleared first, and the failure leaves 0.
        EXPECT_THROW(rpt->PrepareReport(false), rtl::Exception);
        EXPECT_EQ(Pages().Count(), 1);
        EXPECT_THROW(rpt->PrepareReport(true), rtl::Exception);
        EXPECT_EQ(Pages().Count(), 0);
        // A good text and a fresh run give the next case its one page to start from.
        line->SetText(u"[Lines.\"TXT\"]"_s);
        rpt->PrepareReport();
    }
    // An exception thrown by the handler has to come out of PrepareReport, not be swallowed.
    rpt->OnGetValue = [](const QString &, rtl::Variant &) { throw rtl::Exception(u"del manejador"_s); };
    line->SetText(u"[Algo]"_s);
    EXPECT_THROW(rpt->PrepareReport(), rtl::Exception);
    EXPECT_TRUE(Pages().IsEmpty());
}

TEST_F(ReportEngineTest, PicturesComeFromTheirColumn)
{
    // BMP stores these colours without loss, so the pixel can be compared exactly after the round
    // trip.
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(120, 60, 30));
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "BMP"));
    report::TfrxPictureView *pic = data->AddPicture(u"Pic"_s, 100, 0, 40, 5);
    pic->SetDataSet(link.get());
    pic->SetDataField(u"PIC"_s);
    AddRows(2);
    // Only the first row gets a picture; the cursor has to be moved there before editing.
    table->First();
    table->Edit();
    table->FieldByName(u"PIC"_s)->SetAsBytes(bmp);
    table->Post();
    rpt->PrepareReport();
    const QList<const TfrxPreparedObject *> pics = All(u"Pic"_s);
    ASSERT_EQ(pics.size(), 2);
    EXPECT_EQ(pics[0]->Kind, TfrxPreparedObject::pkPicture);
    // The prepared object keeps the picture at its own size and leaves fitting it into the 40 by 5
    // mm box to the drawing.
    EXPECT_EQ(pics[0]->Picture.size(), QSize(120, 60));
    EXPECT_EQ(pics[0]->Picture.pixelColor(5, 5), QColor(120, 60, 30));
    // A row with an empty picture field still produces its object, only with a null image.
    EXPECT_TRUE(pics[1]->Picture.isNull());
}

// Serves the rows of a packet, as a server would.
class PacketProvider : public data::IProvider
{
public:
    explicit PacketProvider(data::TDataPacket packet) : m_packet(std::move(packet)) {}
    data::TDataPacket GetRecords(const QString &, const data::TParams &) override
    {
        // Counts fetches, which shows whether a run really reopened the dataset. The packet stays
        // in place, so later opens get the same rows.
        ++Opens;
        return m_packet;
    }
    data::TApplyResult ApplyInserts(const data::TDataPacket &, int) override { return {}; }
    int Opens = 0;

private:
    data::TDataPacket m_packet;
};

TEST_F(ReportEngineTest, AClosedDatasetIsOpenedAndClosedAgainOnlyWhenAsked)
{
    AddRows(3);
    PacketProvider provider(table->RowsPacket());
    data::TClientDataSet remote;
    remote.SetProvider(&provider);
    link->SetDataSet(&remote);
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        // Closed at the start of both rounds, so that it is the report that has to open it.
        remote.Close();
        link->SetCloseDataSource(close);
        rpt->PrepareReport();
        EXPECT_EQ(All(u"Line"_s).size(), 3);
        EXPECT_EQ(remote.Active(), !close);
    }
    // An open dataset is never closed by the link.
    remote.Open();
    // The link is still set to close its source from the second round, but this dataset was open
    // before the run.
    rpt->PrepareReport();
    EXPECT_TRUE(remote.Active());
    // One fetch in each round of the loop and one for the explicit Open; the run on the open
    // dataset adds none.
    EXPECT_EQ(provider.Opens, 3);
    // Without a dataset the band prints nothing and the columns read as nothing.
    link->SetDataSet(nullptr);
    header->AddMemo(u"NoData"_s, 0, 0, 50, 5, u"<[Lines.\"TXT\"]>"_s);
    rpt->PrepareReport();
    EXPECT_TRUE(All(u"Line"_s).isEmpty());
    // The outer angle brackets are plain text. Unlike an unknown link name, which raises, a known
    // link without a dataset reads as empty.
    EXPECT_EQ(Pages().Page(0).Object(u"NoData"_s)->Text, u"<>"_s);
}

TEST_F(ReportEngineTest, LandscapePagesLieOnTheirSide)
{
    page->SetOrientation(report::poLandscape);
    AddRows(1);
    rpt->PrepareReport();
    const TfrxPreparedPage &p = Pages().Page(0);
    EXPECT_EQ(p.PaperSize, QSizeF(279.4, 215.9));
    EXPECT_EQ(p.Orientation, report::poLandscape);
    // Margins and footer height stay the same on the turned paper: the footer starts at 201.9 and
    // is 259.4 wide.
    EXPECT_EQ(p.BandsNamed(u"Footer"_s).first()->Rect.top(), 215.9 - 10 - 4);
    EXPECT_EQ(p.BandsNamed(u"Footer"_s).first()->Rect.width(), 279.4 - 20);
}

} // namespace
