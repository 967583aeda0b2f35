/*
 * Tests the suite's data widgets on real Qt forms, with simulated mouse and keyboard input and a
 * dataset built in code. For the grid and the navigator, rows travel from the dataset through a
 * TDataSource to the widget, and clicks and keys travel back as moves of the dataset's cursor.
 * Dataset record numbers start at 1 and grid rows at 0, so the expected values often differ by
 * one. The code combo box and the lookup button are tested alone, without a dataset.
 */
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/VNavegador.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrCmbCodigo.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A dataset of n rows: COD (integer), NOM (text), VAL (float), FEC (date-time).
std::unique_ptr<data::TClientDataSet> MakeRows(int n)
{
    // Fields are defined before CreateDataSet, which builds the dataset from them. Row i holds i,
    // its name padded to five digits, i times 1.5, and the date i days after 1 January 2024; row 3
    // is 3, Nombre 00003, 4.5 and 4 January.
    auto ds = std::make_unique<data::TClientDataSet>();
    ds->SetName(u"CdsPrueba"_s);
    ds->FieldDefs().Add(u"COD"_s, data::ftInteger);
    ds->FieldDefs().Add(u"NOM"_s, data::ftString, 30);
    ds->FieldDefs().Add(u"VAL"_s, data::ftFloat);
    ds->FieldDefs().Add(u"FEC"_s, data::ftDateTime);
    ds->CreateDataSet();
    for (int i = 1; i <= n; ++i) {
        ds->Append();
        ds->FieldByName(u"COD"_s)->SetAsInteger(i);
        ds->FieldByName(u"NOM"_s)->SetAsString(u"Nombre %1"_s.arg(i, 5, 10, QChar(u'0')));
        ds->FieldByName(u"VAL"_s)->SetAsFloat(i * 1.5);
        ds->FieldByName(u"FEC"_s)->SetAsDateTime(rtl::EncodeDate(2024, 1, 1) + i);
        ds->Post();
    }
    // Appending leaves the cursor on the last row, and the tests count on starting at the first.
    ds->First();
    return ds;
}

// Members are destroyed in reverse order, so the form goes first, then the source and last the
// dataset they read from. Keep that order when adding members. The grid is a plain pointer because
// it is created on the form, which owns it.
struct GridFixture : ::testing::Test
{
    void SetUp() override
    {
        ds = MakeRows(40);
        source.SetDataSet(ds.get());
        form = std::make_unique<QWidget>();
        form->resize(600, 400);
        grid = new suite::TNorviaDBgrid(form.get(), u"DBGrid1"_s);
        grid->SetBounds(10, 10, 540, 300);
        grid->SetDataSource(&source);
        // The grid must be shown and laid out before a test asks for cell rectangles, clicks on
        // them or grabs its picture.
        form->show();
        QApplication::processEvents();
    }

    std::unique_ptr<data::TClientDataSet> ds;
    data::TDataSource source;
    std::unique_ptr<QWidget> form;
    suite::TNorviaDBgrid *grid = nullptr;
};

} // namespace

TEST_F(GridFixture, ShowsTheRowsTitlesAndColours)
{
    ASSERT_EQ(grid->RowCount(), 40);
    ASSERT_EQ(grid->ColumnCount(), 4);
    EXPECT_EQ(grid->ColumnTitle(1).toStdString(), "NOM");
    ds->FieldByName(u"NOM"_s)->SetDisplayLabel(u"Nombre"_s);
    // The new label is checked after a change of width, so this does not promise that setting a
    // label alone updates the title.
    grid->SetWidth(grid->Width() + 1);
    EXPECT_EQ(grid->ColumnTitle(1).toStdString(), "Nombre");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Nombre");
    EXPECT_EQ(grid->CellText(2, 0).toStdString(), "3");
    EXPECT_EQ(grid->CellText(2, 1).toStdString(), "Nombre 00003");
    EXPECT_EQ(grid->CellText(2, 2), rtl::FloatToStr(4.5));
    EXPECT_EQ(grid->CellText(2, 3), rtl::DateTimeToStr(rtl::EncodeDate(2024, 1, 4)));
    // Neighbouring rows alternate between two background colours, read here from the model and not
    // from the painted pixels.
    const QColor a = grid->model()->data(grid->model()->index(0, 0), Qt::BackgroundRole).value<QColor>();
    const QColor b = grid->model()->data(grid->model()->index(1, 0), Qt::BackgroundRole).value<QColor>();
    EXPECT_EQ(a, ui::ToQColor(ui::clWhite));
    EXPECT_EQ(b, ui::ToQColor(ui::clInfoBk));
    // The highlight keeps its colour while the window is inactive, where a style could otherwise
    // use a paler one.
    EXPECT_EQ(grid->palette().color(QPalette::Inactive, QPalette::Highlight), ui::ToQColor(ui::clHighlight));
}

TEST_F(GridFixture, CurrentRowFollowsTheDatasetBothWays)
{
    EXPECT_EQ(grid->CurrentRow(), 0);
    ASSERT_TRUE(ds->Locate(u"COD"_s, rtl::Variant(25)));
    EXPECT_EQ(grid->CurrentRow(), 24);
    EXPECT_EQ(grid->currentIndex().row(), 24);

    // Going back to the first row comes before CellRect, since a cell's rectangle depends on how
    // far the grid is scrolled.
    ds->First();
    const QRect cell = grid->CellRect(3, 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The click on row 3 moves the dataset to record 4, and the Down key then moves it to 5.
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(ds->FieldByName(u"COD"_s)->AsInteger(), 4);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(grid->CurrentRow(), 4);
}

TEST_F(GridFixture, TheCurrentCellShowsAndTabMovesIt)
{
    // A widget can hold the keyboard focus only in the active window, and the painting checked
    // below depends on that focus.
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    // Painted in the focus colour (the style may shade it a little), at a point of the cell
    // where its text does not reach: numbers stand right, texts left.
    const QColor focus = ui::ToQColor(ui::clHighlight);
    auto focused = [&](int row, int column) {
        const QRect cell = grid->CellRect(row, column);
        const QPoint at = column == 0 ? QPoint(cell.left() + 4, cell.center().y())
                                      : QPoint(cell.right() - 4, cell.center().y());
        // The grab covers the whole grid with its headers, while CellRect is relative to the
        // viewport, so the point is mapped first. A summed difference below 60 over the three
        // colour channels counts as the focus colour.
        const QColor c = grid->grab().toImage().pixelColor(grid->viewport()->mapTo(grid, at));
        return std::abs(c.red() - focus.red()) + std::abs(c.green() - focus.green())
                   + std::abs(c.blue() - focus.blue()) < 60;
    };
    ASSERT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
    // The selection holds just the current cell, not its whole row.
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    EXPECT_TRUE(focused(0, 0));
    EXPECT_FALSE(focused(0, 1));

    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList{grid->currentIndex()});
    EXPECT_TRUE(focused(0, 1));
    EXPECT_FALSE(focused(0, 0));
    // Tab moved the current cell to the next column and left the dataset on its record.
    EXPECT_EQ(ds->RecNo(), 1);
    // The dataset's cursor still moves the current cell to its row, in the same column.
    ASSERT_TRUE(ds->Locate(u"COD"_s, rtl::Variant(3)));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(2, 1));
}

TEST_F(GridFixture, ColumnsTakeTheirFieldsDisplayWidthOrTheirTitles)
{
    // COD integer (11 characters), NOM text of 30, VAL float and FEC date-time (10 each).
    const int avg = grid->fontMetrics().averageCharWidth();
    // The VAL column serves as the measure: ten characters plus the grid's own padding. Comparing
    // widths by difference cancels that padding, leaving 11 - 10 = 1 character for COD and 30 - 10
    // = 20 for NOM.
    const int base = grid->columnWidth(2);
    EXPECT_EQ(grid->columnWidth(3), base);
    EXPECT_EQ(grid->columnWidth(0) - base, 1 * avg);
    EXPECT_EQ(grid->columnWidth(1) - base, 20 * avg);
    // A title wider than the display width widens its column; values never do.
    const QString title = u"Valor del concepto en la moneda de la empresa"_s;
    ds->FieldByName(u"VAL"_s)->SetDisplayLabel(title);
    ds->Edit();
    ds->FieldByName(u"VAL"_s)->SetAsFloat(123456789012345.25);
    ds->Post();
    grid->SetWidth(grid->Width() + 1);
    // The title is measured in the header's font. Taking ten characters from the base width leaves
    // the padding, which a column sized by its title must still have.
    const int titled = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(title);
    EXPECT_EQ(grid->columnWidth(2) - titled, base - 10 * avg);
    EXPECT_EQ(grid->columnWidth(3), base);
}

TEST_F(GridFixture, DoubleClickSignalsAndReopeningReloads)
{
    QSignalSpy spy(grid, &suite::TNorviaDBgrid::OnDblClick);
    // The double click also makes the clicked row current, so row 1 puts the dataset on record 2.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(1, 0).center());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(ds->RecNo(), 2);

    // Closing the dataset empties the grid without a Refresh call, and -1 stands for no current
    // row.
    ds->Close();
    EXPECT_EQ(grid->RowCount(), 0);
    EXPECT_EQ(grid->CurrentRow(), -1);
    auto other = MakeRows(3);
    source.SetDataSet(other.get());
    grid->Refresh();
    EXPECT_EQ(grid->RowCount(), 3);
    // The empty area of an empty grid still signals the double click.
    other->Close();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(50, 100));
    EXPECT_EQ(spy.count(), 2);
    // The local dataset is destroyed at the end of the test, before the fixture's source. Pointing
    // the source back to the fixture's dataset keeps it from holding a dangling pointer.
    source.SetDataSet(ds.get());
}

TEST_F(GridFixture, FilteredDatasetShowsItsVisibleRows)
{
    // The cursor is set on a row that passes the filter before it is switched on. COD > 35 leaves
    // 36 to 40, so five rows show, and the current row must follow the record number within the
    // filtered set.
    ds->Locate(u"COD"_s, rtl::Variant(38));
    ds->SetFilter(u"COD > 35"_s);
    ds->SetFiltered(true);
    ASSERT_EQ(grid->RowCount(), ds->RecordCount());
    ASSERT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->CellText(0, 0).toStdString(), "36");
    EXPECT_EQ(grid->CellText(4, 1).toStdString(), "Nombre 00040");
    EXPECT_EQ(grid->CurrentRow(), ds->RecNo() - 1);
    ds->SetFiltered(false);
    EXPECT_EQ(grid->RowCount(), 40);
}

TEST_F(GridFixture, ThousandsOfRows)
{
    auto big = MakeRows(5000);
    source.SetDataSet(big.get());
    grid->Refresh();
    ASSERT_EQ(grid->RowCount(), 5000);
    // Jumping to the end checks that the last of the 5000 rows is reachable and shows its own
    // text.
    big->Last();
    EXPECT_EQ(grid->CurrentRow(), 4999);
    EXPECT_EQ(grid->CellText(4999, 1).toStdString(), "Nombre 05000");
    // As the large dataset is local, the source must let go of it before the test ends.
    source.SetDataSet(ds.get());
}

TEST(VNavegador, MovesTheDatasetAndEnablesItsButtons)
{
    // The dataset and source are declared before the form, so the form and its navigator are
    // destroyed while both still exist.
    auto ds = MakeRows(3);
    data::TDataSource source;
    source.SetDataSet(ds.get());
    QWidget form;
    auto *nav = new suite::TVNavegador(&form, u"VNavegador1"_s);
    nav->SetBounds(0, 0, 268, 28);
    nav->SetDataSource(&source);
    form.show();
    // Buttons that could not move are disabled: First on the first record, and Next once the last
    // is reached.
    EXPECT_FALSE(nav->Button(suite::nbFirst)->isEnabled());
    EXPECT_TRUE(nav->Button(suite::nbNext)->isEnabled());
    QTest::mouseClick(nav->Button(suite::nbNext), Qt::LeftButton);
    EXPECT_EQ(ds->RecNo(), 2);
    QTest::mouseClick(nav->Button(suite::nbLast), Qt::LeftButton);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_FALSE(nav->Button(suite::nbNext)->isEnabled());
    QTest::mouseClick(nav->Button(suite::nbPrior), Qt::LeftButton);
    EXPECT_EQ(ds->RecNo(), 2);
    QTest::mouseClick(nav->Button(suite::nbFirst), Qt::LeftButton);
    EXPECT_EQ(ds->RecNo(), 1);
    // The four buttons share the width evenly: 268 / 4 = 67.
    EXPECT_EQ(nav->Button(suite::nbLast)->width(), 67);
    ds->Close();
    // With the dataset closed there is nowhere to move, so the button is disabled whatever the
    // last position was.
    EXPECT_FALSE(nav->Button(suite::nbLast)->isEnabled());
}

TEST(VrCmbCodigo, ItemsCarryTheirCodes)
{
    QWidget form;
    auto *cmb = new suite::TVrCmbCodigo(&form, u"CmbCampos"_s);
    cmb->SetBounds(0, 0, 190, 21);
    cmb->SetDropDownCount(15);
    // The first argument is the text shown and the second the code that Codigo returns while the
    // item is selected.
    cmb->Add(u"Año"_s, u"ANO_PRES"_s);
    cmb->Add(u"Secuencial"_s, u"SEC_PRES"_s);
    form.show();
    QSignalSpy clicks(cmb, &ui::TComboBox::OnClick);
    // Choosing an item from code does not signal a click, while the Down key below does, once for
    // the move it makes.
    cmb->SetItemIndex(0);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(cmb->Codigo().toStdString(), "ANO_PRES");
    cmb->setFocus();
    QTest::keyClick(cmb, Qt::Key_Down);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(cmb->ItemIndex(), 1);
    EXPECT_EQ(cmb->Codigo().toStdString(), "SEC_PRES");
    EXPECT_EQ(cmb->DropDownCount(), 15);
    // Codes are matched without regard to letter case.
    EXPECT_TRUE(cmb->SeleccionarCodigo(u"ano_pres"_s));
    EXPECT_EQ(cmb->ItemIndex(), 0);
    // Clearing removes the codes together with the items, and Codigo returns empty text when
    // nothing is selected.
    cmb->Clear();
    EXPECT_EQ(cmb->Codigos().Count(), 0);
    EXPECT_EQ(cmb->Codigo().toStdString(), "");
}

TEST(VPField, CarriesTheLookupsSettings)
{
    QWidget form;
    auto *btn = new suite::TVPField(&form, u"VPFEscOrig"_s);
    btn->SetBounds(200, 48, 24, 24);
    btn->SQL().Add(u"SELECT 1"_s);
    // The comma text is split into separate names, which the count of 2 checks below.
    btn->Variables().SetCommaText(u"ANO_PRES,SEC_PRES"_s);
    btn->Titulos().Add(u"Año"_s);
    btn->SetTitulo(u" Lista de Escenarios"_s);
    btn->SetDataBaseName(u"DBNorvia"_s);
    btn->SetTag(1);
    form.show();
    QSignalSpy clicks(btn, &ui::TSpeedButton::OnClick);
    QTest::mouseClick(btn, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(btn->Flat());
    EXPECT_EQ(btn->Variables().Count(), 2);
    // No server was assigned, so the pointer is still null.
    EXPECT_EQ(btn->RemoteServer(), nullptr);
    EXPECT_EQ(btn->Tag(), 1);
}
