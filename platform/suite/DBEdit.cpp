/*
 * Shows one field of the current row as text, rereading it through Field() whenever the source,
 * the column name or the data changes.
 */
#include "platform/suite/DBEdit.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace suite {

TDBEdit::TDBEdit(QWidget *parent, const QString &name) : ui::TEdit(parent, name)
{
    SetReadOnly(true);
}

TDBEdit::~TDBEdit() = default;

void TDBEdit::SetDataSource(data::TDataSource *source)
{
    // The former source's links are cut first, otherwise it would go on refreshing this edit. On
    // the first call both handles are empty and disconnecting them does nothing.
    QObject::disconnect(m_dataChanged);
    QObject::disconnect(m_stateChanged);
    m_dataSource = source;
    if (source) {
        m_dataChanged = connect(source, &data::TDataSource::dataChanged, this, [this] { Refrescar(); });
        m_stateChanged = connect(source, &data::TDataSource::stateChanged, this, [this] { Refrescar(); });
    }
    Refrescar();
}

void TDBEdit::SetDataField(const QString &field)
{
    m_dataField = field;
    Refrescar();
}

data::TField *TDBEdit::Field() const
{
    if (!m_dataSource || m_dataField.isEmpty())
        return nullptr;
    data::TDataSet *dataSet = m_dataSource->DataSet();
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return nullptr;
    return dataSet->FindField(m_dataField);
}

void TDBEdit::Refrescar()
{
    data::TField *field = Field();
    // A missing field and a null value look alike: both give empty text.
    SetText(field && !field->IsNull() ? field->AsString() : QString());
}

} // namespace suite
