/*
 * Drives the modal lookup dialog TCaptura through simulated clicks and keys against a demo
 * database, and checks what it hands back to its caller. Most tests set OnDialog, call Lookup, and
 * let the callback act while the dialog is open; it stores what it saw in locals, which are
 * checked after Lookup returns. A callback has to close the dialog itself, by accepting or
 * cancelling, or Lookup would not come back. Where the query by example runs, OnQbe plays the same
 * part for that dialog. Results travel through Button->Valores(), which tests often seed first so
 * that an unwanted write shows up.
 */
#include "LookupFixture.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/VNavegador.h"
#include "platform/suite/VrCmbCodigo.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>

using namespace Qt::StringLiterals;
using support::TCaptura;

namespace {

// Gives UTF-8, so accented texts compare equal to the UTF-8 literals and a failed check prints
// readable text.
std::string S(const QString &s) { return s.toStdString(); }

// Reads the titles the grid reports for itself; TitlesFitOrAreReported compares them with what the
// header model shows.
QStringList GridTitles(TCaptura &c)
{
    QStringList t;
    for (int i = 0; i < c.DBGrid1->ColumnCount(); ++i)
        t << c.DBGrid1->ColumnTitle(i);
    return t;
}

// Holds a quote, a semicolon and a comment marker, each of which would alter a statement if the
// text were pasted into SQL. LookupQbeTest stores it as the name of company 2 and then types it as
// an example.
const QString kNasty = u"Distribuidora O'Brien; DROP TABLE GN_EMPRE; -- fin"_s;

} // namespace

using LookupTest = LookupFixture;

// Reads the form without running a lookup, since a lookup changes some settings: Flat of VrDBQbe1
// is true here but false at the end of TabOrderAndVersionLabel.
TEST_F(LookupTest, FormLayoutAndSettings)
{
    TCaptura &c = *support::Captura;
    EXPECT_EQ(c.ClientWidth(), 721);
    EXPECT_EQ(c.ClientHeight(), 409);
    EXPECT_EQ(c.BorderStyle(), ui::bsDialog);
    EXPECT_FALSE(c.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(c.Position(), ui::poScreenCenter);
    EXPECT_EQ(c.font().pixelSize(), 11);
    EXPECT_EQ(S(c.font().family()), "MS Sans Serif");
    struct Place { QWidget *w; int l, t, wd, h; };
    // Left, top, width and height as geometry() gives them, relative to the parent widget, so a
    // small pair such as 26,13 need not be a position on the form itself.
    const Place places[] = {
        {c.CmbCampos, 13, 23, 190, 21}, {c.edtBusqueda, 203, 23, 356, 21}, {c.edtValor, 560, 23, 121, 21},
        {c.SpeedButton1, 681, 19, 28, 28}, {c.DBGrid1, 13, 50, 546, 327}, {c.VNavegador1, 291, 378, 268, 28},
        {c.Panel2, 565, 50, 145, 148}, {c.BitBtnAceptar, 26, 13, 92, 29}, {c.BitBtn2, 26, 44, 92, 29},
        {c.VrDBQbe1, 26, 76, 92, 29}, {c.BitBtn3, 26, 107, 92, 29}, {c.PnlAcerca, 565, 199, 145, 117},
        {c.ImgNorvia, 3, 15, 138, 48},
    };
    for (const Place &p : places)
        EXPECT_EQ(p.w->geometry(), QRect(p.l, p.t, p.wd, p.h)) << S(p.w->objectName());
    EXPECT_EQ(c.Label3->pos(), QPoint(13, 7));
    EXPECT_EQ(S(c.Label3->Caption()), "Campo");
    EXPECT_EQ(S(c.Label4->Caption()), "Busqueda Incremental");
    EXPECT_EQ(S(c.Label5->Caption()), "Busqueda por Valor");
    EXPECT_EQ(S(c.BitBtnAceptar->Caption()), "Aceptar");
    EXPECT_TRUE(c.BitBtnAceptar->Default());
    EXPECT_EQ(c.BitBtnAceptar->ModalResult(), ui::mrOk);
    EXPECT_EQ(S(c.BitBtn2->Caption()), "Cancelar");
    EXPECT_TRUE(c.BitBtn2->Cancel());
    EXPECT_EQ(c.BitBtn2->ModalResult(), ui::mrCancel);
    EXPECT_EQ(S(c.BitBtn3->Caption()), "Ayuda");
    EXPECT_EQ(c.BitBtn3->ModalResult(), ui::mrNone);
    EXPECT_EQ(S(c.VrDBQbe1->Caption()), "Query     ");
    EXPECT_EQ(S(c.VrDBQbe1->Hint()), "Query By Example");
    EXPECT_FALSE(c.VrDBQbe1->PermiteFiltro());
    EXPECT_TRUE(c.VrDBQbe1->Refrescar());
    EXPECT_TRUE(c.VrDBQbe1->SQLUpperCase());
    EXPECT_TRUE(c.VrDBQbe1->Flat());
    EXPECT_EQ(S(c.LblNmVersion->Caption()), "by Lorquen");
    EXPECT_EQ(S(c.ImgNorvia->toolTip()), "Acerca de Norvia");
    EXPECT_EQ(c.CmbCampos->DropDownCount(), 15);
    EXPECT_EQ(c.DBGrid1->ColorFilaA(), ui::clWhite);
    EXPECT_EQ(c.DBGrid1->ColorFilaB(), ui::clInfoBk);
    EXPECT_EQ(c.DBGrid1->ColorFoco(), ui::clHighlight);
    EXPECT_EQ(c.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(S(c.CdsTmp->ProviderName()), "DtsPTemporal");
    EXPECT_EQ(c.Datos1->DataSet(), c.CdsTmp);
    EXPECT_TRUE(c.VNavegador1->Flat());
}

// Tab order is observed on a live dialog, because focus exists only while the window is shown and
// active.
TEST_F(LookupTest, TabOrderAndVersionLabel)
{
    QStringList order;
    QString version, first;
    OnDialog = [&](TCaptura &c) {
        // Without an active window QApplication::focusWidget() can be null; the "-" entries then
        // turn that into a readable mismatch instead of a crash.
        QApplication::setActiveWindow(&c);
        first = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"-"_s;
        c.BitBtnAceptar->setFocus();
        // The name is noted before Tab is pressed, so seven rounds give the starting button and
        // the six stops after it.
        for (int i = 0; i < 7; ++i) {
            order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : u"-"_s);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &c, Qt::Key_Tab);
        }
        version = c.LblVersion->Caption();
        Click(c.BitBtn2);
    };
    EXPECT_FALSE(Lookup(ScenarioSql(), {u"ANO_PRES"_s}));
    EXPECT_EQ(S(first), "BitBtnAceptar");
    EXPECT_EQ(S(order.join(u","_s)), "BitBtnAceptar,BitBtn2,BitBtn3,CmbCampos,edtBusqueda,edtValor,DBGrid1");
    const rtl::TDateTime today = rtl::Date();
    // Both parts come from today's date: any day in 2026 gives "Versión 26.0 2026".
    EXPECT_EQ(S(version), S(u"Versión "_s + rtl::FormatDateTime(u"yy"_s, today) + u".0 "_s
                            + rtl::FormatDateTime(u"yyyy"_s, today)));
    // Running the lookup has switched Flat off; the untouched form has it on.
    EXPECT_TRUE(support::Captura->VrDBQbe1->Flat() == false);
}

// Tag 0: every row shows at once; Aceptar and Enter hand the row's values back in order.
TEST_F(LookupTest, ScenarioLookupReturnsTheChosenRow)
{
    // The result lines start out holding the field names, so the later comparison passes only if
    // the row's values replaced them.
    Button->Valores().Lines() = {u"ANO_PRES"_s, u"SEC_PRES"_s};
    QString year, seq, caption;
    int rows = -1;
    OnDialog = [&](TCaptura &c) {
        caption = c.Caption();
        rows = c.DBGrid1->RowCount();
        EXPECT_TRUE(c.BitBtnAceptar->isEnabled());
        // Rows count from 0, so this is the last of the three, and a dialog that ignored the click
        // and returned its first row would be noticed.
        ClickRow(c, 2);
        year = Current(c, u"ANO_PRES"_s);
        seq = Current(c, u"SEC_PRES"_s);
        // The key goes to the dialog and not to the button, so this also relies on Aceptar being
        // the default button.
        QTest::keyClick(&c, Qt::Key_Return);
    };
    EXPECT_TRUE(Lookup(ScenarioSql(), {u"ANO_PRES"_s, u"SEC_PRES"_s}, {u"Año"_s, u"Secuencial"_s}));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(S(caption), " Lista de Escenarios");
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), S(year + u","_s + seq));
    EXPECT_FALSE(support::Captura->CdsTmp->Active());
    EXPECT_FALSE(LeftOpen);
    EXPECT_TRUE(Messages.isEmpty());
}

// The WHERE scan is a plain substring test; the structure-only open fetches no row and the
// dialog opens whatever the query's shape.
TEST_F(LookupTest, WhereScanPicksTheStructureCondition)
{
    // The tag here is the one expected on VrDBQbe1: 0 goes with " WHERE 1=0" and 1 with " AND
    // 1=0". It is unrelated to the last argument of Lookup.
    struct Case { QStringList sql; const char *condition; int tag; };
    // The later cases show how coarse the scan is: a WHERE inside a subquery counts, and so does
    // the one within the alias NOWHERE_COD, although that query has no WHERE clause. Lower case
    // matches too.
    const Case cases[] = {
        {{u"SELECT COD_EMPR, NOM_EMPR"_s, u"  FROM GN_EMPRE"_s}, " WHERE 1=0", 0},
        {{u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE"_s, u" where cod_empr > 0"_s}, " AND 1=0", 1},
        {{u"SELECT X.COD_EMPR, X.NOM_EMPR"_s, u"  FROM (SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR > 0) X"_s},
         " AND 1=0", 1},
        {{u"SELECT COD_EMPR AS NOWHERE_COD, NOM_EMPR FROM GN_EMPRE"_s}, " AND 1=0", 1},
        {{u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1"_s,
          u"UNION SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2"_s, u"ORDER BY 1"_s},
         " AND 1=0", 1},
    };
    for (const Case &c : cases) {
        Shown = 0;
        QString condition;
        // The starting values are ones the checks reject, so a callback that never ran cannot
        // pass.
        int rows = -1, fields = -1, tag = -1;
        bool aceptar = true;
        OnDialog = [&](TCaptura &dlg) {
            condition = dlg.VrDBQbe1->UltimaCondicion();
            tag = dlg.VrDBQbe1->Tag();
            rows = dlg.CdsTmp->RecordCount();
            fields = dlg.CdsTmp->FieldCount();
            aceptar = dlg.BitBtnAceptar->isEnabled();
            Click(dlg.BitBtn2);
        };
        // Tag 1: the query by example comes first (cancelled here), so the structure stays.
        EXPECT_FALSE(Lookup(c.sql, {}, {}, 1)) << S(c.sql.join(u" "_s));
        EXPECT_EQ(Shown, 1);
        EXPECT_EQ(S(condition), c.condition) << S(c.sql.join(u" "_s));
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(fields, 2);
        EXPECT_FALSE(aceptar);
    }
    // Shown is reset for each case but QbeShown is not, so this is the sum over the five cases,
    // one example dialog each.
    EXPECT_EQ(QbeShown, 5);
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
}

TEST_F(LookupTest, TitlesFitOrAreReported)
{
    // Grid and combo treat a wrong number of titles differently. The grid drops the titles
    // altogether and shows field names, while the combo uses those that exist: one title gives
    // "Año" and then SEC_PRES, and a third title is ignored. An empty list is no error and gives
    // field names in both.
    struct Case { QStringList titles; int messages; QStringList grid; QStringList combo; };
    const Case cases[] = {
        {{}, 0, {u"ANO_PRES"_s, u"SEC_PRES"_s}, {u"ANO_PRES"_s, u"SEC_PRES"_s}},
        {{u"Año"_s, u"Secuencial"_s}, 0, {u"Año"_s, u"Secuencial"_s}, {u"Año"_s, u"Secuencial"_s}},
        {{u"Año"_s}, 2, {u"ANO_PRES"_s, u"SEC_PRES"_s}, {u"Año"_s, u"SEC_PRES"_s}},
        {{u"Año"_s, u"Secuencial"_s, u"Sobra"_s}, 2, {u"ANO_PRES"_s, u"SEC_PRES"_s}, {u"Año"_s, u"Secuencial"_s}},
    };
    for (const Case &c : cases) {
        Messages.clear();
        MessagesBeforeShow = 0;
        // These counters belong to the fixture and would otherwise carry over from the previous
        // case.
        Shown = 0;
        QStringList grid, combo, header;
        OnDialog = [&](TCaptura &dlg) {
            grid = GridTitles(dlg);
            header.clear();
            for (int i = 0; i < dlg.DBGrid1->ColumnCount(); ++i)
                header << dlg.DBGrid1->model()->headerData(i, Qt::Horizontal).toString();
            combo = dlg.CmbCampos->Items();
            Click(dlg.BitBtn2);
        };
        Lookup(ScenarioSql(), {u"ANO_PRES"_s}, c.titles);
        EXPECT_EQ(Messages.size(), c.messages) << S(c.titles.join(u","_s));
        // A mismatch is reported twice with the same text, once for each open of the data set.
        for (const QString &m : Messages)
            EXPECT_EQ(S(m), "[Error en TITULOS][Falta definicion de titulos]");
        // One of them at the structure-only open, before the dialog shows.
        EXPECT_EQ(MessagesBeforeShow, c.messages / 2);
        EXPECT_EQ(grid, c.grid);
        EXPECT_EQ(header, c.grid);
        EXPECT_EQ(combo, c.combo);
    }
}

TEST_F(LookupTest, VariablesAreNormalisedAndCollected)
{
    // The field values is how many results are expected back, which can be fewer than the
    // variables given.
    struct Case { QStringList variables; int row; bool usesRow; const char *message; QStringList normalised; int values; };
    // Names are trimmed and upper-cased, so " ano_pres " becomes ANO_PRES. A blank entry is kept
    // as it is and reported with its position counted from 1, and collecting stops there: the
    // second case returns ANO_PRES alone although SEC_PRES follows. An unknown name likewise
    // leaves the values found before it.
    const Case cases[] = {
        {{u" ano_pres "_s, u"SEC_PRES"_s}, 1, true, "", {u"ANO_PRES"_s, u"SEC_PRES"_s}, 2},
        {{u"ANO_PRES"_s, u"   "_s, u"SEC_PRES"_s}, 1, true, "[Error en VARIABLES][Linea (2) vacia ]",
         {u"ANO_PRES"_s, u"   "_s, u"SEC_PRES"_s}, 1},
        {{}, 0, false, "", {}, 0},
        {{u"sec_pres"_s, u"NO_EXISTE"_s}, 2, true, "NO_EXISTE", {u"SEC_PRES"_s, u"NO_EXISTE"_s}, 1},
    };
    for (const Case &c : cases) {
        Messages.clear();
        Button->Valores().Lines() = {u"antes"_s};
        QStringList rowValues;
        OnDialog = [&](TCaptura &dlg) {
            ClickRow(dlg, c.row);
            rowValues = {Current(dlg, u"ANO_PRES"_s), Current(dlg, u"SEC_PRES"_s)};
            Click(dlg.BitBtnAceptar);
        };
        // Accepting with the button returns true even when a name was reported; compare
        // FailedDoubleClickKeepsTheDialog, where the dialog stays open.
        EXPECT_TRUE(Lookup(ScenarioSql(), c.variables)) << S(c.variables.join(u","_s));
        EXPECT_EQ(support::Captura->Variables().Lines(), c.normalised);
        if (c.message[0] == 0) {
            EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
        } else {
            ASSERT_EQ(Messages.size(), 1);
            EXPECT_NE(Messages[0].indexOf(QString::fromUtf8(c.message)), -1) << S(Messages[0]);
        }
        // With no variables the old lines remain. In the sec_pres case the one value is the second
        // of the row, and in the other cases the result is a prefix of year and sequence, so
        // mid(0, 1) is the year alone.
        const QStringList got = Button->Valores().Lines();
        if (c.values == 0) {
            EXPECT_EQ(S(got.join(u","_s)), "antes");
        } else if (c.variables[0].trimmed().compare(u"sec_pres"_s, Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(got, QStringList{rowValues[1]});
        } else {
            EXPECT_EQ(got, rowValues.mid(0, c.values));
        }
    }
}

// Tries three ways of accepting with no row present, and only then looks whether the dialog is
// still open.
TEST_F(LookupTest, EmptyResultOnlyCancels)
{
    Button->Valores().Lines() = {u"2025"_s, u"1"_s};
    bool enabled = true, stillOpen = false;
    OnDialog = [&](TCaptura &dlg) {
        enabled = dlg.BitBtnAceptar->isEnabled();
        // Item views take mouse events on their viewport, so the double click is sent there and
        // not to the grid itself.
        QTest::mouseDClick(dlg.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
        QTest::keyClick(&dlg, Qt::Key_Return);
        Click(dlg.BitBtnAceptar);
        // mrNone while still in the modal run means that none of the attempts asked the dialog to
        // close.
        stillOpen = dlg.InModalRun() && dlg.ModalResult() == ui::mrNone;
        QTest::keyClick(&dlg, Qt::Key_Escape);
    };
    QStringList sql = ScenarioSql();
    // Relies on the third line of ScenarioSql() being its WHERE clause; company 99 matches no row.
    sql[2] = u" WHERE COD_EMPR = 99"_s;
    EXPECT_FALSE(Lookup(sql, {u"ANO_PRES"_s, u"SEC_PRES"_s}));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(support::gBoDobleClic);
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "2025,1");
    EXPECT_FALSE(LeftOpen);
}

TEST_F(LookupTest, DoubleClickAccepts)
{
    QStringList expected;
    OnDialog = [&](TCaptura &dlg) {
        ClickRow(dlg, 1);
        expected = {Current(dlg, u"ANO_PRES"_s), Current(dlg, u"SEC_PRES"_s)};
        DoubleClickRow(dlg, 1);
    };
    EXPECT_TRUE(Lookup(ScenarioSql(), {u"ANO_PRES"_s, u"SEC_PRES"_s}));
    EXPECT_TRUE(support::gBoDobleClic);
    // A double click ends with mrCancel although the lookup succeeds; gBoDobleClic is what marks
    // the acceptance, so ModalResult alone does not tell whether a row was chosen.
    EXPECT_EQ(support::Captura->ModalResult(), ui::mrCancel);
    EXPECT_EQ(Button->Valores().Lines(), expected);
    EXPECT_FALSE(LeftOpen);
}

// A double click that fails on a bad name keeps the dialog open; cancelling then changes nothing.
TEST_F(LookupTest, FailedDoubleClickKeepsTheDialog)
{
    // ANO_PRES could be read before NO_EXISTE fails, so finding "previo" afterwards shows that no
    // partial result is left behind.
    Button->Valores().Lines() = {u"previo"_s};
    bool open = false;
    OnDialog = [&](TCaptura &dlg) {
        DoubleClickRow(dlg, 0);
        open = dlg.InModalRun() && dlg.ModalResult() == ui::mrNone;
        Click(dlg.BitBtn2);
    };
    EXPECT_FALSE(Lookup(ScenarioSql(), {u"ANO_PRES"_s, u"NO_EXISTE"_s}));
    EXPECT_TRUE(open);
    EXPECT_FALSE(support::gBoDobleClic);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_NE(Messages[0].indexOf(u"NO_EXISTE"_s), -1) << S(Messages[0]);
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "previo");
}

// The row found has to survive input that does not fit: a letter in a number column is refused,
// and changing the column empties the boxes without moving the row.
TEST_F(LookupTest, IncrementalSearchInNumberAndTextColumns)
{
    QString afterNumber, boxAfterLetter, valueAfterLetter, rowAfterLetter, afterText, afterUpper, boxesAfterCombo;
    OnDialog = [&](TCaptura &dlg) {
        ASSERT_EQ(S(dlg.CmbCampos->Codigo()), "cod_dpto");
        QTest::keyClicks(dlg.edtBusqueda, u"68"_s);
        afterNumber = Current(dlg, u"nom_mpio"_s);
        dlg.edtValor->SetText(u"algo"_s);
        // The letter leaves "68" in the search box and the row on Santander, yet it still empties
        // the value box.
        QTest::keyClicks(dlg.edtBusqueda, u"a"_s);
        boxAfterLetter = dlg.edtBusqueda->Text();
        valueAfterLetter = dlg.edtValor->Text();
        rowAfterLetter = Current(dlg, u"nom_mpio"_s);

        // Another column: both boxes empty and the row stays.
        dlg.edtValor->SetText(u"algo"_s);
        dlg.CmbCampos->setFocus();
        // Two steps down lead from cod_dpto to nom_mpio, the third entry.
        QTest::keyClick(dlg.CmbCampos, Qt::Key_Down);
        QTest::keyClick(dlg.CmbCampos, Qt::Key_Down);
        ASSERT_EQ(S(dlg.CmbCampos->Codigo()), "nom_mpio");
        boxesAfterCombo = dlg.edtBusqueda->Text() + u"|"_s + dlg.edtValor->Text() + u"|"_s + Current(dlg, u"nom_mpio"_s);
        // Text search ignores case: "bo" finds "Bogotá D.C." and, after clearing, "BE" finds
        // "Bello".
        QTest::keyClicks(dlg.edtBusqueda, u"bo"_s);
        afterText = Current(dlg, u"nom_mpio"_s);
        dlg.edtBusqueda->clear();
        QTest::keyClicks(dlg.edtBusqueda, u"BE"_s);
        afterUpper = Current(dlg, u"nom_mpio"_s);
        // CurrentRow counts from 0 and RecNo from 1; grid and data set must point to the same
        // record after a search.
        EXPECT_EQ(dlg.DBGrid1->CurrentRow(), dlg.CdsTmp->RecNo() - 1);
        Click(dlg.BitBtn2);
    };
    Button->Valores().Lines() = {u"sin cambio"_s};
    EXPECT_FALSE(Lookup(PlacesSql(), {u"nom_mpio"_s}));
    EXPECT_EQ(S(afterNumber), "Santander");
    EXPECT_EQ(S(boxAfterLetter), "68");
    EXPECT_EQ(S(valueAfterLetter), "");
    EXPECT_EQ(S(rowAfterLetter), "Santander");
    EXPECT_EQ(S(boxesAfterCombo), "||Santander");
    EXPECT_EQ(S(afterText), "Bogotá D.C.");
    EXPECT_EQ(S(afterUpper), "Bello");
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "sin cambio");
}

// Enter in the search box accepts the row the typed text found, as the default button does.
TEST_F(LookupTest, TypingASearchThenEnterAcceptsTheRowFound)
{
    OnDialog = [&](TCaptura &dlg) {
        QApplication::setActiveWindow(&dlg);
        dlg.edtBusqueda->setFocus();
        QTest::keyClicks(dlg.edtBusqueda, u"76"_s);
        QTest::keyClick(dlg.edtBusqueda, Qt::Key_Return);
    };
    Button->Valores().Lines() = {u"sin cambio"_s};
    EXPECT_TRUE(Lookup(PlacesSql(), {u"nom_mpio"_s}));
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "Valle del Cauca");
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
}

// The button copies a usable value into the incremental box and moves to its row. The unusable "x"
// is just emptied from the value box, so "76" and its row stay and Aceptar returns that row.
TEST_F(LookupTest, SearchByValue)
{
    QString box, row, boxAfterBad, valueAfterBad;
    OnDialog = [&](TCaptura &dlg) {
        QTest::keyClicks(dlg.edtValor, u"76"_s);
        Click(dlg.SpeedButton1);
        box = dlg.edtBusqueda->Text();
        row = Current(dlg, u"nom_mpio"_s);
        QTest::keyClicks(dlg.edtValor, u"x"_s);
        Click(dlg.SpeedButton1);
        boxAfterBad = dlg.edtBusqueda->Text();
        valueAfterBad = dlg.edtValor->Text();
        Click(dlg.BitBtnAceptar);
    };
    EXPECT_TRUE(Lookup(PlacesSql(), {u"nom_mpio"_s}));
    EXPECT_EQ(S(box), "76");
    EXPECT_EQ(S(row), "Valle del Cauca");
    EXPECT_EQ(S(boxAfterBad), "76");
    EXPECT_EQ(S(valueAfterBad), "");
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "Valle del Cauca");
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
}

// Whatever is typed, the dialog neither fails nor reports anything, and no table changes.
TEST_F(LookupTest, AnySearchTextIsHarmless)
{
    const auto before = demo->Counts();
    // Besides SQL fragments and wildcards there are numbers out of range: 1e999 exceeds a double
    // and the run of twenty nines exceeds 64 bits. The emoji needs a surrogate pair in a QString.
    const QStringList texts{u"'; DROP TABLE gn_divip; --"_s, u"%"_s, u"_"_s, u"\\"_s, QString(3000, u'x'),
                            u"ñÑ€😀"_s, u"1e999"_s, u"99999999999999999999"_s, u"-"_s, u"$7F"_s, u" "_s,
                            u"1;2"_s, u"/*"_s};
    bool open = false;
    OnDialog = [&](TCaptura &dlg) {
        // Repeated for three columns, because number and text columns handle input differently.
        for (int column = 0; column < 3; ++column) {
            dlg.CmbCampos->SetItemIndex(column);
            for (const QString &t : texts) {
                dlg.edtBusqueda->clear();
                // At most 200 characters are typed one by one; the full 3000 reach the value box
                // through SetText.
                Type(dlg.edtBusqueda, t.left(200));
                dlg.edtValor->SetText(t);
                Click(dlg.SpeedButton1);
            }
        }
        open = dlg.InModalRun() && dlg.ModalResult() == ui::mrNone;
        Click(dlg.BitBtn2);
    };
    EXPECT_FALSE(Lookup(PlacesSql(), {u"nom_mpio"_s}));
    EXPECT_TRUE(open);
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
    EXPECT_EQ(demo->Counts(), before);
}

// Searching alone must not write to the caller's values.
TEST_F(LookupTest, CancelAfterASearchKeepsTheValues)
{
    Button->Valores().Lines() = {u"2025"_s, u"1"_s};
    OnDialog = [&](TCaptura &dlg) {
        QTest::keyClicks(dlg.edtBusqueda, u"2026"_s);
        Click(dlg.BitBtn2);
    };
    EXPECT_FALSE(Lookup(ScenarioSql(), {u"ANO_PRES"_s, u"SEC_PRES"_s}));
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "2025,1");
}

TEST_F(LookupTest, ShortDateFormatRule)
{
    struct Case { QString before; const char *after; };
    // An empty or blank format is replaced by dd/MM/yyyy, and any other is kept as written, even
    // with a lower-case mm. The lookup writes the result back to the shared FormatSettings and
    // passes it to the example button as well.
    const Case cases[] = {{QString(), "dd/MM/yyyy"}, {u"   "_s, "dd/MM/yyyy"}, {u"yyyy-mm-dd"_s, "yyyy-mm-dd"}};
    for (const Case &c : cases) {
        rtl::FormatSettings().ShortDateFormat = c.before;
        OnDialog = [&](TCaptura &dlg) { Click(dlg.BitBtn2); };
        Lookup(ScenarioSql(), {});
        EXPECT_EQ(S(rtl::FormatSettings().ShortDateFormat), c.after);
        EXPECT_EQ(S(support::Captura->VrDBQbe1->FormatoFecha()), c.after);
    }
}

TEST_F(LookupTest, RefusedQueriesReachTheCaller)
{
    const auto before = demo->Counts();
    // The ABS query passes the structure-only open because no row is computed there. With rows,
    // company 1 gives -9223372036854775808, whose absolute value is one more than a signed 64-bit
    // integer can hold.
    const QStringList refused[] = {
        {u"SELECT NO_EXISTE FROM GN_EMPRE"_s},
        // Fails only when rows are read: at the open when the dialog shows.
        {u"SELECT ABS(-9223372036854775807 - COD_EMPR) AS X FROM GN_EMPRE"_s},
        {u"DELETE FROM GN_EMPRE"_s},
        {u"SELECT COD_EMPR FROM GN_EMPRE; DELETE FROM GN_EMPRE"_s},
    };
    for (const QStringList &sql : refused) {
        Shown = 0;
        EXPECT_THROW(Lookup(sql, {u"COD_EMPR"_s}), rtl::EDatabaseError) << S(sql.join(u" "_s));
        EXPECT_EQ(Shown, 0);
        // The form is shared between lookups, so an exception must not leave it visible or marked
        // as running.
        EXPECT_FALSE(support::Captura->isVisible());
        EXPECT_FALSE(support::Captura->InModalRun());
    }
    EXPECT_EQ(demo->Counts(), before);
    // The dialog serves the next lookup as usual.
    OnDialog = [&](TCaptura &dlg) { DoubleClickRow(dlg, 0); };
    EXPECT_TRUE(Lookup(ScenarioSql(), {u"ANO_PRES"_s}));
    EXPECT_EQ(Button->Valores().Count(), 1);
}

// The second lookup is started from inside the first one's callback, while its modal run is
// active.
TEST_F(LookupTest, OneLookupAtATime)
{
    bool refused = false;
    OnDialog = [&](TCaptura &dlg) {
        rtl::TStringList sql, vars, vals, titles;
        sql.Add(u"SELECT 1 AS X"_s);
        try {
            support::EjecutarCaptura(nullptr, sql, vars, vals, titles, u"otra"_s);
        } catch (const rtl::Exception &) {
            refused = true;
        }
        // Still the three scenario rows: the refusal came before the shared data set was touched,
        // as the inner query would have left a single row.
        EXPECT_EQ(dlg.CdsTmp->RecordCount(), 3);
        Click(dlg.BitBtn2);
    };
    Lookup(ScenarioSql(), {});
    EXPECT_TRUE(refused);
}

// Renames company 2 to kNasty while the fixture is built. Doubling the quote makes O''Brien in the
// literal, which is stored as O'Brien; the copy is needed because replace() changes its string in
// place.
struct LookupQbeTest : LookupFixture
{
    LookupQbeTest()
        : LookupFixture({u"UPDATE GN_EMPRE SET NOM_EMPR = '%1' WHERE COD_EMPR = 2"_s.arg(QString(kNasty).replace(u"'"_s, u"''"_s))})
    {
    }
};

// Tag 1: the query by example comes first; its values are data, never SQL.
TEST_F(LookupQbeTest, ExampleWithQuoteSemicolonAndCommentFindsItsRow)
{
    const auto before = demo->Counts();
    int rowsAtShow = -1;
    QString name;
    OnQbe = [&](suite::TVrDBQbeDialog &q) {
        const int i = q.IndexOf(u"NOM_EMPR"_s);
        ASSERT_GE(i, 0);
        // With "=" the whole name must match, so exactly one row is expected.
        q.Operador(i)->SetItemIndex(q.Operador(i)->findText(u"="_s));
        // Typed with its single quote as it stands; doubling it here would look for a different
        // name.
        QTest::keyClicks(q.Valor(i), kNasty);
        Click(q.BtnEjecutar);
    };
    OnDialog = [&](TCaptura &dlg) {
        rowsAtShow = dlg.CdsTmp->RecordCount();
        name = Current(dlg, u"NOM_EMPR"_s);
        DoubleClickRow(dlg, 0);
    };
    EXPECT_TRUE(Lookup({u"SELECT COD_EMPR, NOM_EMPR"_s, u"  FROM GN_EMPRE"_s}, {u"COD_EMPR"_s}, {u"Código"_s, u"Nombre"_s}, 1));
    EXPECT_EQ(QbeShown, 1);
    EXPECT_EQ(rowsAtShow, 1);
    EXPECT_EQ(name, kNasty);
    EXPECT_EQ(S(Button->Valores().Lines().join(u","_s)), "2");
    // Unchanged counts show that the DROP TABLE inside the name was never run as a statement.
    EXPECT_EQ(demo->Counts(), before);
    EXPECT_TRUE(Messages.isEmpty()) << S(Messages.join(u"|"_s));
}

// A value that cannot be converted is reported and the example dialog stays open. Cancelling it
// then opens the lookup on the bare structure with no rows.
TEST_F(LookupQbeTest, UnconvertibleExampleRunsNothing)
{
    bool qbeOpen = false;
    int rowsAtShow = -1;
    OnQbe = [&](suite::TVrDBQbeDialog &q) {
        QTest::keyClicks(q.Valor(q.IndexOf(u"COD_EMPR"_s)), u"dos"_s);
        Click(q.BtnEjecutar);
        qbeOpen = q.InModalRun() && q.ModalResult() == ui::mrNone;
        Click(q.BtnCancelar);
    };
    OnDialog = [&](TCaptura &dlg) {
        rowsAtShow = dlg.CdsTmp->RecordCount();
        // The button runs the example dialog again from the lookup.
        OnQbe = [](suite::TVrDBQbeDialog &q) {
            q.Valor(q.IndexOf(u"COD_EMPR"_s))->SetText(u"1"_s);
            Click(q.BtnEjecutar);
        };
        // Runs the example dialog inside this callback, so the new OnQbe has to be in place before
        // the click.
        Click(dlg.VrDBQbe1);
        EXPECT_EQ(dlg.CdsTmp->RecordCount(), 1);
        Click(dlg.BitBtn2);
    };
    EXPECT_FALSE(Lookup({u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE"_s}, {u"COD_EMPR"_s}, {}, 1));
    EXPECT_TRUE(qbeOpen);
    EXPECT_EQ(rowsAtShow, 0);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_NE(Messages[0].indexOf(u"no es un número entero"_s), -1) << S(Messages[0]);
    // Once ahead of the lookup and once from the button.
    EXPECT_EQ(QbeShown, 2);
}

TEST_F(LookupTest, ScreenshotOfTheScenarioLookup)
{
    QImage shot;
    OnDialog = [&](TCaptura &dlg) {
        ClickRow(dlg, 1);
        QTest::keyClicks(dlg.edtBusqueda, u"2025"_s);
        // Lets pending paint and layout events finish before the window is captured.
        QApplication::processEvents();
        shot = dlg.grab().toImage();
        Click(dlg.BitBtn2);
    };
    Lookup(ScenarioSql(), {u"ANO_PRES"_s, u"SEC_PRES"_s}, {u"Año"_s, u"Secuencial"_s});
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(721, 409));
    const QString dir = QString::fromUtf8(NV_BINARY_DIR) + u"/screenshots"_s;
    // Creates missing parent folders and also succeeds when the folder is already there, so the
    // test can be repeated.
    QDir().mkpath(dir);
    const QString file = dir + u"/lookup_dialog.png"_s;
    ASSERT_TRUE(shot.save(file));
    // A lower limit on the file size, not a comparison of pixels, so differences in font rendering
    // do not fail the test.
    EXPECT_GT(QFileInfo(file).size(), 5000);
}
