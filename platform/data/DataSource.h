#pragma once

#include "platform/data/DataExport.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace data {

class TDataSet;
class TField;

// Links a dataset to the controls that show it. OnDataChange runs, synchronously, after the
// dataset opens, scrolls, starts or drops a row, or a field changes (field is null unless one
// field changed); OnStateChange after each change of state. The same moments are also emitted
// as Qt signals for widgets.
class DATA_API TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr);
    ~TDataSource() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    std::function<void(QObject *sender, TField *field)> OnDataChange;
    std::function<void(QObject *sender)> OnStateChange;

signals:
    void dataChanged(data::TField *field);
    void stateChanged();

private:
    friend class TDataSet;
    void notifyData(TField *field);
    void notifyState();

    QPointer<TDataSet> m_dataSet;
    bool m_enabled = true;
};

} // namespace data
