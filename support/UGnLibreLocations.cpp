// Location lookups and stopwatch.
#include "support/UGnLibre.h"

#include "platform/data/PersistentField.h"
#include "platform/data/DataSet.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/Field.h"
#include "platform/data/IntegerField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h"

#include <array>

using namespace Qt::StringLiterals;

namespace support {

namespace {

// Start times of the five stopwatches, shared by the whole module; 0 until started.
std::array<rtl::TDateTime, 5> gDtInicioCronometro{};

// Stands in for a name when a code has no matching row.
const QString kNoExiste = u"NO EXISTE"_s;

// Builds a lookup dataset but leaves it closed; server and provider are attached later by load.
// The filter applies on top of the conditions in the statement, so Locate sees only rows whose own
// code is above 0.
suite::SClientDataSet *makeLookup(QObject *owner, const QString &name, const QString &statement,
                                  const QString &filter)
{
    auto *ds = new suite::SClientDataSet(owner);
    ds->SetName(name);
    // The provider runs the text as sent; the statement keeps its runs of blanks.
    ds->SetCommandText(statement + u"\r\n"_s);
    ds->SetFilter(filter);
    ds->SetFiltered(true);
    ds->SetCompany(0);
    ds->SetSAuditFields(false);
    return ds;
}

// The definition and the persistent field must agree on name and size, so both are made here from
// the same arguments. Only the string columns pass a size; the numeric and date ones keep 0. Call
// it while the dataset is still closed.
template <class F>
F *makeField(data::TClientDataSet *dataSet, const QString &column, data::TFieldType type, int size = 0,
             const QString &label = QString())
{
    dataSet->FieldDefs().Add(column, type, size);
    F *field = data::AddPersistentField<F>(dataSet, column, size);
    if (!label.isEmpty())
        field->SetDisplayLabel(label);
    return field;
}

// Opens a lookup dataset on the server the first time; an open one keeps its rows.
void load(suite::SClientDataSet *ds, suite::TCustomRemoteServer *server)
{
    // Because of this return, a different server passed in a later call has no effect while the
    // dataset stays open.
    if (ds->Active())
        return;
    ds->SetRemoteServer(server);
    ds->SetProviderName(u"DtsPTemporal"_s);
    ds->Open();
}

// Turns the caller's number into an array index: 1 gives 0 and 5 gives 4, while 0 or 6 throws.
// Both stopwatch actions pass through here before touching the array, which keeps the access in
// bounds.
int slotOf(uint8_t number)
{
    if (number < 1 || number > gDtInicioCronometro.size())
        throw rtl::Exception(
            u"Número de cronómetro inválido para la función Cronometro: %1. Debe estar entre 1 y 5."_s.arg(number));
    return number - 1;
}

} // namespace

// Creates the four lookups and their columns without contacting a server. It must run before
// LocalQuerys, which uses these pointers unchecked.
void TDtmGnLibre::createLocationQueries()
{
    QryPais = makeLookup(this, u"QryPais"_s, u"select * from gn_paise"_s, u"cod_pais > 0"_s);
    QryPaiscod_pais = makeField<data::TSmallintField>(QryPais, u"cod_pais"_s, data::ftSmallint, 0, u"Pais"_s);
    QryPaisnom_pais = makeField<data::TStringField>(QryPais, u"nom_pais"_s, data::ftString, 40, u"Nombre Pais"_s);
    QryPaisabr_pais = makeField<data::TStringField>(QryPais, u"abr_pais"_s, data::ftString, 8);
    QryPaisind_pais = makeField<data::TIntegerField>(QryPais, u"ind_pais"_s, data::ftInteger);
    QryPaiscod_mone = makeField<data::TSmallintField>(QryPais, u"cod_mone"_s, data::ftSmallint);
    QryPaisact_usua = makeField<data::TStringField>(QryPais, u"act_usua"_s, data::ftString, 8);
    QryPaisact_hora = makeField<data::TDateTimeField>(QryPais, u"act_hora"_s, data::ftDateTime);
    QryPaisact_esta = makeField<data::TStringField>(QryPais, u"act_esta"_s, data::ftString, 1);

    // Departments, municipalities and locations share the table gn_divip. A department is a row
    // whose cod_mpio is 0, which is why its name is read from nom_mpio.
    QryDpto = makeLookup(this, u"QryDpto"_s,
                         u"select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0"_s,
                         u"cod_dpto > 0"_s);
    QryDptocod_dpto = makeField<data::TSmallintField>(QryDpto, u"cod_dpto"_s, data::ftSmallint);
    QryDptonom_mpio =
        makeField<data::TStringField>(QryDpto, u"nom_mpio"_s, data::ftString, 30, u"Nombre Departamento"_s);
    QryDptocod_pais = makeField<data::TSmallintField>(QryDpto, u"cod_pais"_s, data::ftSmallint);

    // The condition cod_loca = 0 keeps location rows out. Without it, a search by country,
    // department and municipality could stop at a location and return that name instead.
    QryMpio = makeLookup(
        this, u"QryMpio"_s,
        u"select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and cod_loca = 0"_s,
        u"cod_mpio > 0"_s);
    QryMpiocod_pais = makeField<data::TSmallintField>(QryMpio, u"cod_pais"_s, data::ftSmallint);
    QryMpiocod_dpto = makeField<data::TSmallintField>(QryMpio, u"cod_dpto"_s, data::ftSmallint);
    QryMpiocod_mpio = makeField<data::TSmallintField>(QryMpio, u"cod_mpio"_s, data::ftSmallint);
    QryMpionom_mpio = makeField<data::TStringField>(QryMpio, u"nom_mpio"_s, data::ftString, 30);

    // No persistent fields: the columns are those the server delivers.
    QryLoca = makeLookup(this, u"QryLoca"_s,
                         u"select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0"_s,
                         u"cod_loca > 0"_s);
    QryLoca->FieldDefs().Add(u"cod_pais"_s, data::ftSmallint);
    QryLoca->FieldDefs().Add(u"cod_dpto"_s, data::ftSmallint);
    QryLoca->FieldDefs().Add(u"cod_mpio"_s, data::ftSmallint);
    QryLoca->FieldDefs().Add(u"cod_loca"_s, data::ftSmallint);
    QryLoca->FieldDefs().Add(u"nom_mpio"_s, data::ftString, 30);
}

// Fills the four names from their codes, opening the lookups on first use. A code without a row
// gives a text rather than an exception, so callers can show the results directly.
void TDtmGnLibre::LocalQuerys(suite::TCustomRemoteServer *DComConnection, const rtl::Variant &Pais,
                              const rtl::Variant &Dpto, const rtl::Variant &Mpio, const rtl::Variant &Loca,
                              QString &NomPais, QString &NomDpto, QString &NomMpio, QString &NomLoca)
{
    load(QryPais, DComConnection);
    load(QryDpto, DComConnection);
    load(QryMpio, DComConnection);
    load(QryLoca, DComConnection);

    // Each level is looked up on its own, so a missing country also hides its department.
    NomPais = QryPais->Locate(u"cod_pais"_s, Pais) ? QryPaisnom_pais->AsString() : kNoExiste;
    // Lower codes are matched together with those above them, so department 5 of one country is
    // not taken for department 5 of another. Locate moves the cursor to the row found, and the
    // name must be read from there before the next search.
    NomDpto = QryDpto->Locate(u"cod_pais;cod_dpto"_s, rtl::Variant::Array({Pais, Dpto}))
                  ? QryDptonom_mpio->AsString()
                  : kNoExiste;
    NomMpio = QryMpio->Locate(u"cod_pais;cod_dpto;cod_mpio"_s, rtl::Variant::Array({Pais, Dpto, Mpio}))
                  ? QryMpionom_mpio->AsString()
                  : kNoExiste;
    NomLoca.clear();
    // A null location leaves the name empty. So does 0, since the filter of QryLoca admits no such
    // row and the second test lets it pass; a code such as 7 without a row gives the not-found
    // text.
    if (!Loca.IsNull()) {
        if (QryLoca->Locate(u"cod_pais;cod_dpto;cod_mpio;cod_loca"_s, rtl::Variant::Array({Pais, Dpto, Mpio, Loca})))
            NomLoca = QryLoca->FieldByName(u"nom_mpio"_s)->AsString();
        else if (Loca != rtl::Variant(0))
            NomLoca = kNoExiste;
    }
}

// Asks the server to resolve the codes in pValores and writes its answers into the fields named in
// pCampos. The dataset is neither put into edit state nor posted here, so both are up to the
// caller.
void TDtmGnLibre::DiviPol(suite::TCustomRemoteServer *pDcomCnction, data::TDataSet *pDataSet,
                          const std::vector<rtl::Variant> &pValores, const QStringList &pCampos)
{
    std::vector<rtl::Variant> values;
    values.reserve(pValores.size());
    // Nulls travel as a byte 0, so the server receives a number in that position and the order of
    // the values is kept.
    for (const rtl::Variant &v : pValores)
        values.push_back(v.IsNull() ? rtl::Variant((unsigned char)0) : v);
    rtl::Variant data = rtl::Variant::Array(std::move(values));
    rtl::Variant result = rtl::Variant::Array({});
    rtl::Variant error = QString();

    // The arguments refer to the three local variants, so what the server writes into result and
    // error can be read after the call. Those locals must outlive it.
    std::vector<rtl::Variant> args{rtl::Variant::ByRef(data), rtl::Variant::ByRef(result),
                                   rtl::Variant::ByRef(error)};
    const rtl::Variant answer = pDcomCnction->Call(u"DiviPol"_s, args);
    // Any answer other than 0 raises the server's text before a field has been changed.
    if (answer != rtl::Variant(0))
        throw rtl::Exception(rtl::VarToStr(error));

    // Names and results are paired by position: the first field takes result[0], the second
    // result[1]. The server must therefore return at least as many values as there are names.
    for (int i = 0; i < pCampos.size(); ++i) {
        data::TField *field = pDataSet->FieldByName(pCampos.at(i));
        field->SetAsString(rtl::VarToStr(result[i]));
    }
}

rtl::TDateTime TDtmGnLibre::Cronometro(uint8_t pByCronometro, QChar pChAccion)
{
    if (pChAccion == u'I') {
        const int slot = slotOf(pByCronometro);
        const rtl::TDateTime now = rtl::Now();
        // Starting again overwrites the earlier start. The array is shared, so two users of the
        // same number would disturb each other's measurement.
        gDtInicioCronometro[slot] = now;
        return now;
    }
    if (pChAccion == u'R') {
        const int slot = slotOf(pByCronometro);
        // The difference is a fraction of a day: 12 hours give 0.5 and 90 seconds about 0.00104.
        // The stored start is left alone, so repeated readings keep counting from the same moment.
        return rtl::Now() - gDtInicioCronometro[slot];
    }
    throw rtl::Exception(u"Accion inválida para la función Cronometro"_s);
}

void TDtmGnLibre::IniciarCronometro(uint8_t pByCronometro)
{
    Cronometro(pByCronometro, u'I');
}

rtl::TDateTime TDtmGnLibre::GetTiempoCronometro(uint8_t pByCronometro)
{
    return Cronometro(pByCronometro, u'R');
}

} // namespace support
