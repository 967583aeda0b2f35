/*
 * Builds the data module's components in code and describes their columns and parameters; no
 * dataset is opened in the functions here. The constructor runs one create function for each
 * group, and the run error list and the process log reader are built below. Their persistent
 * fields are kept in members, so other code reaches a column through a typed pointer instead of by
 * name.
 */
#include "support/UGnLibre.h"

#include "platform/data/PersistentField.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/IntegerField.h"
#include "platform/data/MemoField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class

using namespace Qt::StringLiterals;

namespace support {

TDtmGnLibre *DtmGnLibre = nullptr;

namespace {

// Width of TXT_ERRO in the run error list, shared by its column definition and its persistent
// field so that the two agree.
constexpr int kErrorLineSize = 1024;

} // namespace

// Order matters: the process log's queries start out on DBGnLibre, so the connection is made
// before them, and the error report comes last because it links to CdsRptErrores and QryGnDloge.
TDtmGnLibre::TDtmGnLibre(QObject *owner) : ui::TDataModule(owner)
{
    SetName(u"DtmGnLibre"_s);
    createErrorList();
    createProcessLogReader();
    createConnection();
    createProcessLog();
    createLocationQueries();
    createErrorReport();
}

TDtmGnLibre::~TDtmGnLibre()
{
    // The global is cleared only when it points to this instance, so destroying a second module
    // does not unhook the shared one.
    if (DtmGnLibre == this)
        DtmGnLibre = nullptr;
}

void TDtmGnLibre::createErrorList()
{
    CdsRptErrores = new data::TClientDataSet(this);
    CdsRptErrores->SetName(u"CdsRptErrores"_s);
    CdsRptErrores->FieldDefs().Add(u"TXT_ERRO"_s, data::ftString, kErrorLineSize);
    CdsRptErroresTXT_ERRO = data::AddPersistentField<data::TStringField>(CdsRptErrores, u"TXT_ERRO"_s, kErrorLineSize);

    // No column definitions of its own: the loaded packet brings them.
    CdsRptErrorAux = new data::TClientDataSet(this);
    CdsRptErrorAux->SetName(u"CdsRptErrorAux"_s);
    CdsRptErrorAuxTEX_EROR = data::AddPersistentField<data::TMemoField>(CdsRptErrorAux, u"TEX_EROR"_s);
}

void TDtmGnLibre::createProcessLogReader()
{
    QryGnDloge = new suite::SClientDataSet(this);
    QryGnDloge->SetName(u"QryGnDloge"_s);
    QryGnDloge->SetProviderName(u"DtsPGnDloge"_s);
    QryGnDloge->SetCompany(0);
    QryGnDloge->SetSAuditFields(false);
    // The parameters get a name and a type here but no value; they must be filled before the
    // dataset is opened.
    data::TParams &params = QryGnDloge->Params();
    params.CreateParam(data::ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput);
    params.CreateParam(data::ftInteger, u"PIN_RMT_LOGP"_s, data::ptInput);
    params.CreateParam(data::ftString, u"PST_COD_PROG"_s, data::ptInput);

    data::TFieldDefs &defs = QryGnDloge->FieldDefs();
    defs.Add(u"COD_EMPR"_s, data::ftSmallint, 0, true);
    defs.Add(u"RMT_LOGP"_s, data::ftInteger, 0, true);
    defs.Add(u"COD_USUA"_s, data::ftFixedChar, 8, true);
    defs.Add(u"COD_PROG"_s, data::ftFixedChar, 8, true);
    defs.Add(u"FEC_PROC"_s, data::ftDateTime, 0, true);
    defs.Add(u"RMT_ERRO"_s, data::ftInteger, 0, true);
    defs.Add(u"TXT_ERRO"_s, data::ftMemo, 0, false);

    // Each field repeats the name, size and required flag of its definition above, so a change
    // must be made in both places: COD_USUA is 8 wide and required in both, and TXT_ERRO is
    // optional in both.
    QryGnDlogeCOD_EMPR = data::AddPersistentField<data::TSmallintField>(QryGnDloge, u"COD_EMPR"_s, 0, true);
    QryGnDlogeRMT_LOGP = data::AddPersistentField<data::TIntegerField>(QryGnDloge, u"RMT_LOGP"_s, 0, true);
    QryGnDlogeCOD_USUA = data::AddPersistentField<data::TStringField>(QryGnDloge, u"COD_USUA"_s, 8, true, true);
    QryGnDlogeCOD_PROG = data::AddPersistentField<data::TStringField>(QryGnDloge, u"COD_PROG"_s, 8, true, true);
    QryGnDlogeFEC_PROC = data::AddPersistentField<data::TDateTimeField>(QryGnDloge, u"FEC_PROC"_s, 0, true);
    QryGnDlogeRMT_ERRO = data::AddPersistentField<data::TIntegerField>(QryGnDloge, u"RMT_ERRO"_s, 0, true);
    QryGnDlogeTXT_ERRO = data::AddPersistentField<data::TMemoField>(QryGnDloge, u"TXT_ERRO"_s);
}

} // namespace support
