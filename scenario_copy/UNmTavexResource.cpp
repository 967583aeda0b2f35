// The main form's components, places and settings.

#include "scenario_copy/UNmTavex.h"

#include "platform/data/DataSource.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/suite/DBEdit.h"
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/VInfoAyuda.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpinEdit.h"
#include "scenario_copy/DNmTavex.h"

using namespace Qt::StringLiterals;

namespace tavex {

namespace {

// Shared by the title strips and the progress labels, so a change here alters both.
QFont FuenteTitulo() { return ui::MakeFont(u"Arial"_s, 8, true); }

// The panel is returned so that callers can chain SetName onto it; they keep no pointer, since the
// parent widget owns it.
ui::TPanel *PanelTitulo(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *p = new ui::TPanel(parent);
    p->setFont(FuenteTitulo());
    p->SetFontColor(ui::clBlack);
    p->SetCaption(caption);
    p->SetBounds(left, top, width, height);
    return p;
}

// The label is moved but given no size, unlike the percentage labels, which get fixed bounds.
ui::TLabel *Etiqueta(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *l = new ui::TLabel(parent, name);
    l->SetCaption(caption);
    l->move(left, top);
    return l;
}

ui::TEdit *Edicion(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *e = new ui::TEdit(parent, name);
    e->SetBounds(left, top, width, height);
    return e;
}

// Row tops of the table groups, from the top.
constexpr int kTopGrupo[kGrupos] = {108, 139, 170, 201, 232, 263, 294};

} // namespace

// Called by the constructor before the handlers are connected. It relies on the base form having
// already created the scroll box, the button panel, the connection and the buttons it adjusts.
// Containers are built before the controls placed in them.
void TFrmNmTavex::CrearComponentes()
{
    QWidget *scb = ScBFrm->Client();

    // --- Header
    PnlCabeza = new ui::TPanel(scb, u"PnlCabeza"_s);
    PnlCabeza->SetBounds(4, 3, 623, 80);
    PnlCabeza->SetBevelInner(ui::bvLowered);
    PanelTitulo(PnlCabeza, u"Escenario Origen"_s, 4, 6, 269, 22)->SetName(u"PnlEscOrig"_s);
    LblAnoPres = Etiqueta(PnlCabeza, u"LblAnoPres"_s, u"Año"_s, 48, 32);
    LblSecPres = Etiqueta(PnlCabeza, u"LblSecPres"_s, u"Secuencial"_s, 104, 32);
    EdtAnoOrig = Edicion(PnlCabeza, u"EdtAnoOrig"_s, 48, 48, 57, 22);
    // The user cannot type here, so the text is either empty or what VPFEscOrigClick wrote from
    // the lookup.
    EdtAnoOrig->SetReadOnly(true);
    EdtSecOrig = Edicion(PnlCabeza, u"EdtSecOrig"_s, 105, 48, 96, 22);
    EdtSecOrig->SetReadOnly(true);

    VPFEscOrig = new suite::TVPField(PnlCabeza, u"VPFEscOrig"_s);
    VPFEscOrig->SetBounds(200, 48, 24, 24);
    VPFEscOrig->SetFlat(true);
    VPFEscOrig->SetHint(u"Lupa Ayuda Escenario Origen"_s);
    VPFEscOrig->SetShowHint(true);
    // These lists and the SELECT in VPFEscOrigClick must keep the same order, year then sequence,
    // because the chosen values are read back by index.
    VPFEscOrig->Variables().Lines() = {u"ANO_PRES"_s, u"SEC_PRES"_s};
    VPFEscOrig->Valores().Lines() = {u"ANO_PRES"_s, u"SEC_PRES"_s};
    VPFEscOrig->SetTitulo(u" Lista de Escenarios"_s);
    VPFEscOrig->Titulos().Lines() = {u"Año"_s, u"Secuencial"_s};
    VPFEscOrig->SetDataBaseName(u"DBNorvia"_s);
    VPFEscOrig->SetTag(0);
    // The lookup's query runs through this form's connection to the application server.
    VPFEscOrig->SetRemoteServer(DCOMCnction);

    DtsNmPrein = new data::TDataSource(this);
    DtsNmPrein->SetName(u"DtsNmPrein"_s);
    // Without the data module the source is left with no dataset, and the form can still be built.
    if (DtmNmTavex)
        DtsNmPrein->SetDataSet(DtmNmTavex->QryNmPrein);
    DBEdtAnoPres = new suite::TDBEdit(PnlCabeza, u"DBEdtAnoPres"_s);
    DBEdtAnoPres->SetBounds(56, 48, 17, 22);
    DBEdtSecPres = new suite::TDBEdit(PnlCabeza, u"DBEdtSecPres"_s);
    DBEdtSecPres->SetBounds(112, 48, 17, 22);
    for (suite::TDBEdit *e : {DBEdtAnoPres, DBEdtSecPres}) {
        e->SetDataSource(DtsNmPrein);
        e->SetDataField(u"SEC_PRES"_s);
        e->SetVisible(false);
    }
    LblAnoPres->setBuddy(DBEdtAnoPres);
    LblSecPres->setBuddy(DBEdtSecPres);

    PanelTitulo(PnlCabeza, u"Escenario Nuevo"_s, 351, 6, 269, 22)->SetName(u"PnlEscNuev"_s);
    Label1 = Etiqueta(PnlCabeza, u"Label1"_s, u"Año"_s, 411, 32);
    Label2 = Etiqueta(PnlCabeza, u"Label2"_s, u"Secuencial"_s, 467, 32);
    SpinEdtAnoNuev = new ui::TSpinEdit(PnlCabeza, u"SpinEdtAnoNuev"_s);
    SpinEdtAnoNuev->SetBounds(411, 48, 57, 23);
    SpinEdtAnoNuev->SetMinValue(1950);
    SpinEdtAnoNuev->SetMaxValue(2050);
    SpinEdtAnoNuev->SetMaxLength(4);
    EdtSecNuev = Edicion(PnlCabeza, u"EdtSecNuev"_s, 468, 48, 96, 22);
    // The length alone does not bound the value: five characters admit 99999, which does not fit
    // in int16_t. LeerSecuencial makes the range check when the run is validated.
    EdtSecNuev->SetMaxLength(5);

    // --- Table groups and their progress rows
    PanelTitulo(scb, u"Tablas"_s, 4, 85, 189, 22)->SetName(u"PnlTablas"_s);
    PanelTitulo(scb, u"Proceso"_s, 196, 85, 431, 22)->SetName(u"PnlProceso"_s);

    // This array and those below are indexed like kSufijos. A new group needs an entry at the same
    // position in each, a row top in kTopGrupo and a case in Grupo.
    static constexpr const char16_t *kCaptions[kGrupos] = {
        u"Parámetros de Presupuesto",      u"Presupuesto de Aumentos",
        u"Datos Iniciales de Presupuesto", u"Presupuesto Anual por Empleado",
        u"Presupuesto Anual por Cargos",   u"Presupuesto por Centro de Costo",
        nullptr, // the last box's caption is two labels
    };
    // The entries are addresses of the member pointers, so that the loop can fill the members: for
    // i = 0, writing through paneles[0] sets PnlNmPrepa. Arrays of plain pointers would copy the
    // current nulls and leave the members unset.
    ui::TPanel **paneles[kGrupos] = {&PnlNmPrepa, &PnlNmPreau, &PnlNmPrein, &PnlNmPreem,
                                     &PnlNmPrecr, &PnlNmPrcco, &PnlNmPrecc};
    ui::TCheckBox **checks[kGrupos] = {&ChkNmPrepa, &ChkNmPreau, &ChkNmPrein, &ChkNmPreem,
                                       &ChkNmPrecr, &ChkNmPrcco, &ChkNmPrecc};
    ui::TLabel **estados[kGrupos] = {&LblProNmPrepa, &LblProNmPreau, &LblProNmPrein, &LblProNmPreem,
                                     &LblProNmPrecr, &LblProNmPrcco, &LblProNmPrecc};
    ui::TLabel **porcentajes[kGrupos] = {&LblPorNmPrepa, &LblPorNmPreau, &LblPorNmPrein, &LblPorNmPreem,
                                         &LblPorNmPrecr, &LblPorNmPrcco, &LblPorNmPrecc};
    ui::TShape **barras[kGrupos] = {&ShpProNmPrepa, &ShpProNmPreau, &ShpProNmPrein, &ShpProNmPreem,
                                    &ShpProNmPrecr, &ShpProNmPrcco, &ShpProNmPrecc};

    for (int i = 0; i < kGrupos; ++i) {
        const QString sufijo = QString::fromUtf16(kSufijos[i]);
        // The tops are 31 pixels apart, which leaves one pixel between rows 30 high: group 2
        // stands at 108 + 2 * 31 = 170.
        const int top = kTopGrupo[i];

        auto *pnl = new ui::TPanel(scb, u"PnlNm"_s + sufijo);
        pnl->SetBounds(4, top, 189, 30);
        *paneles[i] = pnl;
        auto *chk = new ui::TCheckBox(pnl, u"ChkNm"_s + sufijo);
        if (kCaptions[i]) {
            chk->SetCaption(QString::fromUtf16(kCaptions[i]));
            chk->SetBounds(4, 7, 184, 17);
        } else {
            // The box ends at 4 + 15 = 19, which leaves room for its two label lines starting at
            // 24. At the usual width of 184 it would share that area with them.
            chk->SetBounds(4, 7, 15, 17);
        }
        *checks[i] = chk;

        auto *fila = new ui::TPanel(scb, u"PnlProNm"_s + sufijo);
        fila->SetBounds(196, top, 431, 30);
        auto *marco = new ui::TPanel(fila, u"PnlBarNm"_s + sufijo);
        // The frame is as wide as kAnchoBarra, so a full bar exactly fills it. This 400 has to
        // change together with that constant.
        marco->SetBounds(15, 6, 400, 20);
        marco->SetBevelInner(ui::bvLowered);
        // The bar first, so that the labels are drawn over it.
        auto *barra = new ui::TShape(marco, u"ShpProNm"_s + sufijo);
        // Built at full width; FormCreate then brings it to zero through IniciarProgreso.
        barra->SetBounds(0, 0, kAnchoBarra, 20);
        *barras[i] = barra;
        auto *estado = new ui::TLabel(marco, u"LblProNm"_s + sufijo);
        estado->setFont(FuenteTitulo());
        estado->SetFontColor(ui::clBlack);
        // Transparent, so that the bar stays visible behind the text as it grows.
        estado->SetTransparent(true);
        estado->move(8, 3);
        *estados[i] = estado;
        auto *porcentaje = new ui::TLabel(marco, u"LblPorNm"_s + sufijo);
        porcentaje->setFont(FuenteTitulo());
        porcentaje->SetFontColor(ui::clBlack);
        porcentaje->SetTransparent(true);
        // With a fixed box and right alignment, the text ends at 314 + 83 = 397 whatever its
        // length, three pixels inside the frame. Automatic sizing would let the width follow the
        // text.
        porcentaje->SetAutoSize(false);
        porcentaje->SetAlignment(ui::taRightJustify);
        porcentaje->SetBounds(314, 3, 83, 14);
        *porcentajes[i] = porcentaje;
    }
    // These wait until after the loop because PnlNmPrecc is set there. Label6 is the upper line
    // and Label5 the lower one.
    Label6 = Etiqueta(PnlNmPrecc, u"Label6"_s, u"Presupuesto Anual por Centro de"_s, 24, 1);
    Label5 = Etiqueta(PnlNmPrecc, u"Label5"_s, u"Costo / Cargo"_s, 24, 15);

    // --- Buttons: Salir and Errores stand over the base form's Cancelar and Ayuda.
    BitBtnAcepta->SetBounds(34, 9, 75, 25);
    // Disabled as well as covered, so that the keyboard cannot reach them behind the buttons
    // placed over them.
    BitBtnCancela->SetEnabled(false);
    BitBtnAyuda->SetEnabled(false);
    BitBtnSalir = new ui::TBitBtn(PnlOkCancel, u"BitBtnSalir"_s);
    BitBtnSalir->SetKind(ui::bkClose);
    BitBtnSalir->SetCaption(u"&Salir  "_s);
    BitBtnSalir->SetBounds(127, 9, 75, 25);
    BtnErrores = new ui::TBitBtn(PnlOkCancel, u"BtnErrores"_s);
    BtnErrores->SetCaption(u"&Errores"_s);
    BtnErrores->SetBounds(220, 9, 75, 25);
    BtnErrores->SetHint(u"Listar Errores de Liquidación"_s);
    BtnErrores->SetShowHint(true);
    // Nothing can be reported before a run. BitBtnAceptaClick enables or disables this button at
    // the end of each completed run.
    BtnErrores->SetEnabled(false);
    // Raised to the top of the button panel, so that these two receive the clicks where they cover
    // the base form's buttons.
    BitBtnSalir->raise();
    BtnErrores->raise();
    // Kept out of the user's sight and reach, although FormCreate still gives it the copy's
    // dataset.
    VrDBQbe1->SetEnabled(false);
    VrDBQbe1->SetVisible(false);
    VrDBQbe1->SetSQLUpperCase(true);

    // Has to exist before the base FormCreate opens the session, because the company change that
    // follows registers the key help with it.
    VInfoAyuda1 = new suite::TVInfoAyuda(this, u"VInfoAyuda1"_s);

    // Comes last because the list takes the pointers' current values: a control not yet created
    // would be passed as null. The order is source, new scenario, table groups from top to bottom,
    // then buttons.
    ui::SetTabOrder({EdtAnoOrig, EdtSecOrig, DBEdtAnoPres, DBEdtSecPres, SpinEdtAnoNuev, EdtSecNuev,
                     ChkNmPrepa, ChkNmPreau, ChkNmPrein, ChkNmPreem, ChkNmPrecr, ChkNmPrcco, ChkNmPrecc,
                     BitBtnAcepta, BitBtnSalir, BtnErrores});
}

} // namespace tavex
