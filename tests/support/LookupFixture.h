#pragma once

#include "tests/platform/suite/DemoServer.h"

#include "platform/suite/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/suite/VrDBQbeDialog.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalHook.h"
#include "support/DLLUFORM.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

// One lookup dialog per test over a fresh demo database, its modal runs answered by scripts:
// OnDialog drives the lookup dialog, OnQbe the query-by-example dialog. A script that leaves
// its dialog running gets it cancelled (and LeftOpen set), so no test can hang.
class LookupFixture : public ::testing::Test
{
protected:
    // The strings in setup go to the DemoServer that SetUp creates, so a derived fixture can alter
    // the data before its tests run.
    explicit LookupFixture(const QStringList &setup = {}) : m_setup(setup) {}

    // The server must exist before the button takes the address of its connection, and the
    // responder and hook must be in place before a lookup can open a window.
    void SetUp() override
    {
        demo = std::make_unique<DemoServer>(m_setup);
        support::Captura = new support::TCaptura(nullptr);
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            Messages.append(r.Text);
            // The structure-only open runs with its "1=0" condition; the open at show without.
            if (support::Captura && support::Captura->VrDBQbe1->UltimaCondicion().contains(QStringLiteral("1=0")))
                ++MessagesBeforeShow;
            return ui::mrOk;
        });
        ui::ModalHook::Set([this](ui::TForm &form) { Dispatch(form); });
        Button = std::make_unique<suite::TVPField>(nullptr, QStringLiteral("VPFEscOrig"));
        Button->SetDataBaseName(QStringLiteral("DBNorvia"));
        Button->SetRemoteServer(&demo->Connection());
    }

    // The hook and responder capture this, so they are cleared first. The button goes before demo
    // because it was given the address of demo's connection. Format settings are process-wide and
    // would otherwise carry over into the next test.
    void TearDown() override
    {
        ui::ModalHook::Clear();
        ui::MessageBoxService::ClearResponder();
        Button.reset();
        delete support::Captura;
        demo.reset();
        rtl::ResetFormatSettings();
    }

    // Runs a lookup on the button.
    bool Lookup(const QStringList &sql, const QStringList &variables, const QStringList &titulos = {}, int tag = 0)
    {
        // Valores is left alone here: a test sets it beforehand and compares it afterwards to see
        // what the lookup wrote.
        Button->SQL().Lines() = sql;
        Button->Variables().Lines() = variables;
        Button->Titulos().Lines() = titulos;
        Button->SetTitulo(QStringLiteral(" Lista de Escenarios"));
        Button->SetTag(tag);
        return support::EjecutarLupa(Button.get());
    }

    static QStringList ScenarioSql()
    {
        return {QStringLiteral("SELECT DISTINCT ANO_PRES, SEC_PRES"), QStringLiteral("  FROM NM_PREIN"),
                QStringLiteral(" WHERE COD_EMPR = 1")};
    }
    // Departments and municipalities of Colombia, in code order.
    static QStringList PlacesSql()
    {
        return {QStringLiteral("SELECT cod_dpto, cod_mpio, nom_mpio"), QStringLiteral("  FROM gn_divip"),
                QStringLiteral(" WHERE cod_pais = 169 AND cod_loca = 0"),
                QStringLiteral(" ORDER BY cod_dpto, cod_mpio")};
    }

    // Helpers for scripts.
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    static void DoubleClickRow(support::TCaptura &c, int row)
    {
        // CellRect is used in viewport coordinates, so the click goes to the viewport and not to
        // the grid widget around it.
        QTest::mouseDClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, c.DBGrid1->CellRect(row, 0).center());
    }
    static void ClickRow(support::TCaptura &c, int row)
    {
        QTest::mouseClick(c.DBGrid1->viewport(), Qt::LeftButton, {}, c.DBGrid1->CellRect(row, 0).center());
    }
    // Types text as keystrokes, any characters (QTest::keyClicks takes Latin-1 only).
    static void Type(QWidget *w, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the basic plane takes two UTF-16 units and must travel in one
            // key event. For an emoji n is 2, and i then moves on by one extra unit.
            const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString ch = text.mid(i, n);
            i += n - 1;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
            QApplication::sendEvent(w, &release);
        }
    }
    // Reads the record the dataset stands on, so a script has to select a row first if it wants a
    // particular one.
    static QString Current(support::TCaptura &c, const QString &column)
    {
        return c.CdsTmp->FieldByName(column)->AsString();
    }

    std::unique_ptr<DemoServer> demo;
    std::unique_ptr<suite::TVPField> Button;
    std::function<void(support::TCaptura &)> OnDialog;
    std::function<void(suite::TVrDBQbeDialog &)> OnQbe;
    // Messages and the counters below start afresh with each test but not with each Lookup; a test
    // that runs several lookups resets what it compares.
    QStringList Messages;
    int MessagesBeforeShow = 0;
    int Shown = 0;
    int QbeShown = 0;
    bool LeftOpen = false;

private:
    void Dispatch(ui::TForm &form)
    {
        if (auto *qbe = dynamic_cast<suite::TVrDBQbeDialog *>(&form)) {
            ++QbeShown;
            if (OnQbe)
                OnQbe(*qbe);
            else
                Click(qbe->BtnCancelar);
        } else if (auto *c = dynamic_cast<support::TCaptura *>(&form)) {
            ++Shown;
            if (OnDialog)
                OnDialog(*c);
        }
        // A script that pressed a closing button has already set a result and is left alone. The
        // check stands outside the branches, so a modal form of another type is cancelled too.
        if (form.InModalRun() && form.ModalResult() == ui::mrNone) {
            LeftOpen = true;
            form.SetModalResult(ui::mrCancel);
        }
    }

    QStringList m_setup;
};
