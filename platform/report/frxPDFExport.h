#pragma once

#include "platform/report/PdfExportSettings.h"
#include "platform/report/ReportExport.h"

#include <QList>
#include <QObject>
#include <QString>

namespace report {

class TfrxPreparedPages;
class TfrxReport;

// The PDF export filter. While one lives, report previews offer it (its settings) under
// export and quick export; without any, previews offer a PDF export with default settings.
class REPORT_API TfrxPDFExport : public QObject
{
    Q_OBJECT
public:
    explicit TfrxPDFExport(QObject *owner = nullptr);
    ~TfrxPDFExport() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    TPdfExportSettings &Settings() { return m_settings; }
    const TPdfExportSettings &Settings() const { return m_settings; }
    void SetSettings(const TPdfExportSettings &settings) { m_settings = settings; }

    // Writes the report's prepared pages to fileName; raises rtl::EInOutError when the file
    // cannot be written.
    void Export(const TfrxReport &report, const QString &fileName) const;

    // The same with explicit pages, title and settings.
    static void Write(const TfrxPreparedPages &pages, const QString &title, const TPdfExportSettings &settings,
                      const QString &fileName);

    // The filters alive, oldest first.
    static QList<TfrxPDFExport *> Filters();

private:
    TPdfExportSettings m_settings;
};

} // namespace report
