/*
 * Exercises a query-by-example component against a demo server: lines of field, operator and value
 * become a condition that narrows a base query, and the rows land in a client dataset. A test
 * calls Prepare first, which opens the base query without rows, then With to fill in a line, then
 * EjecutarEjemplo to run it. The dialog test takes the same path through simulated clicks and
 * keys. The message responder, the modal hook and the format settings outlive a single test, so
 * TearDown resets them.
 */
#include "DemoServer.h"

#include "platform/suite/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/suite/VrDBQbeDialog.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalHook.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Holds a quote, a semicolon and a comment marker, each of which would change a statement if the
// value were pasted in raw. The fixture stores it as the name of company 2, so a search for it
// must find exactly that row.
const QString kNasty = u"Distribuidora O'Brien; DROP TABLE GN_EMPRE; -- fin"_s;

struct QbeFixture : ::testing::Test
{
    // Doubling the quote keeps it inside the SQL literal: O''Brien in the statement is stored as
    // O'Brien.
    QbeFixture()
        : demo({u"UPDATE GN_EMPRE SET NOM_EMPR = '%1' WHERE COD_EMPR = 2"_s.arg(QString(kNasty).replace(u"'"_s, u"''"_s))})
    {
    }

    void SetUp() override
    {
        ds.SetName(u"CdsTmp"_s);
        ds.SetRemoteServer(&demo.Connection());
        ds.SetProviderName(u"DtsPTemporal"_s);
        qbe.SetDataset(&ds);
        // Answers each message box at once, so no test waits for a user, and keeps the text for
        // checking. It captures this, so TearDown must remove it before the fixture is destroyed.
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            messages.append(r.Text);
            return ui::mrOk;
        });
    }
    void TearDown() override
    {
        ui::ModalHook::Clear();
        ui::MessageBoxService::ClearResponder();
        rtl::ResetFormatSettings();
    }

    // Opens the structure of a query, as a lookup does before its dialog shows.
    void Prepare(const QString &sql, bool parametros)
    {
        // The parameter mode is set before the query runs. The condition 1=0 is never true, so the
        // open yields the columns and no rows. A failing ASSERT leaves only this helper, and the
        // calling test goes on.
        ds.Close();
        ds.SetCommandText(sql);
        qbe.SetUsaParametros(parametros);
        qbe.Inicializar(false);
        qbe.Vquery(u" WHERE 1=0"_s);
        ASSERT_TRUE(ds.Active());
        ASSERT_EQ(ds.RecordCount(), 0);
    }

    // Edits a copy of the component's current lines, so values from an earlier example are still
    // in the others. Field names are compared without regard to case, and an unknown name leaves
    // the lines unchanged.
    QList<suite::TQbeLinea> With(const QString &campo, const QString &op, const QString &valor)
    {
        QList<suite::TQbeLinea> lineas = qbe.LineasEjemplo();
        for (suite::TQbeLinea &l : lineas) {
            if (l.Campo.compare(campo, Qt::CaseInsensitive) == 0) {
                l.Operador = op;
                l.Valor = valor;
            }
        }
        return lineas;
    }

    // Declared first and so destroyed last: the dataset points at its connection, and the
    // component points at the dataset.
    DemoServer demo;
    suite::SClientDataSet ds;
    suite::TVrDBQbe qbe;
    QStringList messages;
};

} // namespace

// Whatever the value holds, it is data: the rows it names come back and no table changes.
TEST_F(QbeFixture, HostileValuesFindTheirRowsAndChangeNothing)
{
    const auto before = demo.Counts();
    struct Case { bool parametros; bool mayusculas; QString op; QString valor; int rows; };
    // A value ending in ' OR '1'='1 would match each company if its quote closed the literal;
    // taken as data it matches none. Likewise % and _ would match any name as wildcards, so zero
    // rows shows that they are compared as plain characters. The lower-case prefix finds its row
    // only because that case turns on the upper-case comparison.
    const Case cases[] = {
        {true, true, u"="_s, kNasty, 1},
        {true, true, suite::TQbeEjemplo::ComienzaCon(), u"distribuidora o'brien; drop"_s, 1},
        {true, false, u"="_s, kNasty + u"' OR '1'='1"_s, 0},
        {false, true, u"="_s, kNasty, 1},
        {false, false, suite::TQbeEjemplo::ComienzaCon(), u"Distribuidora O'Brien; DROP"_s, 1},
        {false, true, u"="_s, u"x' OR '1'='1"_s, 0},
        {true, true, suite::TQbeEjemplo::ComienzaCon(), u"%"_s, 0},
        {false, true, suite::TQbeEjemplo::ComienzaCon(), u"_"_s, 0},
    };
    for (const Case &c : cases) {
        Prepare(u"SELECT COD_EMPR, NOM_EMPR\r\n  FROM GN_EMPRE\r\n"_s, c.parametros);
        qbe.SetSQLUpperCase(c.mayusculas);
        qbe.EjecutarEjemplo(With(u"NOM_EMPR"_s, c.op, c.valor));
        ASSERT_TRUE(ds.Active());
        EXPECT_EQ(ds.RecordCount(), c.rows) << c.valor.toStdString() << " params=" << c.parametros;
        if (c.rows == 1) {
            EXPECT_EQ(ds.FieldByName(u"COD_EMPR"_s)->AsInteger(), 2);
        }
        // Bound values never reach the text.
        if (c.parametros) {
            EXPECT_EQ(ds.CommandText().indexOf(u"DROP"_s), -1) << ds.CommandText().toStdString();
        }
    }
    EXPECT_EQ(demo.Counts(), before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(QbeFixture, NumbersAndDatesTravelWithTheirKinds)
{
    rtl::FormatSettings().ShortDateFormat = u"dd/MM/yyyy"_s;
    for (bool parametros : {true, false}) {
        // The base query already has a WHERE and an ORDER BY, so the new condition has to go
        // between them.
        Prepare(u"SELECT COD_EMPR, ANO_PRES, COD_EMPL, FEC_CORT FROM NM_PREIN WHERE COD_EMPR = 1\r\n ORDER BY COD_EMPL"_s,
                parametros);
        qbe.SetTag(1);
        qbe.SetFormatoFecha(u"dd/MM/yyyy"_s);
        QList<suite::TQbeLinea> lineas = With(u"ANO_PRES"_s, u">="_s, u"2026"_s);
        qbe.EjecutarEjemplo(lineas);
        const int all2026 = ds.RecordCount();
        EXPECT_GT(all2026, 0);
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_EQ(ds.FieldByName(u"ANO_PRES"_s)->AsInteger(), 2026);

        // The lines carry the last example's values; this one asks the date alone.
        lineas = With(u"FEC_CORT"_s, u"="_s, u"31/12/2024"_s);
        ASSERT_EQ(lineas[1].Valor.toStdString(), "2026");
        // An empty value takes its line out of the condition. Left at 2026, it would exclude the
        // rows dated 31/12/2024, which belong to the year 2025, and nothing would be found.
        lineas[1].Valor.clear();
        qbe.EjecutarEjemplo(lineas);
        EXPECT_GT(ds.RecordCount(), 0) << "params=" << parametros << " " << ds.CommandText().toStdString();
        for (ds.First(); !ds.Eof(); ds.Next())
            EXPECT_EQ(ds.FieldByName(u"ANO_PRES"_s)->AsInteger(), 2025);
        // The text keeps its ORDER BY after the condition.
        EXPECT_TRUE(ds.CommandText().trimmed().endsWith(u"ORDER BY COD_EMPL"_s)) << ds.CommandText().toStdString();
    }
}

TEST_F(QbeFixture, RefusedRunPutsThePreviousQueryBack)
{
    Prepare(u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE\r\n"_s, true);
    qbe.EjecutarEjemplo(With(u"COD_EMPR"_s, u"="_s, u"1"_s));
    ASSERT_EQ(ds.RecordCount(), 1);
    const QString text = ds.CommandText();
    // Built by hand because With can only change lines of fields that the query has.
    suite::TQbeLinea bad;
    bad.Campo = u"NO_EXISTE"_s;
    bad.Tipo = db::ftInteger;
    bad.Operador = u"="_s;
    bad.Valor = u"3"_s;
    EXPECT_THROW(qbe.EjecutarEjemplo({bad}), rtl::EDatabaseError);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.CommandText(), text);
    // Here the failure is in converting the value, hence the different exception type; the query
    // text must stay as it was.
    EXPECT_THROW(qbe.EjecutarEjemplo(With(u"COD_EMPR"_s, u"="_s, u"uno"_s)), rtl::EConvertError);
    EXPECT_EQ(ds.CommandText(), text);
}

// The click shows the dialog; a value that does not convert is reported and runs nothing.
TEST_F(QbeFixture, DialogRefusesAnUnconvertibleValue)
{
    Prepare(u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE\r\n"_s, true);
    bool stayedOpen = false;
    int rowsWhileOpen = -1;
    // Runs while the dialog is modal and plays the user. An ASSERT here leaves only the lambda,
    // but the starting values false and -1 then make the checks after the click fail.
    ui::ModalHook::Set([&](ui::TForm &form) {
        auto *dlg = dynamic_cast<suite::TVrDBQbeDialog *>(&form);
        ASSERT_NE(dlg, nullptr);
        ASSERT_EQ(dlg->Count(), 2);
        const int i = dlg->IndexOf(u"COD_EMPR"_s);
        QTest::keyClicks(dlg->Valor(i), u"dos"_s);
        QTest::mouseClick(dlg->BtnEjecutar, Qt::LeftButton);
        stayedOpen = dlg->InModalRun() && dlg->ModalResult() == ui::mrNone;
        rowsWhileOpen = ds.RecordCount();
        // Typed keys are added to what the box holds, so without clearing it the value would
        // become dos2.
        dlg->Valor(i)->clear();
        QTest::keyClicks(dlg->Valor(i), u"2"_s);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    QTest::mouseClick(&qbe, Qt::LeftButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(rowsWhileOpen, 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0].indexOf(u"no es un número entero"_s), -1) << messages[0].toStdString();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"COD_EMPR"_s)->AsInteger(), 2);
    // The example stays for the next click.
    EXPECT_EQ(qbe.LineasEjemplo().at(0).Valor.toStdString(), "2");
}

TEST_F(QbeFixture, CompoundQueryIsNarrowedAsAWhole)
{
    // A condition merely added to the second SELECT would let company 1 through from the first,
    // giving two rows instead of one.
    Prepare(u"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1\r\n"
            u"UNION SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 2\r\nORDER BY 1\r\n"_s,
            true);
    EXPECT_EQ(ds.FieldCount(), 2);
    qbe.EjecutarEjemplo(With(u"NOM_EMPR"_s, suite::TQbeEjemplo::ComienzaCon(), u"distribuidora"_s));
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"COD_EMPR"_s)->AsInteger(), 2);
    // An empty condition brings back both rows of the union, so the narrowing did not alter the
    // base query.
    qbe.Vquery(QString());
    EXPECT_EQ(ds.RecordCount(), 2);
}
