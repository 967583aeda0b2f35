// Query routines.
#include "support/UGnLibre.h"

#include "platform/data/ADQuery.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Component.h"

using namespace Qt::StringLiterals;

namespace support {

namespace {

bool noValue(const rtl::Variant &v)
{
    return v.IsEmptyOrNull();
}

// True when the list is not empty and every value, in order, is given and equals the current
// value of the parameter at its position. A value past the last parameter raises the list's
// out-of-range error once the values before it matched.
bool ParametrosIguales(const data::TParams &params, const std::vector<rtl::Variant> &pValores)
{
    // An empty list never counts as equal, so a ReConsultar without values reopens the query each
    // time.
    if (pValores.empty())
        return false;
    for (size_t i = 0; i < pValores.size(); ++i) {
        const rtl::Variant &value = pValores[i];
        // A missing value also counts as a difference, which forces a reopen even when the other
        // values match.
        if (noValue(value) || value != params.Items(int(i)).Value())
            return false;
    }
    return true;
}

// Stores a value into a parameter: by the parameter's declared type where that type has a
// storage of its own, else by the value's kind.
void storeValue(data::TParam &param, const rtl::Variant &value)
{
    switch (param.DataType()) {
    case data::ftString:
        param.SetAsString(value.AsString());
        return;
    case data::ftSmallint:
        // The low 16 bits, read as signed: 70000 is 4464, 40000 is -25536.
        param.SetAsSmallInt(int16_t(uint16_t(uint32_t(value.AsInteger()))));
        return;
    case data::ftInteger: case data::ftWord: case data::ftLongWord: case data::ftShortint: case data::ftByte:
        param.SetAsInteger(value.AsInteger());
        return;
    case data::ftFloat: case data::ftCurrency: case data::ftSingle:
        param.SetAsFloat(value.AsDouble());
        return;
    case data::ftDate:
        param.SetAsDate(value.AsDouble());
        return;
    case data::ftDateTime:
        param.SetAsDateTime(value.AsDouble());
        return;
    default:
        break;
    }
    // Reached only when the declared type has no case above, for instance when a parameter has not
    // been given a type yet.
    switch (value.BaseType()) {
    case rtl::varSmallint:
        param.SetAsSmallInt(int16_t(value.AsInteger()));
        return;
    case rtl::varInteger: case rtl::varShortInt: case rtl::varByte: case rtl::varWord: case rtl::varLongWord:
    case rtl::varUInt64:
        param.SetAsInteger(value.AsInteger());
        return;
    case rtl::varSingle: case rtl::varDouble: case rtl::varCurrency:
        param.SetAsFloat(value.AsDouble());
        return;
    case rtl::varDate:
        param.SetAsDateTime(value.AsDouble());
        return;
    case rtl::varOleStr: case rtl::varStrArg: case rtl::varUStrArg: case rtl::varString: case rtl::varUString:
        param.SetAsString(value.AsString());
        return;
    default:
        // Deref is needed for a variant that refers to another one, so that the parameter receives
        // the value and not the reference.
        param.SetValue(value.Deref());
        return;
    }
}

// The common steps of the four ReConsultar members; `params` is the dataset's own list.
void reConsultar(data::TDataSet &dataSet, data::TParams &params, const std::vector<rtl::Variant> &pValores,
                 bool pBoForzar)
{
    // Reopens when forced, when closed or when a value differs; otherwise the rows already loaded
    // are kept. The comparison covers just the values passed, so a change made directly to a later
    // parameter goes unnoticed unless pBoForzar is set.
    if (pBoForzar || !dataSet.Active() || !ParametrosIguales(params, pValores)) {
        dataSet.Close();
        // A null or empty value leaves its parameter as it was: passing 5 and null changes the
        // first and lets the second keep its earlier value.
        for (size_t i = 0; i < pValores.size(); ++i)
            if (!noValue(pValores[i]))
                storeValue(params.Items(int(i)), pValores[i]);
        // Runs over all parameters, not just those passed, so an input left without a value is
        // reported by its position, counted from 1, before the query is opened. The dataset is
        // already closed when this throws.
        for (int i = 0; i < params.Count(); ++i) {
            const data::TParam &param = params.Items(i);
            if (param.ParamType() == data::ptInput && param.IsNull())
                throw rtl::Exception(rtl::Format(u"No se ha asignado el parámetro %d de la consulta %s"_s,
                                                 {i + 1, dataSet.Name()}));
        }
        dataSet.Open();
    }
    // Puts the cursor on the first record even when nothing was reopened, so callers start from
    // the same place either way.
    if (dataSet.Active() && !dataSet.IsEmpty())
        dataSet.First();
}

} // namespace

void TDtmGnLibre::ReConsultar(data::TClientDataSet &pDataSet, const std::vector<rtl::Variant> &pValores)
{
    reConsultar(pDataSet, pDataSet.Params(), pValores, false);
}

void TDtmGnLibre::ReConsultar(data::TADQuery &pDataSet, const std::vector<rtl::Variant> &pValores)
{
    reConsultar(pDataSet, pDataSet.Params(), pValores, false);
}

void TDtmGnLibre::ReConsultar(data::TClientDataSet &pDataSet, const std::vector<rtl::Variant> &pValores,
                              bool pBoForzar)
{
    reConsultar(pDataSet, pDataSet.Params(), pValores, pBoForzar);
}

void TDtmGnLibre::ReConsultar(data::TADQuery &pDataSet, const std::vector<rtl::Variant> &pValores,
                              bool pBoForzar)
{
    reConsultar(pDataSet, pDataSet.Params(), pValores, pBoForzar);
}

// Returns the text from the first WHERE on, keyword included, or an empty string when there is
// none. The search is for plain text, so a WHERE inside a subquery or a literal counts as well.
QString TDtmGnLibre::SentenciaWhere(const suite::SClientDataSet &pQry) const
{
    const QString &text = pQry.CommandText();
    // Only a..z change, so a position in the copy is the same position in the text.
    const QString upper = rtl::UpperCase(text);
    const qsizetype where = upper.indexOf(u"WHERE"_s);
    if (where < 0)
        return QString();
    qsizetype last = text.size() - 1;
    const qsizetype groupBy = upper.indexOf(u"GROUP BY"_s);
    // last is the final position kept, so the single character before the keyword is dropped. In
    // "WHERE A=1 GROUP BY A" the keyword is at 10 and last is 8, which leaves "WHERE A=1".
    if (groupBy >= 0)
        last = groupBy - 2;
    const qsizetype orderBy = upper.indexOf(u"ORDER BY"_s);
    if (orderBy >= 0)
        last = orderBy - 2;
    // Happens when the keyword found stands before the WHERE, for instance inside an earlier
    // subquery.
    if (last < where)
        return QString();
    return text.mid(where, last - where + 1);
}

// Replaces the query's ordering and opens it again. pStFiltro is the column list that goes after
// ORDER BY; when it is blank the old ordering is removed and none is added.
void TDtmGnLibre::VerOrden(suite::SQuery &pQuery, const QString &pStFiltro)
{
    pQuery.Close();
    const QString text = pQuery.SQL().Text();
    const qsizetype orderBy = rtl::UpperCase(text).indexOf(u"ORDER BY"_s);
    // Everything from the first ORDER BY on is cut, so repeated calls replace the clause instead
    // of piling up several.
    if (orderBy >= 0) {
        pQuery.SQL().Clear();
        pQuery.SQL().Add(text.left(orderBy));
    }
    if (!rtl::Trim(pStFiltro).isEmpty())
        pQuery.SQL().Add(u" ORDER BY "_s + pStFiltro);
    pQuery.Open();
}

// Finds the dataset of the same name inside the component that the application knows by the
// owner's name. The result can be another object than the argument, or null when the owner or the
// dataset is not found.
data::TDataSet *TDtmGnLibre::BuscarDataset(data::TDataSet *pDataset) const
{
    if (!pDataset)
        return nullptr;
    const QObject *owner = pDataset->parent();
    const QString ownerName = owner ? owner->objectName() : QString();
    // Without an underscore in the owner's name, or without an owner, the dataset itself is the
    // answer and no search is made.
    if (!ownerName.contains(u'_'))
        return pDataset;
    QObject *found = ui::Application().FindComponent(ownerName);
    if (!found)
        return nullptr;
    QObject *component = ui::FindComponent(found, pDataset->Name());
    if (!component)
        return nullptr;
    // A component of that name with another class raises an error, unlike a missing one, which
    // gives null.
    auto *dataSet = qobject_cast<data::TDataSet *>(component);
    if (!dataSet)
        throw rtl::Exception(u"Conversión de tipo inválida: el componente %1 de %2 no es un conjunto de datos"_s
                                 .arg(component->objectName(), found->objectName()));
    return dataSet;
}

// Returns the position, from 0, of the first column whose name matches exactly, case included.
int32_t TDtmGnLibre::NumeroColumna(const suite::TNorviaDBgrid &Grilla, const QString &NomCampo) const
{
    const QStringList columns = Grilla.Columns();
    for (int i = 0;; ++i) {
        // The loop has no end condition of its own: an unknown field runs past the last column and
        // raises the list error here, so callers never get a -1 back.
        if (i >= columns.size())
            throw rtl::EListError(u"Índice de lista fuera de los límites (%1)"_s.arg(i));
        if (columns.at(i) == NomCampo)
            return i;
    }
}

} // namespace support
