/*
 * Drives the form that copies a budget scenario, identified by a year and a sequence, to a new
 * year and sequence for the ticked table groups. FormCreate binds the data module's datasets to
 * the form's connection before the base class opens the session, and a company change then reloads
 * the report header and the key help. The lookup fills in the source scenario, and Aceptar runs
 * validation, copy and closing in that order. Validation hands its results to the copy through the
 * namespace globals. Grupo ties a group index to its controls and its flag, so the loops over
 * groups need no control names.
 */
#include "scenario_copy/UNmTavex.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/Ugnproce.h"
#include "platform/suite/VInfoAyuda.h"
#include "platform/suite/VNotas.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpinEdit.h"
#include "scenario_copy/DNmTavex.h"
#include "support/DLLUFORM.h"
#include "support/UGnLibre.h"

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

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

namespace {

// The key help of the source labels is that of the initial budget data program.
const QString kProgramaAyuda = u"VNmPrein"_s;
// Field names joined by semicolons. The same text is passed as both key arguments of
// CrearLlavesInformacion, for the year label and for the sequence label.
const QString kLlavesEscenario = u"ANO_PRES;SEC_PRES"_s;

// The new sequence as the small integer it is stored as; false when the text is no integer
// or lies outside -32768..32767.
bool LeerSecuencial(const QString &texto, int16_t &valor)
{
    // Parsing into 64 bits lets the range test see the true number: 40000 parses, exceeds 32767
    // and is refused, while a direct cast to int16_t would turn it into -25536. valor is written
    // only on success.
    int64_t n = 0;
    if (!rtl::TryStrToInt64(texto, n) || n < std::numeric_limits<int16_t>::min()
        || n > std::numeric_limits<int16_t>::max())
        return false;
    valor = int16_t(n);
    return true;
}

} // namespace

TFrmNmTavex::TFrmNmTavex(QWidget *parent) : suite::TFrmFormaProcesos(parent)
{
    SetName(u"FrmNmTavex"_s);
    SetCaption(u"LUMT - Nómina - Copia de Escenarios Presupuesto"_s);
    SetClientHeight(491);
    NotasNorvia->SetTituloForma(u"Copia escenarios de presupuesto"_s);
    DCOMCnction->SetServerGUID(u"{8824021E-299A-4021-BF89-41571595D82D}"_s);
    DCOMCnction->SetServerName(u"VNmTavex.VNmTavexDmr"_s);

    // Has to come before the connections below: VPFEscOrig, BtnErrores, Label5 and Label6 are null
    // until this call creates them.
    CrearComponentes();

    ui::On(VPFEscOrig, &suite::TVPField::OnClick, this, &TFrmNmTavex::VPFEscOrigClick);
    ui::On(BitBtnAcepta, &ui::TBitBtn::OnClick, this, &TFrmNmTavex::BitBtnAceptaClick);
    ui::On(BtnErrores, &ui::TBitBtn::OnClick, this, &TFrmNmTavex::BtnErroresClick);
    ui::On(Label5, &ui::TLabel::OnClick, this, &TFrmNmTavex::Label5Click);
    ui::On(Label6, &ui::TLabel::OnClick, this, &TFrmNmTavex::Label6Click);
}

TFrmNmTavex::~TFrmNmTavex() = default;

// The case numbers must follow the order of kSufijos, because CrearComponentes places row i by
// that order; index 4, for example, is Precr in both. The control pointers are only useful after
// CrearComponentes has run. Flag points at the global itself, so a caller that writes through it
// changes the run's settings even though this method is const.
TFrmNmTavex::TGrupo TFrmNmTavex::Grupo(int i) const
{
    switch (i) {
    case 0: return {ChkNmPrepa, LblProNmPrepa, LblPorNmPrepa, ShpProNmPrepa, &gBoNmPrepa};
    case 1: return {ChkNmPreau, LblProNmPreau, LblPorNmPreau, ShpProNmPreau, &gBoNmPreau};
    case 2: return {ChkNmPrein, LblProNmPrein, LblPorNmPrein, ShpProNmPrein, &gBoNmPrein};
    case 3: return {ChkNmPreem, LblProNmPreem, LblPorNmPreem, ShpProNmPreem, &gBoNmPreem};
    case 4: return {ChkNmPrecr, LblProNmPrecr, LblPorNmPrecr, ShpProNmPrecr, &gBoNmPrecr};
    case 5: return {ChkNmPrcco, LblProNmPrcco, LblPorNmPrcco, ShpProNmPrcco, &gBoNmPrcco};
    case 6: return {ChkNmPrecc, LblProNmPrecc, LblPorNmPrecc, ShpProNmPrecc, &gBoNmPrecc};
    // The loops here stop at kGrupos, so this is reached if kGrupos grows without a matching case
    // above.
    default: throw rtl::EListError(u"Índice de grupo de tablas fuera de rango (%1)"_s.arg(i));
    }
}

QString TFrmNmTavex::CodiUsua() const { return suite::gStCodiUsua; }

void TFrmNmTavex::IniciarProgreso(int pInAncho)
{
    for (int i = 0; i < kGrupos; ++i) {
        const TGrupo g = Grupo(i);
        g.Shp->SetWidth(pInAncho);
        g.LblPro->SetCaption(QString());
        g.LblPor->SetCaption(QString());
    }
}

void TFrmNmTavex::FormCreate(QObject *Sender)
{
    // The copy data module's datasets reach the server through this form's connection; they
    // are bound before the base form opens the session, whose company change reads them.
    if (DtmNmTavex) {
        DtmNmTavex->SetRemoteServer(DCOMCnction);
        DtsFrm->SetDataSet(DtmNmTavex->QryNmTavex);
        VrDBQbe1->SetDataset(DtmNmTavex->QryNmTavex);
    }
    // Set before the base FormCreate runs. BtnErroresClick later hands the same name to the error
    // report as its program code.
    suite::gStNombProg = u"VNmTavex"_s;
    suite::TFrmFormaProcesos::FormCreate(Sender);

    // The spin edit brings a year outside its range to the nearer bound.
    SpinEdtAnoNuev->SetValue(support::DtmGnLibre->Year(rtl::Date()));
    // ValidarVariables refuses "0", so the user has to enter a sequence before a run can start.
    EdtSecNuev->SetText(u"0"_s);
    IniciarProgreso(0);
}

void TFrmNmTavex::FormClose(QObject *Sender, ui::TCloseAction &Action)
{
    suite::TFrmFormaProcesos::FormClose(Sender, Action);
    // Puts the bars back to the full width CrearComponentes gave them, with empty labels.
    IniciarProgreso(kAnchoBarra);
}

void TFrmNmTavex::cmbEmpresaChange(QObject *Sender)
{
    suite::TFrmFormaProcesos::cmbEmpresaChange(Sender);

    // The company header of the error report.
    suite::SClientDataSet *empresa = DtmNmTavex->QryGnEmpre;
    // Closed before the parameter changes and opened again afterwards, so that the header row is
    // fetched for the company now in the application's Tag.
    empresa->Close();
    empresa->Params().ParamByName(u"PSM_COD_EMPR"_s).SetValue(rtl::Variant(int16_t(ui::Application().Tag())));
    empresa->Open();

    // Key help of the source labels: the server answers the help path of each program asked,
    // once per label. The user type and code go by reference: the server may update them.
    rtl::Variant programas = rtl::Variant::Array({rtl::Variant(u"\""_s + kProgramaAyuda + u"\",\""_s
                                                               + kProgramaAyuda + u"\""_s)});
    // Variants of their own for the two session strings, since the call takes variants by
    // reference; the values are carried back to the globals after it.
    rtl::Variant tipo(suite::gStTipoUsuario);
    rtl::Variant usuario(suite::gStCodiUsua);
    rtl::Variant resultado;
    // The arguments are positional: program list, session text, user type, user code, result. The
    // ByRef entries refer to the locals above, which therefore have to outlive the call.
    std::vector<rtl::Variant> args;
    args.push_back(rtl::Variant::ByRef(programas));
    args.push_back(rtl::Variant(suite::gStCodiUsua + u' ' + suite::gStPassUsua + u' ' + suite::gStCodiEmpr
                                + suite::gStTipoUsuario));
    args.push_back(rtl::Variant::ByRef(tipo));
    args.push_back(rtl::Variant::ByRef(usuario));
    args.push_back(rtl::Variant::ByRef(resultado));
    DCOMCnction->Call(u"BuscarPathProgramaArreglo"_s, args);
    // A null or empty answer becomes an empty string. The second assignment also changes what
    // CodiUsua returns from here on.
    suite::gStTipoUsuario = tipo.IsEmptyOrNull() ? QString() : tipo.AsString();
    suite::gStCodiUsua = usuario.IsEmptyOrNull() ? QString() : usuario.AsString();

    rtl::Variant arreglo = rtl::Variant::Array({});
    {
        // The first element of the answer is a single comma-separated text. SetCommaText splits
        // it, so "A,B" gives two entries in arreglo; a null element gives none.
        const rtl::Variant &item = resultado.Deref()[0].Deref();
        rtl::TStringList lista;
        lista.SetCommaText(item.IsEmptyOrNull() ? QString() : item.AsString());
        for (const QString &s : lista.Lines())
            arreglo.ArrayAppend(rtl::Variant(s));
    }
    VInfoAyuda1->AsignarEventosMouseDown({LblAnoPres, LblSecPres}, arreglo);
    VInfoAyuda1->CrearLlavesInformacion(kLlavesEscenario, kLlavesEscenario, LblAnoPres);
    VInfoAyuda1->CrearLlavesInformacion(kLlavesEscenario, kLlavesEscenario, LblSecPres);
}

void TFrmNmTavex::VPFEscOrigClick(QObject *Sender)
{
    const int empresa = ui::Application().Tag();
    // The query is rebuilt at each click so that it filters on the current company. Without the
    // Clear, the new lines would be added to those of the previous click. DISTINCT leaves one line
    // per scenario however many rows NM_PREIN holds for it.
    VPFEscOrig->SQL().Clear();
    VPFEscOrig->SQL().Add(u"SELECT DISTINCT ANO_PRES, SEC_PRES"_s);
    VPFEscOrig->SQL().Add(u"  FROM NM_PREIN"_s);
    VPFEscOrig->SQL().Add(u" WHERE COD_EMPR = "_s + QString::number(empresa));

    if (support::EjecutarLupa(VPFEscOrig)) {
        // Valores is read by position, in the order of the SELECT: 0 is the year, 1 the sequence.
        EdtAnoOrig->SetText(VPFEscOrig->Valores()[0]);
        EdtSecOrig->SetText(VPFEscOrig->Valores()[1]);
        suite::SClientDataSet *prein = DtmNmTavex->QryNmPrein;
        // Opening QryNmPrein on the chosen scenario supplies the hidden data-bound edits, which
        // reach it through DtsNmPrein.
        DtmNmTavex->AbrirEscenario(prein, int16_t(rtl::StrToInt(EdtAnoOrig->Text())),
                                   int16_t(rtl::StrToInt(EdtSecOrig->Text())));
        prein->First();
    } else {
        // Leaving the lookup without a choice also drops an earlier one, and ValidarVariables then
        // refuses to run until a source is picked again.
        EdtAnoOrig->SetText(QString());
        EdtSecOrig->SetText(QString());
    }
}

// The check box has no text of its own, so a click on either label line has to toggle it as a
// click on a normal caption would.
void TFrmNmTavex::Label5Click(QObject *) { ChkNmPrecc->SetChecked(!ChkNmPrecc->Checked()); }

void TFrmNmTavex::Label6Click(QObject *) { ChkNmPrecc->SetChecked(!ChkNmPrecc->Checked()); }

// --- Run control

void TFrmNmTavex::ValidarVariables()
{
    support::TDtmGnLibre &libre = *support::DtmGnLibre;
    rtl::TDateTime hora = rtl::Now();
    libre.CerrarLog(hora, hora);
    libre.InicLog();

    if (EdtAnoOrig->Text().isEmpty() || EdtSecOrig->Text().isEmpty())
        throw rtl::Exception(u"Debe seleccionar el Escenario de Origen."_s);
    // The globals are filled while the checks proceed, so they form a consistent set only once
    // this method returns; a refusal further down leaves the source pair already replaced.
    gSmAnoOrig = int16_t(rtl::StrToInt(EdtAnoOrig->Text()));
    gSmSecOrig = int16_t(rtl::StrToInt(EdtSecOrig->Text()));

    const QString secuencial = EdtSecNuev->Text();
    if (secuencial.isEmpty() || secuencial == u"0"_s)
        throw rtl::Exception(u"Debe digitar el Secuencial para el Escenario Nuevo."_s);
    // The spin edit's range of 1950 to 2050 fits in int16_t, so the cast loses nothing.
    gSmAnoNuev = int16_t(SpinEdtAnoNuev->Value());
    int16_t nuevo = 0;
    if (!LeerSecuencial(secuencial, nuevo))
        throw rtl::Exception(u"El Secuencial para el Escenario Nuevo que ha seleccionado no es válido."_s);
    gSmSecNuev = nuevo;

    bool alguno = false;
    for (int i = 0; i < kGrupos; ++i)
        alguno = alguno || Grupo(i).Chk->Checked();
    if (!alguno)
        throw rtl::Exception(u"No ha seleccionado Tablas para el Proceso de Copia de Escenarios."_s);
    // Every flag is assigned, not just switched on, so a group ticked for the last run and
    // unticked now goes back to false.
    for (int i = 0; i < kGrupos; ++i) {
        const TGrupo g = Grupo(i);
        *g.Flag = g.Chk->Checked();
    }

    // The new scenario must not hold rows in any ticked group. The insert datasets stay open:
    // the copy inserts the new rows into them.
    TDtmNmTavex &dtm = *DtmNmTavex;
    // The pairs copy the flags' current values, so this list has to be built after the loop above.
    // Precr brings three tables, and each of them must be empty for the new scenario.
    const std::vector<std::pair<bool, std::vector<suite::SClientDataSet *>>> destinos = {
        {gBoNmPrepa, {dtm.QryInsPrepa}},
        {gBoNmPreau, {dtm.QryInsPreau}},
        {gBoNmPrein, {dtm.QryInsPrein}},
        {gBoNmPreem, {dtm.QryInsPreem}},
        {gBoNmPrecr, {dtm.QryInsPrecr, dtm.QryInsPredc, dtm.QryInsPreme}},
        {gBoNmPrcco, {dtm.QryInsPrcco}},
        {gBoNmPrecc, {dtm.QryInsPrecc}},
    };
    for (const auto &[marcado, datasets] : destinos) {
        if (!marcado)
            continue;
        for (suite::SClientDataSet *ds : datasets) {
            // One row found in one dataset is enough to refuse the run. This also stops a scenario
            // from being copied onto itself when a ticked table holds rows for it.
            dtm.AbrirEscenario(ds, gSmAnoNuev, gSmSecNuev);
            if (!ds->IsEmpty())
                throw rtl::Exception(u"Ya existe un Escenario con Año["_s + QString::number(gSmAnoNuev)
                                     + u"] y Secuencial["_s + QString::number(gSmSecNuev) + u"]"_s);
        }
    }
}

void TFrmNmTavex::Finalizar()
{
    support::TDtmGnLibre &libre = *support::DtmGnLibre;
    rtl::TDateTime hora = rtl::Now();
    libre.CerrarLog(hora, hora);
    DtmNmTavex->QrySelPrein->Close();
    DtmNmTavex->QrySelPrepa->Close();
    DtmNmTavex->QryInsPrein->Close();
    DtmNmTavex->QryInsPrepa->Close();
    // The clock is read again so that this second closing of the log carries the time after the
    // datasets were closed.
    hora = rtl::Now();
    libre.CerrarLog(hora, hora);
}

void TFrmNmTavex::BitBtnAceptaClick(QObject *)
{
    // The copy lets the message loop run once per row: a second press of Aceptar meanwhile
    // would start a run inside the run, over the same datasets. It is ignored.
    if (m_enProceso)
        return;
    m_enProceso = true;
    // The destructor resets the flag on every way out, including an exception from the validation
    // or the copy. A plain assignment at the end would be skipped then, and Aceptar would stay
    // ignored. The flag also remains true while the closing message is on screen.
    struct Fin
    {
        bool &enProceso;
        ~Fin() { enProceso = false; }
    } fin{m_enProceso};

    // A failed check raises, so neither the copy nor Finalizar runs after it.
    ValidarVariables();
    DtmNmTavex->procesar();
    Finalizar();
    // A copy that ran to its end can still have recorded errors, so the outcome is taken from this
    // indicator and not from the absence of an exception.
    if (support::DtmGnLibre->gBoIndErro) {
        BtnErrores->SetEnabled(true);
        ui::ShowMessage(u"Proceso Terminado con Errores. Por Favor Verifique"_s);
    } else {
        BtnErrores->SetEnabled(false);
        ui::ShowMessage(u"Proceso Terminado Exitosamente"_s);
    }
}

void TFrmNmTavex::BtnErroresClick(QObject *)
{
    support::TDtmGnLibre &libre = *support::DtmGnLibre;
    suite::SClientDataSet *empresa = DtmNmTavex->QryGnEmpre;
    // The company change opens the header; should it be closed, it is read for the current
    // company rather than failing on a closed dataset.
    if (!empresa->Active()) {
        empresa->Params().ParamByName(u"PSM_COD_EMPR"_s).SetValue(rtl::Variant(int16_t(ui::Application().Tag())));
        empresa->Open();
    }
    // The report reads its settings from these shared fields, so they are filled before
    // GenerarRptError. The company code comes from the header's current row, which is why the
    // dataset has to be open by now.
    libre.gStCodUsua = suite::gStCodiUsua;
    libre.gStCodProg = suite::gStNombProg;
    libre.gSmCodigoEmpresa = int16_t(empresa->FieldByName(u"COD_EMPR"_s)->AsInteger());
    libre.gStTituloRpt = u"Reporte de Errores"_s;
    libre.gStRptDefinicion = u"Errores de proceso"_s;
    libre.GenerarRptError(suite::gInSessionID, empresa, false);
}

} // namespace tavex
