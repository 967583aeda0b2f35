#pragma once

#include "platform/rtl/StringList.h"
#include "platform/ui/Form.h"

#include <QChar>
#include <QString>
#include <memory>

class QLabel;

namespace data {
class TDataSet;
class TDataSource;
class TField;
} // namespace data

namespace ui {
class TBitBtn;
class TEdit;
class TLabel;
class TPanel;
class TSpeedButton;
} // namespace ui

namespace suite {
class SClientDataSet;
class TCustomRemoteServer;
class TNorviaDBgrid;
class TVNavegador;
class TVPField;
class TVrCmbCodigo;
class TVrDBQbe;
} // namespace suite

// The generic lookup dialog of the support library and the two routines that run it.
namespace support {

// The lookup dialog: a query's result in a grid where the user searches (incrementally in a
// chosen column, or by a value), narrows the rows by example and picks one. One instance,
// Captura, serves every lookup of the process, one at a time.
class TCaptura : public ui::TForm
{
    Q_OBJECT
public:
    // The form stays a top-level window whatever its owner; the application object that
    // creates it (TApplication::CreateForm) or the unload entry frees it.
    explicit TCaptura(QObject *Owner = nullptr);
    ~TCaptura() override;

    ui::TLabel *Label3;
    suite::TVrCmbCodigo *CmbCampos;
    ui::TLabel *Label4;
    ui::TEdit *edtBusqueda;
    ui::TLabel *Label5;
    ui::TEdit *edtValor;
    ui::TSpeedButton *SpeedButton1;
    suite::TNorviaDBgrid *DBGrid1;
    suite::TVNavegador *VNavegador1;
    ui::TPanel *Panel2;
    ui::TBitBtn *BitBtnAceptar;
    ui::TBitBtn *BitBtn2;
    suite::TVrDBQbe *VrDBQbe1;
    ui::TBitBtn *BitBtn3;
    ui::TPanel *PnlAcerca;
    QLabel *ImgNorvia;
    ui::TLabel *LblVersion;
    ui::TLabel *LblNmVersion;
    data::TDataSource *Datos1;
    suite::SClientDataSet *CdsTmp;

    // Handlers, bound in the constructor.
    void FormShow(QObject *Sender) override;
    void CdsTmpAfterOpen(data::TDataSet *DataSet);
    void Datos1DataChange(QObject *Sender, data::TField *Field);
    void BitBtnAceptarClick(QObject *Sender);
    void DBGrid1DblClick(QObject *Sender);
    void CmbCamposClick(QObject *Sender);
    void edtBusquedaKeyPress(QObject *Sender, QChar &Key);
    void edtBusquedaChange(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);

    // What the lookup holds (read-only views for the callers and tests).
    bool BoAbrir() const { return FBoAbrir; }
    const rtl::TStringList &Valores() const { return *FValores; }
    const rtl::TStringList &Variables() const { return *FVariables; }

private:
    friend bool EjecutarLupa(suite::TVPField *Button);
    friend bool EjecutarCaptura(suite::TCustomRemoteServer *RemoteServer, const rtl::TStringList &SQL,
                                const rtl::TStringList &Variables, rtl::TStringList &Valores,
                                const rtl::TStringList &Titulos, const QString &Titulo);

    void BuildLayout();

    bool FBoAbrir = true;
    std::unique_ptr<rtl::TStringList> FValores;
    std::unique_ptr<rtl::TStringList> FVariables;
};

// The single dialog instance; created at module load, freed at unload.
extern TCaptura *Captura;
// A grid double click accepted a row in the current lookup.
extern bool gBoDobleClic;
// The caller's Titulos of the current lookup (not owned).
extern const rtl::TStringList *gSlTitulos;
// The search box's text before the last keystroke or value search.
extern QString gStBusqueda;

// Runs the lookup of a lookup button: the query by example comes first unless its Tag is 0.
// True when the user accepted a row; its values are then in the button's Valores.
bool EjecutarLupa(suite::TVPField *Button);

// Runs one lookup of SQL through the application server's provider "DtsPTemporal". True when
// the user accepted a row (Aceptar, Enter or a double click); Valores then receives the values
// of the columns named in Variables, in their order. Cancelling leaves Valores unchanged. An
// error of the query (refused by the server) reaches the caller, with the dialog closed.
// Requires Captura; must not be called while a lookup runs.
bool EjecutarCaptura(suite::TCustomRemoteServer *RemoteServer, const rtl::TStringList &SQL,
                     const rtl::TStringList &Variables, rtl::TStringList &Valores,
                     const rtl::TStringList &Titulos, const QString &Titulo);

} // namespace support
