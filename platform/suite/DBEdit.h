#pragma once

#include "platform/data/DataSource.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/Edit.h"

#include <QPointer>
#include <QString>

namespace data {
class TField;
}

namespace suite {

// Data-bound edit: shows the text of the column DataField of its data source's current row,
// and nothing while the dataset is closed, empty or lacks the column. It follows every change
// the data source reports. It is a view only: what is typed into it is not written back.
class SUITE_API TDBEdit : public ui::TEdit
{
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr, const QString &name = QString());
    ~TDBEdit() override;

    data::TDataSource *DataSource() const { return m_dataSource; }
    void SetDataSource(data::TDataSource *source);
    QString DataField() const { return m_dataField; }
    void SetDataField(const QString &field);

    // The bound field on the current row; null when there is none.
    data::TField *Field() const;

private:
    void Refrescar();

    QPointer<data::TDataSource> m_dataSource;
    QString m_dataField;
    QMetaObject::Connection m_dataChanged;
    QMetaObject::Connection m_stateChanged;
};

} // namespace suite
