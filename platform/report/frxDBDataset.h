#pragma once

#include "platform/data/DataSet.h"
#include "platform/report/ReportExport.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>


namespace report {

// Offers a dataset to reports under a user name, which the layout's expressions use
// ([UserName."COLUMN"]). Fields lists the columns offered (empty: every column); asking for
// another raises rtl::Exception. The dataset may be changed at any time and may be none, in
// which case every column reads as null.
//
// At the start of a report run a closed dataset is opened; with CloseDataSource the link
// closes it again at the end of the run if it opened it. Rows are walked with First/Next.
class REPORT_API TfrxDBDataset : public QObject
{
    Q_OBJECT
public:
    explicit TfrxDBDataset(QObject *owner = nullptr);
    ~TfrxDBDataset() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    const QString &UserName() const { return m_userName; }
    void SetUserName(const QString &name) { m_userName = name; }

    data::TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(data::TDataSet *dataSet) { m_dataSet = dataSet; }

    const QStringList &Fields() const { return m_fields; }
    void SetFields(const QStringList &fields) { m_fields = fields; }
    // Letter case ignored.
    bool IsOffered(const QString &column) const;

    bool CloseDataSource() const { return m_closeDataSource; }
    void SetCloseDataSource(bool close) { m_closeDataSource = close; }

    // --- For the report engine
    void Initialize();
    void Finalize();
    void First();
    void Next();
    bool Eof() const;
    // The value of a column on the current row (null without dataset or row); raises for a
    // column not offered or not in the dataset.
    rtl::Variant Value(const QString &column) const;
    // The column's bytes (for pictures); empty without dataset or row.
    QByteArray Bytes(const QString &column) const;

private:
    data::TField *field(const QString &column) const;

    QString m_userName;
    QPointer<data::TDataSet> m_dataSet;
    QStringList m_fields;
    bool m_closeDataSource = false;
    bool m_openedByUs = false;
};

} // namespace report
