// The copy data module's resource: the budget tables' columns and the datasets built on them.
#include "scenario_copy/DNmTavex.h"

#include "platform/data/PersistentField.h"
#include "platform/data/BlobField.h"
#include "platform/data/FloatField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class

using namespace Qt::StringLiterals;

namespace tavex {

namespace {

using enum db::TFieldType;

// NM_PREPA
constexpr TBudgetColumn kPrepa[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"FIL_TROS", ftFixedChar, 1},
    {u"POR_AMIN", ftFloat, 0}, {u"COD_SUEL", ftSmallint, 0}, {u"COD_FIJ1", ftSmallint, 0},
    {u"COD_FIJ2", ftSmallint, 0}, {u"COD_FIJ3", ftSmallint, 0}, {u"COD_INTE", ftSmallint, 0},
    {u"SEC_PRES", ftSmallint, 0}, {u"MAN_MACP", ftFixedChar, 1}, {u"TAS_CONV", ftFloat, 0},
};

// NM_PREAU
constexpr TBudgetColumn kPreau[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"COD_TNOM", ftSmallint, 0},
    {u"COD_GPRO", ftSmallint, 0}, {u"COD_CARG", ftFixedChar, 6}, {u"MES_AUME", ftSmallint, 0},
    {u"POR_AUME", ftFloat, 0}, {u"OTR_AUME", ftFixedChar, 1}, {u"MES_OAUM", ftSmallint, 0},
    {u"POR_OAUM", ftFloat, 0}, {u"SEC_PRES", ftSmallint, 0},
};

// NM_PREIN
constexpr TBudgetColumn kPrein[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"FEC_CORT", ftDateTime, 0},
    {u"TIP_EMPL", ftFixedChar, 1}, {u"COD_EMPL", ftFloat, 0}, {u"NRO_CONT", ftFixedChar, 12},
    {u"SUE_BASI", ftFloat, 0}, {u"CON_FIJ1", ftFloat, 0}, {u"CON_FIJ2", ftFloat, 0},
    {u"CON_FIJ3", ftFloat, 0}, {u"COD_TNOM", ftSmallint, 0}, {u"COD_GPRO", ftSmallint, 0},
    {u"COD_CARG", ftFixedChar, 6}, {u"COD_CCOS", ftSmallint, 0}, {u"COD_ARBO", ftSmallint, 0},
    {u"IDE_ARBO", ftFixedChar, 2}, {u"COD_NIV1", ftInteger, 0}, {u"COD_NIV2", ftInteger, 0},
    {u"COD_NIV3", ftInteger, 0}, {u"COD_NIV4", ftInteger, 0}, {u"COD_NIV5", ftInteger, 0},
    {u"COD_NIV6", ftInteger, 0}, {u"COD_NIV7", ftInteger, 0}, {u"RMT_NIVE", ftInteger, 0},
    {u"MES_AUME", ftSmallint, 0}, {u"POR_AUME", ftFloat, 0}, {u"MES_OAUM", ftSmallint, 0},
    {u"POR_OAUM", ftFloat, 0}, {u"FEC_SUEL", ftDateTime, 0}, {u"TIP_SALA", ftFixedChar, 1},
    {u"FEC_INGR", ftDateTime, 0}, {u"SEC_PRES", ftSmallint, 0}, {u"FEC_VENC", ftDateTime, 0},
    {u"IND_SIND", ftFixedChar, 1}, {u"COD_CENP", ftSmallint, 0}, {u"PRE_ESTA", ftFixedChar, 1},
    {u"CAR_PROY", ftFixedChar, 6}, {u"RMT_PLAN", ftInteger, 0}, {u"COD_ESCA", ftFixedChar, 5},
    {u"TIP_MANO", ftFixedChar, 1}, {u"TIP_CARG", ftFixedChar, 3}, {u"TIP_CONT", ftFixedChar, 1},
    {u"TIP_REMU", ftFixedChar, 1}, {u"POR_REMU", ftFloat, 0}, {u"FEC_CONT", ftDateTime, 0},
    {u"TIP_RETE", ftFixedChar, 1}, {u"FOR_PAGO", ftFixedChar, 1}, {u"IND_ACTI", ftFixedChar, 1},
    {u"FEC_NOMB", ftDateTime, 0}, {u"RES_NOMB", ftFixedChar, 10}, {u"FEC_POSE", ftDateTime, 0},
    {u"RES_POSE", ftFixedChar, 10}, {u"COD_MDEJ", ftFixedChar, 5}, {u"RES_DEJA", ftFixedChar, 10},
    {u"FEC_DEJA", ftDateTime, 0}, {u"REG_CESA", ftFixedChar, 1}, {u"FEC_CESA", ftDateTime, 0},
    {u"FEC_VACA", ftDateTime, 0}, {u"FEC_ANTI", ftDateTime, 0}, {u"FEC_RESO", ftDateTime, 0},
    {u"VAL_FIJ4", ftFloat, 0}, {u"CAN_FIJ4", ftFloat, 0}, {u"FEC_FIJ4", ftDateTime, 0},
    {u"VAL_FIJ5", ftFloat, 0}, {u"CAN_FIJ5", ftFloat, 0}, {u"FEC_FIJ5", ftDateTime, 0},
    {u"VAL_FIJ6", ftFloat, 0}, {u"CAN_FIJ6", ftFloat, 0}, {u"FEC_FIJ6", ftDateTime, 0},
    {u"VAL_FIJ7", ftFloat, 0}, {u"CAN_FIJ7", ftFloat, 0}, {u"FEC_FIJ7", ftDateTime, 0},
    {u"VAL_FIJ8", ftFloat, 0}, {u"CAN_FIJ8", ftFloat, 0}, {u"FEC_FIJ8", ftDateTime, 0},
    {u"TIP_REGI", ftFixedChar, 1}, {u"TIP_PENS", ftFixedChar, 1},
};

// NM_PREEM
constexpr TBudgetColumn kPreem[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"MES_PRES", ftSmallint, 0},
    {u"COD_EMPL", ftFloat, 0}, {u"NRO_CONT", ftFixedChar, 12}, {u"COD_CONC", ftSmallint, 0},
    {u"CAN_CONC", ftFloat, 0}, {u"VAL_CONC", ftFloat, 0}, {u"SEC_PRES", ftSmallint, 0},
};

// NM_PRECR
constexpr TBudgetColumn kPrecr[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"COD_CONC", ftSmallint, 0},
    {u"VAL_PREA", ftFloat, 0}, {u"SEC_PRES", ftSmallint, 0}, {u"PRE_MESE", ftFixedChar, 1},
    {u"TIP_CLAS", ftFixedChar, 1},
};

// NM_PREDC
constexpr TBudgetColumn kPredc[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"COD_CONC", ftSmallint, 0},
    {u"COD_CARG", ftFixedChar, 6}, {u"SEC_PRES", ftSmallint, 0},
};

// NM_PREME
constexpr TBudgetColumn kPreme[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"COD_CONC", ftSmallint, 0},
    {u"SEC_PRES", ftSmallint, 0}, {u"MES_PRES", ftSmallint, 0}, {u"COD_CARG", ftFixedChar, 6},
    {u"VAL_CLAS", ftFixedChar, 6}, {u"VAL_PRES", ftFloat, 0},
};

// NM_PRCCO
constexpr TBudgetColumn kPrcco[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"SEC_PRES", ftSmallint, 0},
    {u"COD_CCOS", ftSmallint, 0}, {u"COD_CONC", ftSmallint, 0}, {u"CAN_CONC", ftFloat, 0},
    {u"VAL_CONC", ftFloat, 0},
};

// NM_PRECC
constexpr TBudgetColumn kPrecc[] = {
    {u"ACT_USUA", ftFixedChar, 8}, {u"ACT_HORA", ftDateTime, 0}, {u"ACT_ESTA", ftFixedChar, 1},
    {u"COD_EMPR", ftSmallint, 0}, {u"ANO_PRES", ftSmallint, 0}, {u"SEC_PRES", ftSmallint, 0},
    {u"COD_CCOS", ftSmallint, 0}, {u"COD_CONC", ftSmallint, 0}, {u"CAN_CONC", ftFloat, 0},
    {u"VAL_CONC", ftFloat, 0}, {u"COD_CARG", ftString, 6},
};

// Member pointers of the pairs, in the order of BudgetTables(); each insert dataset's
// new-row handler beside it.
struct TPairMembers
{
    // Pointers to members, not to datasets, so one constant table serves whichever instance
    // this->* is applied to. The member itself stays null until createBudgetDataSets stores the
    // dataset.
    suite::SClientDataSet *TDtmNmTavex::*Sel;
    suite::SClientDataSet *TDtmNmTavex::*Ins;
    void (TDtmNmTavex::*NewRecord)(data::TDataSet *);
};

// Row i must describe the same table as BudgetTables()[i] and value i of the copy engine's TTabla:
// index 2 is Prein in all three. Swapped rows still compile, but a dataset built for one table
// would land in another table's member. Missing rows compile too and leave null member pointers at
// the end.
constexpr TPairMembers kPairs[kBudgetTableCount] = {
    {&TDtmNmTavex::QrySelPrepa, &TDtmNmTavex::QryInsPrepa, &TDtmNmTavex::QryInsPrepaNewRecord},
    {&TDtmNmTavex::QrySelPreau, &TDtmNmTavex::QryInsPreau, &TDtmNmTavex::QryInsPreauNewRecord},
    {&TDtmNmTavex::QrySelPrein, &TDtmNmTavex::QryInsPrein, &TDtmNmTavex::QryInsPreinNewRecord},
    {&TDtmNmTavex::QrySelPreem, &TDtmNmTavex::QryInsPreem, &TDtmNmTavex::QryInsPreemNewRecord},
    {&TDtmNmTavex::QrySelPrecr, &TDtmNmTavex::QryInsPrecr, &TDtmNmTavex::QryInsPrecrNewRecord},
    {&TDtmNmTavex::QrySelPredc, &TDtmNmTavex::QryInsPredc, &TDtmNmTavex::QryInsPredcNewRecord},
    {&TDtmNmTavex::QrySelPreme, &TDtmNmTavex::QryInsPreme, &TDtmNmTavex::QryInsPremeNewRecord},
    {&TDtmNmTavex::QrySelPrcco, &TDtmNmTavex::QryInsPrcco, &TDtmNmTavex::QryInsPrccoNewRecord},
    {&TDtmNmTavex::QrySelPrecc, &TDtmNmTavex::QryInsPrecc, &TDtmNmTavex::QryInsPreccNewRecord},
};

// The scenario's three key parameters, small integers, in the order callers set them.
void addScenarioParams(suite::SClientDataSet *dataSet)
{
    // AbrirEscenario fills these by position, so the company must stay at 0, the year at 1 and the
    // sequence at 2. The names must equal the placeholders written by scenarioCommand.
    data::TParams &params = dataSet->Params();
    params.CreateParam(ftSmallint, u"PSMCOD_EMPR"_s, data::ptInput);
    params.CreateParam(ftSmallint, u"PSMANO_PRES"_s, data::ptInput);
    params.CreateParam(ftSmallint, u"PSMSEC_PRES"_s, data::ptInput);
}

// Five lines, each ended by CR LF: the select list, the table and the scenario key.
QString scenarioCommand(const QString &selectList, const QString &table)
{
    // Only the select list and table name are joined into the text, exactly as passed; the key
    // values travel as parameters. For "*" and "NM_PREPA" the first two lines read "SELECT *" and
    // "  FROM NM_PREPA".
    const QString lines[] = {
        u"SELECT "_s + selectList,
        u"  FROM "_s + table,
        u" WHERE COD_EMPR = :PSMCOD_EMPR AND"_s,
        u"       ANO_PRES = :PSMANO_PRES AND"_s,
        u"       SEC_PRES = :PSMSEC_PRES"_s,
    };
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

// Gives all 21 datasets their common settings. The result is closed and still lacks a connection,
// command, parameters and fields; the callers add what each query needs, and SetRemoteServer names
// the connection later.
suite::SClientDataSet *newDataSet(TDtmNmTavex *owner, const QString &name, const QString &provider)
{
    // The module is passed as owner, which is why its destructor has no deletes for the datasets.
    auto *dataSet = new suite::SClientDataSet(owner);
    dataSet->SetName(name);
    dataSet->SetProviderName(provider);
    dataSet->SetCompany(0);
    dataSet->SetSAuditFields(false);
    return dataSet;
}

// Declares one column on a dataset that is still closed. The component name is prefixed with the
// dataset's, since a column such as ACT_USUA recurs in every budget dataset; the field name stays
// the bare column, which FieldByName looks up.
void addColumnField(data::TDataSet *dataSet, const TBudgetColumn &column)
{
    data::TField *field = data::TField::Create(column.Kind, dataSet);
    const QString name = QString::fromUtf16(column.Name);
    field->SetName(dataSet->Name() + name);
    field->SetFieldName(name);
    // Size is 0 for numbers and date-times, so their fields keep the default; text columns give 1
    // to 12, the largest being NRO_CONT.
    if (column.Size > 0)
        field->SetSize(column.Size);
    // COD_CARG shows the difference: it is ftString in NM_PRECC and stays unmarked there, but
    // ftFixedChar in the other tables that have it.
    if (column.Kind == ftFixedChar)
        field->SetFixedChar(true);
    // Bound last, so the field joins the dataset with its name, column, size and fixed flag
    // already set.
    field->SetDataSet(dataSet);
}

} // namespace

// The array is a local static, built on the first call and shared by later ones, so callers may
// keep the reference. Columns are views on the constant arrays above, not copies.
const std::array<TBudgetTable, kBudgetTableCount> &BudgetTables()
{
    // A new table needs a row here, a larger kBudgetTableCount, a kPairs row at the same position,
    // two dataset members and a handler. A new column only needs its array entry, as the view
    // takes its length from the array.
    static const std::array<TBudgetTable, kBudgetTableCount> tables = {{
        {u"Prepa", u"NM_PREPA", kPrepa},
        {u"Preau", u"NM_PREAU", kPreau},
        {u"Prein", u"NM_PREIN", kPrein},
        {u"Preem", u"NM_PREEM", kPreem},
        {u"Precr", u"NM_PRECR", kPrecr},
        {u"Predc", u"NM_PREDC", kPredc},
        {u"Preme", u"NM_PREME", kPreme},
        {u"Prcco", u"NM_PRCCO", kPrcco},
        {u"Precc", u"NM_PRECC", kPrecc},
    }};
    return tables;
}

// Reads the member named by kPairs on this instance, so index 2 gives QrySelPrein. The index must
// lie from 0 to 8.
suite::SClientDataSet *TDtmNmTavex::SelDataSet(int index) const
{
    return this->*kPairs[index].Sel;
}

suite::SClientDataSet *TDtmNmTavex::InsDataSet(int index) const
{
    return this->*kPairs[index].Ins;
}

// Builds both datasets of each table from its BudgetTables() row. For i = 2 the suffix Prein gives
// QrySelPrein on provider DtsPSelPrein and QryInsPrein on DtsPInsPrein, both selecting from
// NM_PREIN.
void TDtmNmTavex::createBudgetDataSets()
{
    for (int i = 0; i < kBudgetTableCount; ++i) {
        const TBudgetTable &table = BudgetTables()[size_t(i)];
        const QString suffix = QString::fromUtf16(table.Suffix);
        const QString command = scenarioCommand(u"*"_s, QString::fromUtf16(table.TableName));
        for (bool insert : {false, true}) {
            const QString kind = insert ? u"Ins"_s : u"Sel"_s;
            suite::SClientDataSet *dataSet =
                newDataSet(this, u"Qry"_s + kind + suffix, u"DtsP"_s + kind + suffix);
            // Both sides get the same query; the parameter values set at opening decide whether a
            // dataset holds the source scenario or the new one.
            dataSet->SetCommandText(command);
            addScenarioParams(dataSet);
            for (const TBudgetColumn &column : table.Columns)
                addColumnField(dataSet, column);
            // Must precede the InsDataSet(i) call below, which reads the member stored here.
            this->*(insert ? kPairs[i].Ins : kPairs[i].Sel) = dataSet;
        }
        auto handler = kPairs[i].NewRecord;
        // Rows are added only through the insert datasets, so only they get a handler.
        // CopiarParte's Insert fires it before the columns are copied, and EsColumnaFija then
        // keeps the copy off the stamped company and audit values. The lambda holds this, so it
        // must not run once the module is gone.
        InsDataSet(i)->OnNewRecord = [this, handler](data::TDataSet *dataSet) {
            (this->*handler)(dataSet);
        };
    }
}

void TDtmNmTavex::createCompanyDataSets()
{
    QryNmTavex = newDataSet(this, u"QryNmTavex"_s, u"DtsPNmTavex"_s);
    // With no condition and no parameters, the query asks for the rows of every company.
    QryNmTavex->SetCommandText(u"SELECT * FROM GN_EMPRE\r\n"_s);

    QryNmPrein = newDataSet(this, u"QryNmPrein"_s, u"DtsPNmPrein"_s);
    // The conditions already fix year and sequence, so DISTINCT folds the matches into at most one
    // row: 500 rows of year 2024, sequence 1 give the single row 2024, 1. An empty result means
    // that NM_PREIN has nothing for the scenario.
    QryNmPrein->SetCommandText(scenarioCommand(u"DISTINCT ANO_PRES, SEC_PRES"_s, u"NM_PREIN"_s));
    // Having the same three parameters in the same order lets AbrirEscenario open this dataset
    // too.
    addScenarioParams(QryNmPrein);
    QryNmPreinANO_PRES = data::AddPersistentField<data::TSmallintField>(QryNmPrein, u"ANO_PRES"_s);
    QryNmPreinSEC_PRES = data::AddPersistentField<data::TSmallintField>(QryNmPrein, u"SEC_PRES"_s);

    // No command text: the provider's own query answers for the company sent.
    QryGnEmpre = newDataSet(this, u"QryGnEmpre"_s, u"DtsGnEmpre"_s);
    // A single parameter, spelled with an underscore after PSM, unlike the scenario's.
    // AbrirEscenario sets three by position, so it does not fit this dataset.
    QryGnEmpre->Params().CreateParam(ftSmallint, u"PSM_COD_EMPR"_s, data::ptInput);
    QryGnEmpreCOD_EMPR = data::AddPersistentField<data::TSmallintField>(QryGnEmpre, u"COD_EMPR"_s, 0, true);
    QryGnEmpreINI_EMPR = data::AddPersistentField<data::TStringField>(QryGnEmpre, u"INI_EMPR"_s, 10, true);
    // These fields are not built from a column kind, so the fixed width that addColumnField
    // derives from ftFixedChar is marked by hand, here and for NOM_EMPR.
    QryGnEmpreINI_EMPR->SetFixedChar(true);
    QryGnEmpreNOM_EMPR = data::AddPersistentField<data::TStringField>(QryGnEmpre, u"NOM_EMPR"_s, 80, true);
    QryGnEmpreNOM_EMPR->SetFixedChar(true);
    QryGnEmpreBMP_REPO = data::AddPersistentField<data::TBlobField>(QryGnEmpre, u"BMP_REPO"_s);
    QryGnEmpreNIT_EMPR = data::AddPersistentField<data::TFloatField>(QryGnEmpre, u"NIT_EMPR"_s, 0, true);
    QryGnEmprePAI_EMPR = data::AddPersistentField<data::TSmallintField>(QryGnEmpre, u"PAI_EMPR"_s);

    // Takes the module as owner like the datasets, but uses no server connection, so
    // SetRemoteServer leaves it out.
    frxPDFExport1 = new report::TfrxPDFExport(this);
    frxPDFExport1->SetName(u"frxPDFExport1"_s);
    frxPDFExport1->Settings().Author = u"FastReport"_s;
    frxPDFExport1->Settings().Subject = u"FastReport PDF export"_s;
}

} // namespace tavex
