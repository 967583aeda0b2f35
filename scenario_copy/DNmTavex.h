#pragma once

#include "platform/data/FieldDef.h"
#include "platform/report/frxPDFExport.h"
#include "platform/ui/DataModule.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace data {
class TBlobField;
class TDataSet;
class TFloatField;
class TSmallintField;
class TStringField;
} // namespace data

namespace suite {
class SClientDataSet;
class TCustomRemoteServer;
} // namespace suite

namespace tavex {

// A column of a budget table as the module knows it: name, field kind (ftSmallint,
// ftInteger, ftFloat, ftDateTime, ftFixedChar, ftString) and size of a text column.
struct TBudgetColumn
{
    const char16_t *Name;
    data::TFieldType Kind;
    int Size;
};

// A budget table: its suffix ("Prein" for NM_PREIN, naming its datasets, providers and
// handlers), its name and its columns in the order of the persistent fields.
struct TBudgetTable
{
    const char16_t *Suffix;
    const char16_t *TableName;
    std::span<const TBudgetColumn> Columns;
};

constexpr int kBudgetTableCount = 9;

// The nine budget tables: NM_PREPA, NM_PREAU, NM_PREIN, NM_PREEM, NM_PRECR, NM_PREDC,
// NM_PREME, NM_PRCCO, NM_PRECC, in this order. Both datasets of a table take their fields
// from here.
const std::array<TBudgetTable, kBudgetTableCount> &BudgetTables();

// The session user code stamped on every inserted row: the main form's CodiUsua while the
// form exists, else the session global.
QString CodiUsuaSesion();

// The copy data module: a select and an insert dataset per budget table, the company
// datasets, and the copy engine. One instance, DtmNmTavex, created at load after DtmGnLibre
// and freed at unload. Every dataset is closed at creation; they reach the application
// server through the main form's connection, bound with SetRemoteServer when the form is
// created, so none may be opened before that.
//
// Each pair's datasets send "SELECT * FROM <table> WHERE COD_EMPR = :PSMCOD_EMPR AND
// ANO_PRES = :PSMANO_PRES AND SEC_PRES = :PSMSEC_PRES" (five lines) to the providers
// "DtsPSel<Suffix>" and "DtsPIns<Suffix>"; their persistent fields are named dataset name +
// column (QrySelPreinCOD_EMPL) and are reached with FieldByName(column).
class TDtmNmTavex : public ui::TDataModule
{
    Q_OBJECT
public:
    explicit TDtmNmTavex(QObject *owner = nullptr);
    ~TDtmNmTavex() override;

    // --- Budget datasets
    suite::SClientDataSet *QrySelPrein = nullptr;
    suite::SClientDataSet *QryInsPrein = nullptr;
    suite::SClientDataSet *QrySelPrepa = nullptr;
    suite::SClientDataSet *QryInsPrepa = nullptr;
    suite::SClientDataSet *QrySelPreau = nullptr;
    suite::SClientDataSet *QryInsPreau = nullptr;
    suite::SClientDataSet *QrySelPreem = nullptr;
    suite::SClientDataSet *QryInsPreem = nullptr;
    suite::SClientDataSet *QrySelPrecr = nullptr;
    suite::SClientDataSet *QryInsPrecr = nullptr;
    suite::SClientDataSet *QrySelPredc = nullptr;
    suite::SClientDataSet *QryInsPredc = nullptr;
    suite::SClientDataSet *QrySelPreme = nullptr;
    suite::SClientDataSet *QryInsPreme = nullptr;
    suite::SClientDataSet *QrySelPrcco = nullptr;
    suite::SClientDataSet *QryInsPrcco = nullptr;
    suite::SClientDataSet *QrySelPrecc = nullptr;
    suite::SClientDataSet *QryInsPrecc = nullptr;

    // --- Company datasets
    // "SELECT * FROM GN_EMPRE" through "DtsPNmTavex"; the main form's company dataset.
    suite::SClientDataSet *QryNmTavex = nullptr;
    // The picked source scenario (DISTINCT ANO_PRES, SEC_PRES of NM_PREIN) through "DtsPNmPrein".
    suite::SClientDataSet *QryNmPrein = nullptr;
    data::TSmallintField *QryNmPreinANO_PRES = nullptr;
    data::TSmallintField *QryNmPreinSEC_PRES = nullptr;
    // The current company's GN_EMPRE row through "DtsGnEmpre" (parameter PSM_COD_EMPR);
    // the error report's company header.
    suite::SClientDataSet *QryGnEmpre = nullptr;
    data::TSmallintField *QryGnEmpreCOD_EMPR = nullptr;
    data::TStringField *QryGnEmpreINI_EMPR = nullptr;
    data::TStringField *QryGnEmpreNOM_EMPR = nullptr;
    data::TBlobField *QryGnEmpreBMP_REPO = nullptr;
    data::TFloatField *QryGnEmpreNIT_EMPR = nullptr;
    data::TSmallintField *QryGnEmprePAI_EMPR = nullptr;

    // The PDF export filter; while it lives the module's report previews offer it.
    report::TfrxPDFExport *frxPDFExport1 = nullptr;

    // The select and insert dataset of BudgetTables()[index].
    suite::SClientDataSet *SelDataSet(int index) const;
    suite::SClientDataSet *InsDataSet(int index) const;

    // Names the application server connection of every dataset of the module.
    void SetRemoteServer(suite::TCustomRemoteServer *server);

    // Closes a dataset of a scenario query and opens it on the current company (the
    // application's Tag, sent as a 32-bit value) and the given year and sequence (16-bit),
    // setting its three parameters by position. With pBoBombear the rows are read in chunks
    // with the message pump between them, so that a large select leaves the window alive.
    void AbrirEscenario(suite::SClientDataSet *pQry, int16_t pSmAnoPres, int16_t pSmSecPres,
                        bool pBoBombear = false);

    // --- Copy engine (DNmTavexCopy.cpp)
    // Runs the seven group processes in the order of the progress rows; catches nothing, so
    // an error outside a row ends the run there and reaches the caller.
    void procesar();
    // One group each, skipped when its run flag (gBoNm<Sfx>) is false. The source scenario
    // (current company, gSmAnoOrig, gSmSecOrig) is read whole, then every row is inserted into
    // the insert dataset, which the validation has opened on the new scenario, under
    // gSmAnoNuev / gSmSecNuev, posted and applied at once; a source column without a value
    // stays without a value in the new row. The progress row shows the state,
    // the percentage and a bar of 4 pixels per percent; a row that fails gives one line of the
    // run's error list and the next row follows; an empty source gives a text line.
    // ProcesoNmPrecr copies NM_PRECR, NM_PREDC and NM_PREME in turn on one progress row.
    void ProcesoNmPrepa();
    void ProcesoNmPreau();
    void ProcesoNmPrein();
    void ProcesoNmPreem();
    void ProcesoNmPrecr();
    void ProcesoNmPrcco();
    void ProcesoNmPrecc();

    // --- New-row handlers of the insert datasets: stamp ACT_USUA (the session user, as
    // 8-bit text), ACT_HORA (now), ACT_ESTA ("A") and COD_EMPR (the current company).
    void QryInsPreinNewRecord(data::TDataSet *DataSet);
    void QryInsPrepaNewRecord(data::TDataSet *DataSet);
    void QryInsPreauNewRecord(data::TDataSet *DataSet);
    void QryInsPreemNewRecord(data::TDataSet *DataSet);
    void QryInsPrecrNewRecord(data::TDataSet *DataSet);
    void QryInsPredcNewRecord(data::TDataSet *DataSet);
    void QryInsPremeNewRecord(data::TDataSet *DataSet);
    void QryInsPrccoNewRecord(data::TDataSet *DataSet);
    void QryInsPreccNewRecord(data::TDataSet *DataSet);

private:
    void createBudgetDataSets();
    void createCompanyDataSets();
    void stampNewRow(suite::SClientDataSet *dataSet);
};

// The module's one copy data module; null while the module is not loaded.
extern TDtmNmTavex *DtmNmTavex;

} // namespace tavex
