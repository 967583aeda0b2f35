// The error report of a run with many failed rows (each line with its code in bold, as the copy
// writes them), prepared and exported to PDF through the report engine, against painting the
// same texts on the same pages straight into a QPdfWriter with QPainter (each run of a line
// drawn with drawText in its font), in the same run; alternated, best of three each.
// Usage: bench_report [lines]   (default 10000)

#include "bench/BenchModule.h"
#include "platform/report/frxPDFExport.h"
#include "platform/report/frxPreviewForm.h"
#include "platform/report/frxReport.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/Graphics.h"
#include "platform/ui/ModalHook.h"
#include "scenario_copy/DNmTavex.h"
#include "scenario_copy/UNmTavex.h"
#include "support/UGnLibre.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr double kDpi = 600;

QRectF toDevice(const QRectF &mm)
{
    const double k = kDpi / report::MmPerInch;
    return QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k);
}

QPageLayout pageLayout(const report::TfrxPreparedPage &page)
{
    return QPageLayout(QPageSize(page.PaperSize, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

// The anchor: every object of the prepared pages painted where the report put it.
void paintPlain(const report::TfrxPreparedPages &pages, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(int(kDpi));
    writer.setPageLayout(pageLayout(pages.Page(0)));
    QPainter painter(&writer);
    for (int i = 0; i < pages.Count(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const report::TfrxPreparedObject &o : pages.Page(i).Objects) {
            const QRectF rect = toDevice(o.Rect);
            if (o.Fill != report::clNone)
                painter.fillRect(rect, ui::ToQColor(o.Fill));
            if (o.Kind == report::TfrxPreparedObject::pkPicture) {
                if (!o.Picture.isNull())
                    painter.drawImage(rect, o.Picture);
                continue;
            }
            const QRectF text = rect.adjusted(toDevice(QRectF(0, 0, o.GapX, 0)).width(),
                                              toDevice(QRectF(0, 0, 0, o.GapY)).height(), 0, 0);
            painter.setPen(ui::ToQColor(o.FontColor));
            double x = text.left();
            for (const report::TTextRun &run : o.Runs) {
                QFont font = o.Font;
                font.setBold(run.Bold || o.Font.bold());
                painter.setFont(font);
                painter.drawText(QRectF(x, text.top(), text.right() - x, text.height()),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, run.Text);
                x += QFontMetricsF(font, &writer).horizontalAdvance(run.Text);
            }
        }
    }
    painter.end();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 10000;
    const TBenchModule module(1);
    const QString reportFile = QFileInfo(module.DatabasePath()).dir().filePath(u"report.pdf"_s);
    const QString plainFile = QFileInfo(module.DatabasePath()).dir().filePath(u"plain.pdf"_s);

    support::TDtmGnLibre &libre = *support::DtmGnLibre;
    libre.InicLog();
    for (int i = 0; i < lines; ++i)
        libre.GrabarLogCli(rtl::Variant(1012000031.0 + 12 * i),
                           u"Registro rechazado: clave duplicada en NM_PREEM (mes %1)"_s.arg(1 + i % 12));
    // The error button, as the user presses it; the preview is closed at once.
    ui::ModalHook::Set([](ui::TForm &form) {
        if (auto *preview = qobject_cast<report::TfrxPreviewForm *>(&form))
            preview->CloseB->click();
    });
    tavex::FrmNmTavex->BtnErroresClick(nullptr);
    ui::ModalHook::Clear();

    report::TfrxReport &rpt = *libre.RptErrores;
    const report::TPdfExportSettings &settings = tavex::DtmNmTavex->frxPDFExport1->Settings();
    qint64 prepareNs = INT64_MAX, exportNs = INT64_MAX, reportNs = INT64_MAX, plainNs = INT64_MAX;
    QElapsedTimer t;
    for (int round = 0; round < 3; ++round) {
        t.start();
        rpt.PrepareReport(true);
        const qint64 prepared = t.nsecsElapsed();
        rpt.ExportToPdf(reportFile, settings);
        const qint64 total = t.nsecsElapsed();
        prepareNs = std::min(prepareNs, prepared);
        exportNs = std::min(exportNs, total - prepared);
        reportNs = std::min(reportNs, total);

        t.start();
        paintPlain(rpt.PreparedPages(), plainFile);
        plainNs = std::min(plainNs, t.nsecsElapsed());
    }
    std::printf("error report: %d lines, %d pages, %lld bytes of PDF (plain painting %lld bytes)\n", lines,
                rpt.PreparedPages().Count(), static_cast<long long>(QFileInfo(reportFile).size()),
                static_cast<long long>(QFileInfo(plainFile).size()));
    std::printf("  report engine: %7.1f ms  (prepare %.1f ms, export %.1f ms)\n", reportNs / 1e6, prepareNs / 1e6,
                exportNs / 1e6);
    std::printf("  plain painting into QPdfWriter: %7.1f ms\n", plainNs / 1e6);
    std::printf("ratio report-prepare-and-export/plain-painting: %.3f\n", double(reportNs) / double(plainNs));
    return 0;
}
