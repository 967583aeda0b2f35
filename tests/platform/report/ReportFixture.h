/*
 * Builds a small report over an in-memory table before each test, so that a test only adds rows,
 * prepares the report and looks at what was printed. Data flows from the table through the dataset
 * link to the data band, whose memo prints the TXT column. Rows go in through AddRows, and the
 * printed result is read back through Pages and All.
 */
#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/report/frxBand.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/frxMemoView.h"
#include "platform/report/frxPictureView.h"
#include "platform/report/frxReport.h"
#include "platform/report/frxReportPage.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A report over an in-memory table LINES (TXT, a text column, and PIC, bytes): a Letter page
// with 10 mm margins, a 25 mm header, a 4 mm footer and one data band over the table.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table = std::make_unique<data::TClientDataSet>();
        table->SetName(QStringLiteral("Lines"));
        table->FieldDefs().Add(QStringLiteral("TXT"), data::ftMemo);
        table->FieldDefs().Add(QStringLiteral("PIC"), data::ftBlob);
        // The columns must be defined before this call, which creates the table from them.
        table->CreateDataSet();
        link = std::make_unique<report::TfrxDBDataset>();
        link->SetName(QStringLiteral("frxLines"));
        link->SetUserName(QStringLiteral("Lines"));
        link->SetDataSet(table.get());
        link->SetFields({QStringLiteral("TXT"), QStringLiteral("PIC")});

        rpt = std::make_unique<report::TfrxReport>();
        rpt->SetName(QStringLiteral("Rpt"));
        rpt->AddDataSet(link.get());
        page = rpt->AddPage(QStringLiteral("Page1"));
        // Letter is 279.4 mm high: less the margins, header and footer, 230.4 mm remain, room for
        // 46 unstretched rows of 5 mm.
        header = page->AddBand(report::btPageHeader, QStringLiteral("Header"), 25);
        header->AddMemo(QStringLiteral("Page"), 170, 0, 26, 5, QStringLiteral("Página [PAGE#]"));
        data = page->AddBand(report::btMasterData, QStringLiteral("Data"), 5);
        data->SetDataSet(link.get());
        data->SetStretched(true);
        // The width is the full print width, 215.9 mm less two margins of 10. The expression
        // matches the user name given to the link, not its name frxLines.
        line = data->AddMemo(QStringLiteral("Line"), 0, 0, 195.9, 5, QStringLiteral("[Lines.\"TXT\"]"));
        // Works together with the stretched band: long text makes the memo, and so its row, taller
        // than 5 mm.
        line->SetStretchMode(report::smActualHeight);
        footer = page->AddBand(report::btPageFooter, QStringLiteral("Footer"), 4);
        footer->AddMemo(QStringLiteral("Foot"), 0, 0, 40, 4, QStringLiteral("[PAGE#]"));
    }

    // Appends one row per text, in list order, and leaves PIC unset. An empty list adds nothing.
    void AddRows(const QStringList &texts)
    {
        for (const QString &text : texts) {
            table->Append();
            table->FieldByName(QStringLiteral("TXT"))->SetAsString(text);
            table->Post();
        }
    }
    // Numbering starts at 1, so a count of 2 gives "Línea 1" and "Línea 2"; zero or less adds no
    // rows.
    void AddRows(int count, const QString &pattern = QStringLiteral("Línea %1"))
    {
        QStringList texts;
        for (int i = 1; i <= count; ++i)
            texts << pattern.arg(i);
        AddRows(texts);
    }

    const report::TfrxPreparedPages &Pages() const { return rpt->PreparedPages(); }

    // Every printed object of that name, page after page.
    QList<const report::TfrxPreparedObject *> All(const QString &name) const
    {
        QList<const report::TfrxPreparedObject *> list;
        for (const report::TfrxPreparedPage &p : Pages().Pages())
            list += p.ObjectsNamed(name);
        return list;
    }

    // Members are destroyed in reverse order, so the report goes before the link it was given, and
    // the link before its table.
    std::unique_ptr<data::TClientDataSet> table;
    std::unique_ptr<report::TfrxDBDataset> link;
    std::unique_ptr<report::TfrxReport> rpt;
    report::TfrxReportPage *page = nullptr;
    report::TfrxBand *header = nullptr;
    report::TfrxBand *data = nullptr;
    report::TfrxBand *footer = nullptr;
    report::TfrxMemoView *line = nullptr;
};
