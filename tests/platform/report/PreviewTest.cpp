/*
 * Drives the preview window with simulated clicks and keys and checks its state, its dialogs and
 * the files it writes. A test prepares the report, then passes a script to Show, which installs a
 * modal hook and opens the preview; the hook runs the script on the live form. Dialogs are
 * replaced by static callbacks and a message responder, so no test waits for a user. TearDown
 * removes those replacements, because they outlive the fixture object.
 */
#include "ReportFixture.h"

#include "platform/report/frxPDFExport.h"
#include "platform/report/frxPreviewForm.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalHook.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using report::TfrxPreviewForm;

class PreviewTest : public ReportFixture
{
protected:
    // The callbacks capture locals of the test by reference; left in place, they would refer to
    // dead variables when a later test opened a preview.
    void TearDown() override
    {
        ui::ModalHook::Clear();
        ui::MessageBoxService::ClearResponder();
        TfrxPreviewForm::AskFileName = nullptr;
        TfrxPreviewForm::PrintSetup = nullptr;
    }

    // Shows the prepared report and runs script inside the preview; the preview is closed
    // afterwards if the script left it open.
    void Show(const std::function<void(TfrxPreviewForm &)> &script)
    {
        ui::ModalHook::Set([&](ui::TForm &form) {
            ++Shown;
            // A failed ASSERT in here leaves only the lambda, not the test, so the script is
            // skipped and the test body carries on.
            auto *preview = qobject_cast<TfrxPreviewForm *>(&form);
            ASSERT_NE(preview, nullptr);
            script(*preview);
            // mrNone means that the script did not end the dialog. This is recorded before the
            // Close call, which would otherwise hide the difference.
            if (preview->ModalResult() == ui::mrNone) {
                LeftOpen = true;
                preview->Close();
            }
        });
        rpt->ShowPreparedReport();
    }

    // Sends real mouse events, so a disabled button ignores the click just as it would for a user.
    static void Click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    // Neither this count nor LeftOpen is reset between Show calls, so both describe the whole
    // test.
    int Shown = 0;
    bool LeftOpen = false;
};

TEST_F(PreviewTest, OpensAtFullSizeOnPageOneAndClosesWithItsButton)
{
    AddRows(100);
    rpt->PrepareReport();
    Show([](TfrxPreviewForm &p) {
        EXPECT_EQ(p.PageNo(), 1);
        EXPECT_EQ(p.PageCount(), 3);
        EXPECT_EQ(p.Zoom(), 1.0);
        EXPECT_EQ(p.ZoomCB->currentText(), u"100 %"_s);
        // 100 %: the paper at the screen's resolution.
        const double k = p.logicalDpiX() / 25.4;
        // At 96 dpi the paper is 816 pixels wide and the view 24 more, 840. Taking off 1e-6 before
        // rounding up keeps floating point noise from turning 816 into 817.
        EXPECT_EQ(p.PageView->width(), qCeil(215.9 * k - 1e-6) + 24);
        EXPECT_EQ(p.PageView->height(), qCeil(279.4 * k - 1e-6) + 24);
        EXPECT_EQ(p.PageE->text(), u"1"_s);
        EXPECT_EQ(p.PageCountL->text().trimmed(), u"de 3"_s);
        EXPECT_FALSE(p.FirstB->isEnabled());
        EXPECT_FALSE(p.PriorB->isEnabled());
        EXPECT_TRUE(p.NextB->isEnabled());
        Click(p.CloseB);
        EXPECT_EQ(p.ModalResult(), ui::mrCancel);
    });
    EXPECT_EQ(Shown, 1);
    EXPECT_FALSE(LeftOpen);
}

TEST_F(PreviewTest, NavigatorButtonsKeysAndPageNumber)
{
    AddRows(100);
    rpt->PrepareReport();
    Show([](TfrxPreviewForm &p) {
        struct Step
        {
            std::function<void()> act;
            int page;
        };
        // The steps are a chain: each starts on the page where the one before ended. The second
        // click on NextB happens on the last page and must leave it there.
        const Step steps[] = {
            {[&] { Click(p.NextB); }, 2},
            {[&] { Click(p.LastB); }, 3},
            {[&] { Click(p.NextB); }, 3},
            {[&] { Click(p.PriorB); }, 2},
            {[&] { Click(p.FirstB); }, 1},
            {[&] { QTest::keyClick(&p, Qt::Key_PageDown); }, 2},
            {[&] { QTest::keyClick(&p, Qt::Key_PageUp); }, 1},
            {[&] { QTest::keyClick(&p, Qt::Key_End, Qt::ControlModifier); }, 3},
            {[&] { QTest::keyClick(&p, Qt::Key_Home, Qt::ControlModifier); }, 1},
            {[&] {
                 p.PageE->setText(u"3"_s);
                 // Return goes to the edit box, not to the form, because it is the box's number
                 // that is being confirmed.
                 QTest::keyClick(p.PageE, Qt::Key_Return);
             },
             3},
        };
        for (int i = 0; i < int(std::size(steps)); ++i) {
            steps[i].act();
            EXPECT_EQ(p.PageNo(), steps[i].page) << "step " << i;
            // The box has to follow the page whichever way the page was changed.
            EXPECT_EQ(p.PageE->text(), QString::number(steps[i].page));
        }
        // The last step ended on page 3, so there is nowhere further to go.
        EXPECT_FALSE(p.NextB->isEnabled());
        EXPECT_FALSE(p.LastB->isEnabled());
        // Escape ends the dialog with the same result as the close button.
        QTest::keyClick(&p, Qt::Key_Escape);
        EXPECT_EQ(p.ModalResult(), ui::mrCancel);
    });
    EXPECT_FALSE(LeftOpen);
}

TEST_F(PreviewTest, ZoomChoices)
{
    AddRows(1);
    rpt->PrepareReport();
    Show([](TfrxPreviewForm &p) {
        // Taken before the zoom changes, as the measure for 200 %.
        const double full = p.PixelsPerMm();
        p.ZoomCB->setCurrentIndex(p.ZoomCB->findText(u"200 %"_s));
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it itself.
        emit p.ZoomCB->activated(p.ZoomCB->currentIndex());
        EXPECT_EQ(p.Zoom(), 2.0);
        EXPECT_NEAR(p.PixelsPerMm(), 2 * full, 1e-9);
        emit p.ZoomCB->activated(p.ZoomCB->findText(u"Página completa"_s));
        EXPECT_LT(p.Zoom(), 1.0);
        EXPECT_LE(p.PageView->height(), p.height());
        p.SetZoom(0.5);
        // The opposite direction: a zoom set from code has to show up in the combo box.
        EXPECT_EQ(p.ZoomCB->currentText(), u"50 %"_s);
    });
}

TEST_F(PreviewTest, FindGoesFromMatchToMatchOverThePages)
{
    AddRows(100);
    rpt->PrepareReport();
    QStringList messages;
    ui::MessageBoxService::SetResponder([&](const ui::MessageRequest &r) {
        messages << r.Text;
        return ui::mrOk;
    });
    Show([&](TfrxPreviewForm &p) {
        // The search ignores case. Page 2 starts with row 47, so row 50 is the object at index 3
        // there.
        EXPECT_TRUE(p.Find(u"línea 50"_s));
        EXPECT_EQ(p.PageNo(), 2);
        EXPECT_EQ(p.FoundRect(), rpt->PreparedPages().Page(1).ObjectsNamed(u"Line"_s)[3]->Rect);
        // After "Línea 50": "Línea 90" .. "Línea 99", then round to "Línea 9".
        p.FindE->setText(u"LÍNEA 9"_s);
        // The search continues after the last match. These two clicks reach rows 90 and 91, the
        // next eight rows 92 to 99, and the ninth goes round to row 9 on page 1, index 8.
        Click(p.FindB);
        EXPECT_EQ(p.PageNo(), 2);
        Click(p.FindB);
        EXPECT_EQ(p.PageNo(), 2);
        for (int i = 0; i < 9; ++i)
            Click(p.FindB);
        EXPECT_EQ(p.PageNo(), 1);
        EXPECT_EQ(p.FoundRect(), rpt->PreparedPages().Page(0).ObjectsNamed(u"Line"_s)[8]->Rect);
        p.FindE->setText(u"no está"_s);
        Click(p.FindB);
        EXPECT_TRUE(p.FoundRect().isEmpty());
    });
    // Exactly one message: going round to the first page is silent, and only the failed search
    // speaks.
    EXPECT_EQ(messages, QStringList({u"No se encontró el texto \"no está\"."_s}));
}

TEST_F(PreviewTest, ExportAsksForTheFileAndWritesIt)
{
    AddRows(60);
    rpt->PrepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"reporte.pdf"_s);
    QString suggested;
    TfrxPreviewForm::AskFileName = [&](const QString &s) {
        suggested = s;
        return dir.filePath(u"reporte"_s);   // the extension is added
    };
    // It is never handed to the preview, yet its settings have to govern the export, as the author
    // found in the file at the end shows.
    report::TfrxPDFExport filter;
    filter.Settings().Author = u"Exportador"_s;
    filter.Settings().OverwritePrompt = true;
    QStringList asked;
    // Captured by reference, so the script can change the reply between two clicks.
    ui::TModalResult answer = ui::mrNo;
    ui::MessageBoxService::SetResponder([&](const ui::MessageRequest &r) {
        asked << r.Text;
        return answer;
    });
    auto size = [&] { return QFile(file).size(); };
    Show([&](TfrxPreviewForm &p) {
        Click(p.ExportB);
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_TRUE(QFile(file).open(QIODevice::ReadOnly));
        // The prompt is on, but there was no file to replace yet.
        EXPECT_TRUE(asked.isEmpty());
        // Replacing an existing file asks first.
        QFile(file).resize(10);
        Click(p.PdfB);
        EXPECT_EQ(asked.size(), 1);
        // The file was cut to 10 bytes as a marker: still 10 after a no means it was left alone,
        // and more after a yes means it was written anew.
        EXPECT_EQ(size(), 10);
        answer = ui::mrYes;
        Click(p.PdfB);
        EXPECT_GT(size(), 10);
    });
    EXPECT_TRUE(suggested.endsWith(u".pdf"_s));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Exportador"));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(u"ya existe"_s));

    // A cancelled dialog writes nothing.
    TfrxPreviewForm::AskFileName = [](const QString &) { return QString(); };
    // The earlier export left this file behind; without removing it, the check below could not
    // tell a cancelled export from a finished one.
    QFile::remove(file);
    Show([&](TfrxPreviewForm &p) { Click(p.ExportB); });
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PreviewTest, PrintGoesToThePrinterSetUp)
{
    AddRows(100);
    rpt->PrepareReport();
    QTemporaryDir dir;
    const QString file = dir.filePath(u"impreso.pdf"_s);
    bool hadDefaults = false;
    // Takes the place of the print dialog. The printer arrives with the full range 1 to 3 already
    // set, the callback narrows it to the current page, and returning true lets printing go ahead.
    TfrxPreviewForm::PrintSetup = [&](QPrinter &printer) {
        hadDefaults = printer.fromPage() == 1 && printer.toPage() == 3;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::CurrentPage);
        return true;
    };
    Show([&](TfrxPreviewForm &p) {
        Click(p.NextB);
        Click(p.PrintB);
    });
    EXPECT_TRUE(hadDefaults);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // Page tree nodes match the first search too and are taken off.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 1);

    // False means cancelled, so nothing may reach the printer.
    TfrxPreviewForm::PrintSetup = [](QPrinter &) { return false; };
    QFile::remove(file);
    Show([&](TfrxPreviewForm &p) { Click(p.PrintB); });
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PreviewTest, OnlyTheButtonsAskedForAreShown)
{
    rpt->PrepareReport();
    // A button shows only if its flag is given, except the close button, which shows unless
    // pbNoClose takes it away.
    rpt->PreviewOptions().Buttons = report::pbPrint | report::pbNavigator | report::pbNoClose;
    Show([](TfrxPreviewForm &p) {
        EXPECT_TRUE(p.PrintB->isVisible());
        EXPECT_TRUE(p.NextB->isVisible());
        for (QWidget *w : std::initializer_list<QWidget *>{p.ExportB, p.PdfB, p.ZoomCB, p.FindB, p.FindE, p.CloseB})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        // Without a close button the script closes the form itself; otherwise Show would do it and
        // set LeftOpen.
        p.Close();
    });
    EXPECT_FALSE(LeftOpen);
}

} // namespace
