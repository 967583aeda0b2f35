/*
 * Keeps both ends of a source-to-dataset link in step and passes each notice first to the
 * std::function handler, then to the Qt signal. A disabled source drops its notices rather than
 * queueing them.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataSet.h"

namespace data {

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // The QPointer reads null once the dataset is destroyed, so the list of a dead dataset is not
    // touched.
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(this);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->m_sources.append(this);
    // A source joined to an already active dataset is told at once, state before data.
    if (dataSet && dataSet->Active()) {
        notifyState();
        notifyData(nullptr);
    }
}

void TDataSource::notifyData(TField *field)
{
    if (!m_enabled)
        return;
    if (OnDataChange)
        OnDataChange(this, field);
    emit dataChanged(field);
}

void TDataSource::notifyState()
{
    if (!m_enabled)
        return;
    if (OnStateChange)
        OnStateChange(this);
    emit stateChanged();
}

} // namespace data
