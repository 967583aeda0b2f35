// The copy engine: the driver, the table copy process shared by the seven groups and the
// values of each group and part.
#include "scenario_copy/DNmTavex.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variant.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Shape.h"
#include "scenario_copy/UNmTavex.h"
#include "support/UGnLibre.h"

#include <cmath>
#include <exception>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavex {

namespace {

using enum db::TFieldType;

constexpr ui::TColor kVerde = 0x0000CC00;
constexpr ui::TColor kAmarillo = 0x0033FFFF;
constexpr ui::TColor kNaranja = 0x0000CCFF;
constexpr ui::TColor kRojo = 0x000000FF;
constexpr ui::TColor kNegro = 0x00000000;

// Indexes into BudgetTables().
enum TTabla { tPrepa, tPreau, tPrein, tPreem, tPrecr, tPredc, tPreme, tPrcco, tPrecc };

// What one copy of a table writes and logs. Texts built from a source column are
// Head + the column's text + Tail; without a column only Head.
struct TParteCopia
{
    TTabla Tabla;
    const char16_t *TituloSinDatos;   // between "No se encuentran datos en " and " para el Escenario..."
    const char16_t *Rotulo;           // row caption
    const char16_t *RotuloColumna;    // source column shown in the row caption, or null
    const char16_t *CodigoColumna;    // log code of a failed row, read from the source row
    bool CodigoFlotante;              // the code as a floating-point value, else as an integer
    const char16_t *TextoInicio;      // log text before the error's message
    const char16_t *TextoColumna;     // source column in the log text, or null
    const char16_t *TextoFin;         // after the log text's column
    const char16_t *RotuloFin;        // caption after the last row
    const char16_t *NoCopiada;        // column the copy leaves to the database's default, or null
};

// The progress row of a group: controls of the main form.
struct TFilaAvance
{
    ui::TLabel *TFrmNmTavex::*Proceso;
    ui::TLabel *TFrmNmTavex::*Porcentaje;
    ui::TShape *TFrmNmTavex::*Barra;
};

// A group: its flag, its progress row and its parts, copied in order. The bar goes back to
// width 0 between two parts; an empty part is logged and the next part still runs.
struct TGrupoCopia
{
    const bool *Bandera;
    TFilaAvance Fila;
    std::span<const TParteCopia> Partes;
};

constexpr TParteCopia kPrepa[] = {{tPrepa, u"Parámetros de Presupuesto", u"Procesando...", nullptr, u"ANO_PRES",
                                   false, u" - ", u"SEC_PRES", u". ", u"Proceso Terminado", u"MAN_MACP"}};
constexpr TParteCopia kPreau[] = {{tPreau, u"Presupuesto de Aumentos", u"Procesando...", nullptr, u"MES_AUME",
                                   false, u"", nullptr, u"", u"Proceso Terminado", nullptr}};
constexpr TParteCopia kPrein[] = {{tPrein, u"Datos Iniciales de Presupuesto", u"Procesando... Empleado[",
                                   u"COD_EMPL", u"COD_EMPL", true, u"", nullptr, u"", u"Proceso Terminado...",
                                   u"CAR_PROY"}};
constexpr TParteCopia kPreem[] = {{tPreem, u"Presupuesto Anual por Empleado", u"Procesando... Empleado[",
                                   u"COD_EMPL", u"COD_EMPL", true, u"", nullptr, u"", u"Proceso Terminado...",
                                   nullptr}};
// The head keeps the employee group's no-data title; both details share theirs.
constexpr TParteCopia kPrecr[] = {
    {tPrecr, u"Presupuesto Anual por Empleado", u"Procesando Cabeza... ", nullptr, u"COD_CONC", false,
     u"Cabeza ", nullptr, u"", u"Proceso Terminado...", nullptr},
    {tPredc, u"Presupuesto Anual por Empleado[Cargos]", u"Procesando Cargos... ", nullptr, u"COD_CONC", false,
     u"Detalle Cargos ", nullptr, u"", u"Proceso Terminado...", nullptr},
    {tPreme, u"Presupuesto Anual por Empleado[Cargos]", u"Procesando Cargos por Mes... ", nullptr, u"COD_CONC",
     false, u"Detalle Cargos por Mes ", nullptr, u"", u"Proceso Terminado...", nullptr},
};
constexpr TParteCopia kPrcco[] = {{tPrcco, u"Presupuesto por Centro de Costo", u"Procesando... Centro de Costo[",
                                   u"COD_CCOS", u"COD_CCOS", false, u"", nullptr, u"", u"Proceso Terminado...",
                                   nullptr}};
constexpr TParteCopia kPrecc[] = {{tPrecc, u"Presupuesto Anual por Centro de Costo / Cargo",
                                   u"Procesando... Centro de Costo[", u"COD_CCOS", u"COD_CCOS", false, u"", nullptr,
                                   u"", u"Proceso Terminado...", nullptr}};

#define NV_FILA(Sfx) {&TFrmNmTavex::LblProNm##Sfx, &TFrmNmTavex::LblPorNm##Sfx, &TFrmNmTavex::ShpProNm##Sfx}

const TGrupoCopia kGrupoPrepa{&gBoNmPrepa, NV_FILA(Prepa), kPrepa};
const TGrupoCopia kGrupoPreau{&gBoNmPreau, NV_FILA(Preau), kPreau};
const TGrupoCopia kGrupoPrein{&gBoNmPrein, NV_FILA(Prein), kPrein};
const TGrupoCopia kGrupoPreem{&gBoNmPreem, NV_FILA(Preem), kPreem};
const TGrupoCopia kGrupoPrecr{&gBoNmPrecr, NV_FILA(Precr), kPrecr};
const TGrupoCopia kGrupoPrcco{&gBoNmPrcco, NV_FILA(Prcco), kPrcco};
const TGrupoCopia kGrupoPrecc{&gBoNmPrecc, NV_FILA(Precc), kPrecc};

#undef NV_FILA

// The progress row's controls, resolved once per group; null without a main form. A value
// equal to the one shown is not written again: most rows change nothing that shows, and an
// unchanged row then costs no repaint at the message pump.
struct TControlesAvance
{
    ui::TLabel *Proceso = nullptr;
    ui::TLabel *Porcentaje = nullptr;
    ui::TShape *Barra = nullptr;

    explicit TControlesAvance(const TFilaAvance &fila)
    {
        if (TFrmNmTavex *form = FrmNmTavex.data()) {
            Proceso = form->*fila.Proceso;
            Porcentaje = form->*fila.Porcentaje;
            Barra = form->*fila.Barra;
        }
    }
    static void Rotulo(ui::TLabel *label, const QString &caption)
    {
        if (label && label->Caption() != caption)
            label->SetCaption(caption);
    }
    void Estado(const QString &caption) const { Rotulo(Proceso, caption); }
    void Avance(int16_t pct) const { Rotulo(Porcentaje, QString::number(pct) + u'%'); }
    void ColorEstado(ui::TColor color) const
    {
        if (Proceso && Proceso->FontColor() != color)
            Proceso->SetFontColor(color);
    }
    void ColorBarra(ui::TColor color) const
    {
        if (Barra && Barra->BrushColor() != color)
            Barra->SetBrushColor(color);
    }
    void AnchoBarra(int width) const
    {
        if (Barra && Barra->Width() != width)
            Barra->SetWidth(width);
    }
};

// A column copied from the source row to the new row, by the accessor of its kind.
struct TParCampo
{
    data::TField *Origen;
    data::TField *Destino;
    data::TFieldType Clase;
};

bool EsColumnaFija(const QString &column)
{
    // Audit columns and the company come from the new-row handler, the year and sequence
    // from the new scenario.
    static const QString fixed[] = {u"ACT_USUA"_s, u"ACT_HORA"_s, u"ACT_ESTA"_s,
                                    u"COD_EMPR"_s, u"ANO_PRES"_s, u"SEC_PRES"_s};
    for (const QString &f : fixed)
        if (column == f)
            return true;
    return false;
}

std::vector<TParCampo> ParesDeCampos(const TBudgetTable &table, data::TDataSet *sel, data::TDataSet *ins,
                                     const char16_t *noCopiada)
{
    std::vector<TParCampo> pairs;
    pairs.reserve(table.Columns.size());
    for (const TBudgetColumn &c : table.Columns) {
        const QString name = QString::fromUtf16(c.Name);
        if (EsColumnaFija(name) || (noCopiada && name == QStringView(noCopiada)))
            continue;
        pairs.push_back({sel->FieldByName(name), ins->FieldByName(name), c.Kind});
    }
    return pairs;
}

// Numbers as 32-bit integers or doubles, date-times as date-times, texts as 8-bit text. A
// source without value leaves the new column without value: the new scenario must say what
// its source says ("not set" is not zero), so it is never written as the zero of its kind.
inline void CopiarCampo(const TParCampo &p)
{
    if (p.Origen->IsNull()) {
        p.Destino->Clear();
        return;
    }
    switch (p.Clase) {
    case ftSmallint:
    case ftInteger: p.Destino->SetAsInteger(p.Origen->AsInteger()); break;
    case ftFloat: p.Destino->SetAsFloat(p.Origen->AsFloat()); break;
    case ftDateTime: p.Destino->SetAsDateTime(p.Origen->AsDateTime()); break;
    default: p.Destino->SetAsAnsiString(p.Origen->AsAnsiString()); break;
    }
}

QString MensajeDe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const rtl::Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Error no identificado al copiar el registro"_s;
    }
}

// Steps 3 to 7 of a table copy on one part; the caller has set "Seleccionando Registros...".
// Only the row's protected block catches errors.
void CopiarParte(TDtmNmTavex &dtm, const TParteCopia &parte, const TControlesAvance &fila)
{
    const TBudgetTable &table = BudgetTables()[size_t(parte.Tabla)];
    suite::SClientDataSet *sel = dtm.SelDataSet(parte.Tabla);
    suite::SClientDataSet *ins = dtm.InsDataSet(parte.Tabla);

    dtm.AbrirEscenario(sel, gSmAnoOrig, gSmSecOrig);
    if (sel->IsEmpty()) {
        fila.Estado(u"No se encuentran datos..."_s);
        ui::Application().ProcessMessages();
        support::DtmGnLibre->GrabarLogQ2Cli(u"No se encuentran datos en "_s + QString::fromUtf16(parte.TituloSinDatos) +
                                            u" para el Escenario con Año["_s + QString::number(gSmAnoOrig) +
                                            u"] y Secuencial["_s + QString::number(gSmSecOrig) + u']');
        return;
    }

    // Everything looked up by name is resolved here, once per part.
    const std::vector<TParCampo> pares = ParesDeCampos(table, sel, ins, parte.NoCopiada);
    data::TField *anoNuevo = ins->FieldByName(u"ANO_PRES"_s);
    data::TField *secNuevo = ins->FieldByName(u"SEC_PRES"_s);
    data::TField *rotuloCampo = parte.RotuloColumna ? sel->FieldByName(QString::fromUtf16(parte.RotuloColumna)) : nullptr;
    data::TField *codigoCampo = sel->FieldByName(QString::fromUtf16(parte.CodigoColumna));
    data::TField *textoCampo = parte.TextoColumna ? sel->FieldByName(QString::fromUtf16(parte.TextoColumna)) : nullptr;
    const QString rotulo = QString::fromUtf16(parte.Rotulo);

    const int32_t total = sel->RecordCount();
    int32_t cuenta = 0;
    sel->First();
    while (!sel->Eof()) {
        try {
            ++cuenta;
            fila.Estado(rotuloCampo ? rotulo + rotuloCampo->AsString() + u']' : rotulo);
            const int16_t pct = int16_t(std::trunc(double(int32_t(cuenta * 100)) / total));
            fila.Avance(pct);
            if (pct <= 100) {
                fila.ColorBarra(pct <= 25 ? kVerde : pct <= 50 ? kAmarillo : pct <= 75 ? kNaranja : kRojo);
                fila.ColorEstado(kNegro);
            }
            fila.AnchoBarra(int16_t(std::trunc(double(int32_t(pct * 400)) / 100)));
            ui::Application().ProcessMessages();

            ins->Insert();
            anoNuevo->SetAsInteger(gSmAnoNuev);
            for (const TParCampo &p : pares)
                CopiarCampo(p);
            secNuevo->SetAsInteger(gSmSecNuev);
            ins->Post();
            ins->ApplyUpdates(-1);
        } catch (...) {
            const QString mensaje = MensajeDe(std::current_exception());
            // A row that failed before its post would be posted by the next row's Insert and
            // sent with it: half-filled, and its refusal reported under the next row's code.
            // A posted row that the server refused stays out of later applies by itself.
            if (ins->State() == data::dsInsert && !ins->PostFailed())
                ins->Cancel();
            const rtl::Variant codigo = parte.CodigoFlotante ? rtl::Variant(codigoCampo->AsFloat())
                                                             : rtl::Variant(int32_t(codigoCampo->AsInteger()));
            QString texto = QString::fromUtf16(parte.TextoInicio);
            if (textoCampo)
                texto += textoCampo->AsString() + QString::fromUtf16(parte.TextoFin);
            support::DtmGnLibre->GrabarLogCli(codigo, texto + mensaje);
        }
        sel->Next();
    }
    fila.Estado(QString::fromUtf16(parte.RotuloFin));
}

void CopiarGrupo(TDtmNmTavex &dtm, const TGrupoCopia &grupo)
{
    if (!*grupo.Bandera)
        return;
    const TControlesAvance fila(grupo.Fila);
    fila.Estado(u"Seleccionando Registros..."_s);
    for (size_t i = 0; i < grupo.Partes.size(); ++i) {
        if (i > 0)
            fila.AnchoBarra(0);
        CopiarParte(dtm, grupo.Partes[i], fila);
    }
}

} // namespace

void TDtmNmTavex::procesar()
{
    ProcesoNmPrepa();
    ProcesoNmPreau();
    ProcesoNmPrein();
    ProcesoNmPreem();
    ProcesoNmPrecr();
    ProcesoNmPrcco();
    ProcesoNmPrecc();
}

void TDtmNmTavex::ProcesoNmPrepa() { CopiarGrupo(*this, kGrupoPrepa); }
void TDtmNmTavex::ProcesoNmPreau() { CopiarGrupo(*this, kGrupoPreau); }
void TDtmNmTavex::ProcesoNmPrein() { CopiarGrupo(*this, kGrupoPrein); }
void TDtmNmTavex::ProcesoNmPreem() { CopiarGrupo(*this, kGrupoPreem); }
void TDtmNmTavex::ProcesoNmPrecr() { CopiarGrupo(*this, kGrupoPrecr); }
void TDtmNmTavex::ProcesoNmPrcco() { CopiarGrupo(*this, kGrupoPrcco); }
void TDtmNmTavex::ProcesoNmPrecc() { CopiarGrupo(*this, kGrupoPrecc); }

} // namespace tavex
