/*
 * Binds the copy module's datasets to the server, opens them on a scenario and stamps the rows
 * added to them. The constructor builds the datasets, SetRemoteServer must follow before
 * AbrirEscenario can open one, and the new-row handlers all end in stampNewRow. The application's
 * Tag is the current company both in the query filter and in the stamped rows.
 */
#include "scenario_copy/DNmTavex.h"

#include "platform/data/AnsiText.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"
#include "scenario_copy/UNmTavex.h"

using namespace Qt::StringLiterals;

namespace tavex {

TDtmNmTavex *DtmNmTavex = nullptr;

QString CodiUsuaSesion()
{
    // Read afresh for every row: the server may change the user code during the session.
    if (const TFrmNmTavex *form = FrmNmTavex.data())
        return form->CodiUsua();
    return suite::gStCodiUsua;
}

TDtmNmTavex::TDtmNmTavex(QObject *owner) : ui::TDataModule(owner)
{
    SetName(u"DtmNmTavex"_s);
    createBudgetDataSets();
    createCompanyDataSets();
}

TDtmNmTavex::~TDtmNmTavex()
{
    // Destroying an instance that is not the registered one leaves the global pointing at the live
    // module.
    if (DtmNmTavex == this)
        DtmNmTavex = nullptr;
}

void TDtmNmTavex::SetRemoteServer(suite::TCustomRemoteServer *server)
{
    // Covers 9 tables x 2 = 18 datasets; the three company datasets are not in BudgetTables, so
    // they are bound one by one below.
    for (int i = 0; i < kBudgetTableCount; ++i) {
        SelDataSet(i)->SetRemoteServer(server);
        InsDataSet(i)->SetRemoteServer(server);
    }
    QryNmTavex->SetRemoteServer(server);
    QryNmPrein->SetRemoteServer(server);
    QryGnEmpre->SetRemoteServer(server);
}

void TDtmNmTavex::AbrirEscenario(suite::SClientDataSet *pQry, int16_t pSmAnoPres, int16_t pSmSecPres,
                                 bool pBoBombear)
{
    pQry->Close();
    data::TParams &params = pQry->Params();
    // Positions follow the markers in the SQL: company, year, sequence. Reordering the WHERE
    // clause without these lines would filter on the wrong columns.
    params[0].SetValue(rtl::Variant(int32_t(ui::Application().Tag())));
    params[1].SetValue(rtl::Variant(pSmAnoPres));
    params[2].SetValue(rtl::Variant(pSmSecPres));
    // Pumping messages lets other handlers run before this call returns, while the dataset is only
    // partly read.
    if (pBoBombear)
        pQry->OpenInChunks([] { ui::Application().ProcessMessages(); });
    else
        pQry->Open();
}

void TDtmNmTavex::stampNewRow(suite::SClientDataSet *dataSet)
{
    dataSet->FieldByName(u"ACT_USUA"_s)->SetAsAnsiString(data::ToAnsi(CodiUsuaSesion()));
    // Taken per row, so rows of one run can carry different times.
    dataSet->FieldByName(u"ACT_HORA"_s)->SetAsDateTime(rtl::Now());
    dataSet->FieldByName(u"ACT_ESTA"_s)->SetAsString(u"A"_s);
    dataSet->FieldByName(u"COD_EMPR"_s)->SetAsInteger(ui::Application().Tag());
}

// Each handler ignores its argument and stamps a fixed dataset, so it must be connected to that
// same dataset.
void TDtmNmTavex::QryInsPreinNewRecord(data::TDataSet *) { stampNewRow(QryInsPrein); }
void TDtmNmTavex::QryInsPrepaNewRecord(data::TDataSet *) { stampNewRow(QryInsPrepa); }
void TDtmNmTavex::QryInsPreauNewRecord(data::TDataSet *) { stampNewRow(QryInsPreau); }
void TDtmNmTavex::QryInsPreemNewRecord(data::TDataSet *) { stampNewRow(QryInsPreem); }
void TDtmNmTavex::QryInsPrecrNewRecord(data::TDataSet *) { stampNewRow(QryInsPrecr); }
void TDtmNmTavex::QryInsPredcNewRecord(data::TDataSet *) { stampNewRow(QryInsPredc); }
void TDtmNmTavex::QryInsPremeNewRecord(data::TDataSet *) { stampNewRow(QryInsPreme); }
void TDtmNmTavex::QryInsPrccoNewRecord(data::TDataSet *) { stampNewRow(QryInsPrcco); }
void TDtmNmTavex::QryInsPreccNewRecord(data::TDataSet *) { stampNewRow(QryInsPrecc); }

} // namespace tavex
