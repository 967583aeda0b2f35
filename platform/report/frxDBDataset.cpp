/*
 * Lets a report walk a dataset and read its columns by name. The engine calls Initialize before
 * the run and Finalize after it, with First, Next and Eof driving the row loop in between. Value
 * and Bytes both reach their column through field, which makes the checks.
 */
#include "platform/report/frxDBDataset.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"

namespace report {

TfrxDBDataset::TfrxDBDataset(QObject *owner) : QObject(owner) {}

TfrxDBDataset::~TfrxDBDataset() = default;

bool TfrxDBDataset::IsOffered(const QString &column) const
{
    if (m_fields.isEmpty())
        return true;
    return m_fields.contains(column, Qt::CaseInsensitive);
}

void TfrxDBDataset::Initialize()
{
    // Cleared first, so that Finalize leaves alone a dataset that was already open before this
    // run.
    m_openedByUs = false;
    if (m_dataSet && !m_dataSet->Active()) {
        m_dataSet->Open();
        m_openedByUs = true;
    }
}

void TfrxDBDataset::Finalize()
{
    if (m_closeDataSource && m_openedByUs && m_dataSet)
        m_dataSet->Close();
    m_openedByUs = false;
}

void TfrxDBDataset::First()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->First();
}

void TfrxDBDataset::Next()
{
    if (m_dataSet && m_dataSet->Active())
        m_dataSet->Next();
}

bool TfrxDBDataset::Eof() const
{
    // A missing, closed or empty dataset counts as ended, so a row loop over it makes no pass.
    return !m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty() || m_dataSet->Eof();
}

data::TField *TfrxDBDataset::field(const QString &column) const
{
    // This check comes first: a column not offered raises even when there is no dataset to read.
    if (!IsOffered(column))
        throw rtl::Exception(QStringLiteral("La columna \"%1\" no está disponible en \"%2\".").arg(column, m_userName));
    if (!m_dataSet || !m_dataSet->Active())
        return nullptr;
    data::TField *f = m_dataSet->FindField(column);
    if (!f)
        throw rtl::Exception(QStringLiteral("La columna \"%1\" no existe en \"%2\".").arg(column, m_userName));
    return f;
}

rtl::Variant TfrxDBDataset::Value(const QString &column) const
{
    data::TField *f = field(column);
    if (!f || m_dataSet->IsEmpty())
        return rtl::Variant::Null();
    return f->AsVariant();
}

QByteArray TfrxDBDataset::Bytes(const QString &column) const
{
    data::TField *f = field(column);
    if (!f || m_dataSet->IsEmpty() || f->IsNull())
        return {};
    return f->AsBytes();
}

} // namespace report
