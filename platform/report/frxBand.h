#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/ReportTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace report {


class TfrxMemoView;
class TfrxPictureView;
class TfrxReport;
class TfrxReportPage;
class TfrxView;

// A band of a page: a horizontal strip across the printable width holding objects.
// Stretched: the band grows to hold its objects once they have grown (never shrinks below
// Height). AllowSplit: when the band does not fit in what is left of the page, its part that
// fits prints there and the rest continues on the next page (text objects are cut between
// lines); otherwise the band moves whole to the next page. A data band prints once for
// every row of DataSet, counting the rows from 1 in the variable LINE.
class REPORT_API TfrxBand : public QObject
{
    Q_OBJECT
public:
    ~TfrxBand() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    TfrxBandType Type() const { return m_type; }
    TfrxReportPage *Page() const;
    TfrxReport *Report() const;

    double Height() const { return m_height; }
    void SetHeight(double height) { m_height = height; }
    bool Stretched() const { return m_stretched; }
    void SetStretched(bool stretched) { m_stretched = stretched; }
    bool AllowSplit() const { return m_allowSplit; }
    void SetAllowSplit(bool allow) { m_allowSplit = allow; }

    // The dataset link a data band runs over.
    TfrxDBDataset *DataSet() const { return m_dataSet; }
    void SetDataSet(TfrxDBDataset *dataSet) { m_dataSet = dataSet; }

    // The objects in the order they were added.
    const QList<TfrxView *> &Objects() const { return m_objects; }
    TfrxMemoView *AddMemo(const QString &name, double left, double top, double width, double height,
                          const QString &text = QString());
    TfrxPictureView *AddPicture(const QString &name, double left, double top, double width, double height);

private:
    friend class TfrxReportPage;
    TfrxBand(TfrxReportPage *page, TfrxBandType type);

    TfrxBandType m_type;
    double m_height = 0;
    bool m_stretched = false;
    bool m_allowSplit = false;
    QPointer<TfrxDBDataset> m_dataSet;
    QList<TfrxView *> m_objects;
};

} // namespace report
