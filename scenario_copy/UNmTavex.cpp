#include "scenario_copy/UNmTavex.h"

#include "platform/data/DataSource.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/Ugnproce.h"
#include "platform/suite/VNotas.h"
#include "platform/suite/VrDBQbe.h"
#include "scenario_copy/DNmTavex.h"

namespace tavex {

QPointer<TFrmNmTavex> FrmNmTavex;

int16_t gSmAnoOrig = 0;
int16_t gSmSecOrig = 0;
int16_t gSmAnoNuev = 0;
int16_t gSmSecNuev = 0;
bool gBoNmPrepa = false;
bool gBoNmPreau = false;
bool gBoNmPrein = false;
bool gBoNmPreem = false;
bool gBoNmPrecr = false;
bool gBoNmPrcco = false;
bool gBoNmPrecc = false;

TFrmNmTavex::TFrmNmTavex(QWidget *parent) : suite::TFrmFormaProcesos(parent)
{
    SetName(QStringLiteral("FrmNmTavex"));
    SetCaption(QStringLiteral("LUMT - Nómina - Copia de Escenarios Presupuesto"));
    SetClientHeight(491);
    NotasNorvia->SetTituloForma(QStringLiteral("Copia escenarios de presupuesto"));
    DCOMCnction->SetServerGUID(QStringLiteral("{8824021E-299A-4021-BF89-41571595D82D}"));
    DCOMCnction->SetServerName(QStringLiteral("VNmTavex.VNmTavexDmr"));
}

TFrmNmTavex::~TFrmNmTavex() = default;

QString TFrmNmTavex::CodiUsua() const { return suite::gStCodiUsua; }

void TFrmNmTavex::FormCreate(QObject *Sender)
{
    // The copy data module's datasets reach the server through this form's connection; they
    // are bound before the base form opens the session, whose company change reads them.
    if (DtmNmTavex) {
        DtmNmTavex->SetRemoteServer(DCOMCnction);
        DtsFrm->SetDataSet(DtmNmTavex->QryNmTavex);
        VrDBQbe1->SetDataset(DtmNmTavex->QryNmTavex);
    }
    suite::gStNombProg = QStringLiteral("VNmTavex");
    suite::TFrmFormaProcesos::FormCreate(Sender);
}

void TFrmNmTavex::FormClose(QObject *Sender, ui::TCloseAction &Action)
{
    suite::TFrmFormaProcesos::FormClose(Sender, Action);
}

void TFrmNmTavex::cmbEmpresaChange(QObject *Sender)
{
    suite::TFrmFormaProcesos::cmbEmpresaChange(Sender);
}

} // namespace tavex
