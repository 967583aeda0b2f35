#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QString>

namespace data {

// A persistent field of a dataset, named as form definitions name them (dataset name + column,
// "QrySelPreinCOD_EMPL"); size 0 keeps the kind's own size.
template <class F>
F *AddPersistentField(TDataSet *dataSet, const QString &column, int size = 0, bool required = false,
                      bool fixed = false)
{
    auto *field = new F(dataSet);
    field->SetName(dataSet->Name() + column);
    field->SetFieldName(column);
    if (size > 0)
        field->SetSize(size);
    if (fixed)
        field->SetFixedChar(true);
    field->SetRequired(required);
    field->SetDataSet(dataSet);
    return field;
}

} // namespace data
