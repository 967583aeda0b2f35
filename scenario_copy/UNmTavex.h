#pragma once

#include "platform/suite/FormaProcesos.h"

#include <QPointer>
#include <QString>
#include <cstdint>

namespace data {
class TDataSource;
}
namespace ui {
class TCheckBox;
class TEdit;
class TLabel;
class TPanel;
class TShape;
class TSpinEdit;
class TBitBtn;
} // namespace ui
namespace suite {
class TDBEdit;
class TVInfoAyuda;
class TVPField;
} // namespace suite

namespace tavex {

// --- Run globals: set by the validation before every run, read by the copy engine. Zero and
// false while no run has been validated; they keep their values between runs.
extern int16_t gSmAnoOrig; // source budget year
extern int16_t gSmSecOrig; // source budget sequence
extern int16_t gSmAnoNuev; // new budget year
extern int16_t gSmSecNuev; // new budget sequence
extern bool gBoNmPrepa;    // copy the group of each suffix
extern bool gBoNmPreau;
extern bool gBoNmPrein;
extern bool gBoNmPreem;
extern bool gBoNmPrecr; // positions: NM_PRECR, NM_PREDC and NM_PREME
extern bool gBoNmPrcco;
extern bool gBoNmPrecc;

// The table groups' suffixes, in the order of their rows from the top and of the copy.
inline constexpr int kGrupos = 7;
inline constexpr const char16_t *kSufijos[kGrupos] = {u"Prepa", u"Preau", u"Prein", u"Preem",
                                                      u"Precr", u"Prcco", u"Precc"};
// Full width of a progress bar, in pixels.
inline constexpr int kAnchoBarra = 400;

// The module's main window, embedded by the host. It derives from the base process form and
// lives from the load entry to the unload entry; its controls sit in the inherited scroll box
// ScBFrm.
//
// Each table group (suffix Prepa, Preau, Prein, Preem, Precr, Prcco, Precc) has a check box
// ChkNm<Sfx> in its panel PnlNm<Sfx>, and a progress row: the state label LblProNm<Sfx>, the
// percentage label LblPorNm<Sfx> and the bar ShpProNm<Sfx>, whose full width is 400 pixels.
// The copy engine writes the progress rows.
class TFrmNmTavex : public suite::TFrmFormaProcesos
{
    Q_OBJECT
public:
    explicit TFrmNmTavex(QWidget *parent = nullptr);
    ~TFrmNmTavex() override;

    // --- Header: source and new scenario
    ui::TPanel *PnlCabeza = nullptr;
    ui::TLabel *LblAnoPres = nullptr;
    ui::TLabel *LblSecPres = nullptr;
    ui::TEdit *EdtAnoOrig = nullptr; // read-only; filled by the lookup
    ui::TEdit *EdtSecOrig = nullptr;
    suite::TVPField *VPFEscOrig = nullptr;
    suite::TDBEdit *DBEdtAnoPres = nullptr; // hidden, on DtsNmPrein
    suite::TDBEdit *DBEdtSecPres = nullptr;
    ui::TLabel *Label1 = nullptr;
    ui::TLabel *Label2 = nullptr;
    ui::TSpinEdit *SpinEdtAnoNuev = nullptr; // 1950..2050
    ui::TEdit *EdtSecNuev = nullptr;

    // --- Table groups
    ui::TPanel *PnlNmPrepa = nullptr;
    ui::TPanel *PnlNmPreau = nullptr;
    ui::TPanel *PnlNmPrein = nullptr;
    ui::TPanel *PnlNmPreem = nullptr;
    ui::TPanel *PnlNmPrecr = nullptr;
    ui::TPanel *PnlNmPrcco = nullptr;
    ui::TPanel *PnlNmPrecc = nullptr;
    ui::TCheckBox *ChkNmPrepa = nullptr;
    ui::TCheckBox *ChkNmPreau = nullptr;
    ui::TCheckBox *ChkNmPrein = nullptr;
    ui::TCheckBox *ChkNmPreem = nullptr;
    ui::TCheckBox *ChkNmPrecr = nullptr;
    ui::TCheckBox *ChkNmPrcco = nullptr;
    ui::TCheckBox *ChkNmPrecc = nullptr;
    ui::TLabel *Label5 = nullptr; // the two caption lines of ChkNmPrecc
    ui::TLabel *Label6 = nullptr;

    // --- Progress rows
    ui::TLabel *LblProNmPrepa = nullptr;
    ui::TLabel *LblProNmPreau = nullptr;
    ui::TLabel *LblProNmPrein = nullptr;
    ui::TLabel *LblProNmPreem = nullptr;
    ui::TLabel *LblProNmPrecr = nullptr;
    ui::TLabel *LblProNmPrcco = nullptr;
    ui::TLabel *LblProNmPrecc = nullptr;
    ui::TLabel *LblPorNmPrepa = nullptr;
    ui::TLabel *LblPorNmPreau = nullptr;
    ui::TLabel *LblPorNmPrein = nullptr;
    ui::TLabel *LblPorNmPreem = nullptr;
    ui::TLabel *LblPorNmPrecr = nullptr;
    ui::TLabel *LblPorNmPrcco = nullptr;
    ui::TLabel *LblPorNmPrecc = nullptr;
    ui::TShape *ShpProNmPrepa = nullptr;
    ui::TShape *ShpProNmPreau = nullptr;
    ui::TShape *ShpProNmPrein = nullptr;
    ui::TShape *ShpProNmPreem = nullptr;
    ui::TShape *ShpProNmPrecr = nullptr;
    ui::TShape *ShpProNmPrcco = nullptr;
    ui::TShape *ShpProNmPrecc = nullptr;

    // --- Buttons and components
    ui::TBitBtn *BitBtnSalir = nullptr; // closes the form
    ui::TBitBtn *BtnErrores = nullptr;  // the last run's error report; enabled after errors
    data::TDataSource *DtsNmPrein = nullptr; // on DtmNmTavex->QryNmPrein
    suite::TVInfoAyuda *VInfoAyuda1 = nullptr;

    // The session's user code; the audit user of the rows the copy writes.
    QString CodiUsua() const;

    // Checks the inputs in order, stores the run globals and opens the insert datasets of the
    // ticked groups on the new scenario; raises with the user's message on the first failed
    // check (the run's error list is restarted first in any case).
    void ValidarVariables();
    // Ends a run: closes the source and insert datasets of NM_PREIN and NM_PREPA.
    void Finalizar();

    // True while Aceptar's run is under way (the copy pumps messages per row).
    bool EnProceso() const { return m_enProceso; }

    // --- Handlers
    void FormCreate(QObject *Sender) override;
    void FormClose(QObject *Sender, ui::TCloseAction &Action) override;
    void cmbEmpresaChange(QObject *Sender) override;
    void VPFEscOrigClick(QObject *Sender);
    void BitBtnAceptaClick(QObject *Sender);
    void BtnErroresClick(QObject *Sender);
    void Label5Click(QObject *Sender);
    void Label6Click(QObject *Sender);

    // The controls and the run flag of group i (order of kSufijos).
    struct TGrupo
    {
        ui::TCheckBox *Chk;
        ui::TLabel *LblPro;
        ui::TLabel *LblPor;
        ui::TShape *Shp;
        bool *Flag;
    };
    TGrupo Grupo(int i) const;

private:
    void CrearComponentes();
    // Every progress row: bar width pInAncho, both labels empty.
    void IniciarProgreso(int pInAncho);

    bool m_enProceso = false;
};

// The one main form; set by CrearModulo, cleared by the unload entry (or when the form goes).
extern QPointer<TFrmNmTavex> FrmNmTavex;

} // namespace tavex
