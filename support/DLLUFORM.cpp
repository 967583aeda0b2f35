/*
 * Runs a modal lookup dialog: it shows the rows of a caller's SQL, lets the user search them, and
 * hands back chosen columns of the accepted row as text. EjecutarLupa takes its arguments from a
 * button and passes them to EjecutarCaptura, which loads them into the shared dialog Captura,
 * opens the query without rows to get its columns, and shows the form. FormShow then starts the
 * real query or the query-by-example step. Accepting fills FValores from the names in FVariables,
 * and EjecutarCaptura copies them to the caller. The dialog must exist before either function is
 * called, and it serves one lookup at a time.
 */
#include "support/DLLUFORM.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/Glyphs.h"
#include "platform/suite/NorviaDBgrid.h"
#include "platform/suite/VNavegador.h"
#include "platform/suite/VPField.h"
#include "platform/suite/VrCmbCodigo.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace support {

TCaptura *Captura = nullptr;
// Tells EjecutarCaptura that a double click on the grid accepted the row, as that path closes the
// form without the accept button's mrOk.
bool gBoDobleClic = false;
// Not owned: EjecutarCaptura points it at its caller's title list, and the dialog reads that list
// when the dataset opens and when the form is shown.
const rtl::TStringList *gSlTitulos = nullptr;
// The search text as it stood before the latest change, put back when the new text does not
// convert to the column's kind.
QString gStBusqueda;

namespace {

// Drawn at 276 x 96, exactly twice the 138 x 48 label that shows it scaled down.
QPixmap LogoNorvia()
{
    QPixmap pm(276, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, 96);
    g.setColorAt(0, QColor(24, 52, 120));
    g.setColorAt(1, QColor(8, 24, 70));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 272, 92), 10, 10);
    p.setBrush(QColor(250, 190, 40));
    p.drawEllipse(QRectF(18, 22, 52, 52));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(46);
    f.setBold(true);
    f.setItalic(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(80, 0, 190, 96), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Norvia"));
    return pm;
}

ui::TLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top)
{
    auto *label = new ui::TLabel(parent, name);
    label->SetCaption(caption);
    label->move(left, top);
    return label;
}

// Left edge and size are fixed, so callers choose only the top. In Panel2 the tops 13, 44 and 107
// leave room at 76 for VrDBQbe1, which has the same 92 x 29 size.
ui::TBitBtn *MakeButton(QWidget *parent, const QString &name, const QString &caption, int top, suite::TGlyph glyph)
{
    auto *button = new ui::TBitBtn(parent, name);
    button->SetCaption(caption);
    button->SetGlyph(suite::Glyph(glyph));
    button->SetBounds(26, top, 92, 29);
    return button;
}

// The kind a typed search text converts to: that of the column's value in the current row,
// or the column's own kind when that value is null or there is no row.
uint16_t SearchKind(const data::TField *field)
{
    // The value's own kind comes first, so that the searched value and the stored ones compare as
    // the same kind.
    const rtl::Variant current = field->AsVariant();
    if (!current.IsEmptyOrNull())
        return current.BaseType();
    const data::TFieldType type = field->DataType();
    if (type == data::ftBoolean)
        return rtl::varBoolean;
    if (db::IsIntegerType(type))
        return rtl::varInt64;
    if (db::IsFloatType(type))
        return rtl::varDouble;
    if (db::IsDateTimeType(type))
        return rtl::varDate;
    return rtl::varUString;
}

} // namespace

TCaptura::TCaptura(QObject *)
    : ui::TForm(nullptr)
{
    // The lists can wait until after the layout: the form's own code touches them only when a row
    // is accepted, which needs a user.
    BuildLayout();
    FVariables = std::make_unique<rtl::TStringList>();
    FValores = std::make_unique<rtl::TStringList>();
}

TCaptura::~TCaptura()
{
    // The dataset and the data source are children of the form and are destroyed after this body.
    // Their callbacks hold this, so they are unhooked first; a late event would otherwise reach a
    // form that is half gone.
    if (CdsTmp)
        CdsTmp->AfterOpen = nullptr;
    if (Datos1)
        Datos1->OnDataChange = nullptr;
    FVariables.reset();
    FValores.reset();
    // Destroying some other instance leaves the shared pointer alone.
    if (Captura == this)
        Captura = nullptr;
}

// Creates the components, places them in pixels and connects the events last. The top row runs
// without gaps or overlaps: the combo ends at 13 + 190 = 203, where the search box starts, and
// that box ends at 559, like the grid and the navigator below.
void TCaptura::BuildLayout()
{
    SetName(QStringLiteral("Captura"));
    SetBorderStyle(ui::bsDialog);
    SetBorderIcons(0);
    SetPosition(ui::poScreenCenter);
    SetColor(ui::clBtnFace);
    setFont(ui::MakeFontPx(QStringLiteral("MS Sans Serif"), 11));
    SetClientWidth(721);
    SetClientHeight(409);

    CdsTmp = new suite::SClientDataSet(this);
    CdsTmp->SetName(QStringLiteral("CdsTmp"));
    CdsTmp->SetProviderName(QStringLiteral("DtsPTemporal"));
    CdsTmp->SetCompany(0);
    CdsTmp->SetSAuditFields(false);
    Datos1 = new data::TDataSource(this);
    Datos1->SetName(QStringLiteral("Datos1"));
    Datos1->SetDataSet(CdsTmp);

    Label3 = MakeLabel(this, QStringLiteral("Label3"), QStringLiteral("Campo"), 13, 7);
    CmbCampos = new suite::TVrCmbCodigo(this, QStringLiteral("CmbCampos"));
    CmbCampos->SetBounds(13, 23, 190, 21);
    CmbCampos->SetDropDownCount(15);
    Label4 = MakeLabel(this, QStringLiteral("Label4"), QStringLiteral("Busqueda Incremental"), 203, 7);
    edtBusqueda = new ui::TEdit(this, QStringLiteral("edtBusqueda"));
    edtBusqueda->SetBounds(203, 23, 356, 21);
    Label5 = MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("Busqueda por Valor"), 560, 7);
    edtValor = new ui::TEdit(this, QStringLiteral("edtValor"));
    edtValor->SetBounds(560, 23, 121, 21);
    SpeedButton1 = new ui::TSpeedButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->SetBounds(681, 19, 28, 28);
    SpeedButton1->SetFlat(true);
    SpeedButton1->SetGlyph(suite::Glyph(suite::TGlyph::Lupa));

    DBGrid1 = new suite::TNorviaDBgrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(13, 50, 546, 327);
    DBGrid1->SetDefaultDrawing(false);
    DBGrid1->SetColorFilaA(ui::clWhite);
    DBGrid1->SetColorFilaB(ui::clInfoBk);
    DBGrid1->SetColorFoco(ui::clHighlight);
    DBGrid1->SetTitleFont(ui::MakeFontPx(QStringLiteral("MS Sans Serif"), 11));
    DBGrid1->SetDataSource(Datos1);

    VNavegador1 = new suite::TVNavegador(this, QStringLiteral("VNavegador1"));
    VNavegador1->SetBounds(291, 378, 268, 28);
    VNavegador1->SetFlat(true);
    VNavegador1->SetDataSource(Datos1);

    Panel2 = new ui::TPanel(this, QStringLiteral("Panel2"));
    Panel2->SetBounds(565, 50, 145, 148);
    Panel2->SetBevelOuter(ui::bvLowered);
    BitBtnAceptar = MakeButton(Panel2, QStringLiteral("BitBtnAceptar"), QStringLiteral("Aceptar"), 13, suite::TGlyph::Aceptar);
    // Enter accepts and Escape cancels, through the default and cancel buttons; the mrOk of this
    // one is what EjecutarCaptura tests for.
    BitBtnAceptar->SetDefault(true);
    BitBtnAceptar->SetModalResult(ui::mrOk);
    BitBtn2 = MakeButton(Panel2, QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), 44, suite::TGlyph::Cancelar);
    BitBtn2->SetCancel(true);
    BitBtn2->SetModalResult(ui::mrCancel);
    VrDBQbe1 = new suite::TVrDBQbe(Panel2, QStringLiteral("VrDBQbe1"));
    VrDBQbe1->SetBounds(26, 76, 92, 29);
    VrDBQbe1->SetCaption(QStringLiteral("Query     "));
    VrDBQbe1->SetHint(QStringLiteral("Query By Example"));
    VrDBQbe1->SetFlat(true);
    VrDBQbe1->SetPermiteFiltro(false);
    VrDBQbe1->SetRefrescar(true);
    VrDBQbe1->SetSQLUpperCase(true);
    BitBtn3 = MakeButton(Panel2, QStringLiteral("BitBtn3"), QStringLiteral("Ayuda"), 107, suite::TGlyph::Ayuda);

    PnlAcerca = new ui::TPanel(this, QStringLiteral("PnlAcerca"));
    PnlAcerca->SetBounds(565, 199, 145, 117);
    PnlAcerca->SetBevelOuter(ui::bvLowered);
    auto *image = new ui::TControl<QLabel>(PnlAcerca, QStringLiteral("ImgNorvia"));
    image->SetBounds(3, 15, 138, 48);
    image->setScaledContents(true);
    image->setPixmap(LogoNorvia());
    image->SetHint(QStringLiteral("Acerca de Norvia"));
    ImgNorvia = image;
    LblVersion = new ui::TLabel(PnlAcerca, QStringLiteral("LblVersion"));
    LblVersion->SetAutoSize(false);
    LblVersion->SetBounds(3, 70, 138, 13);
    LblVersion->SetAlignment(ui::taCenter);
    LblVersion->setFont(ui::MakeFontPx(QStringLiteral("Arial"), 9));
    LblVersion->SetFontColor(ui::clNavy);
    LblNmVersion = new ui::TLabel(PnlAcerca, QStringLiteral("LblNmVersion"));
    LblNmVersion->SetAutoSize(false);
    LblNmVersion->SetBounds(3, 88, 138, 13);
    LblNmVersion->SetAlignment(ui::taCenter);
    QFont credit = ui::MakeFontPx(QStringLiteral("Arial"), 9, true);
    credit.setItalic(true);
    LblNmVersion->setFont(credit);
    LblNmVersion->SetFontColor(ui::clNavy);
    LblNmVersion->SetCaption(QStringLiteral("by Lorquen"));

    SetTabOrder({BitBtnAceptar, BitBtn2, BitBtn3, CmbCampos, edtBusqueda, edtValor, DBGrid1});

    // Connected only now because the handlers use controls made further up, such as DBGrid1 and
    // BitBtnAceptar; an event during construction would find them unset.
    CdsTmp->AfterOpen = [this](data::TDataSet *dataSet) { CdsTmpAfterOpen(dataSet); };
    Datos1->OnDataChange = [this](QObject *sender, data::TField *field) { Datos1DataChange(sender, field); };
    ui::On(BitBtnAceptar, &ui::TBitBtn::OnClick, this, &TCaptura::BitBtnAceptarClick);
    ui::On(DBGrid1, &suite::TNorviaDBgrid::OnDblClick, this, &TCaptura::DBGrid1DblClick);
    ui::On(CmbCampos, &suite::TVrCmbCodigo::OnClick, this, &TCaptura::CmbCamposClick);
    ui::On(edtBusqueda, &ui::TEdit::OnKeyPress, this, &TCaptura::edtBusquedaKeyPress);
    ui::On(edtBusqueda, &ui::TEdit::OnChange, this, &TCaptura::edtBusquedaChange);
    ui::On(SpeedButton1, &ui::TSpeedButton::OnClick, this, &TCaptura::SpeedButton1Click);
}

// Runs with the columns already known, because EjecutarCaptura has opened the query without rows.
// It fetches the real rows first and then refills the field combo and empties both search boxes.
void TCaptura::FormShow(QObject *)
{
    VrDBQbe1->SetFlat(false);
    const rtl::TDateTime today = rtl::Date();
    // The version text follows today's date: the two-digit year, ".0 " and the four-digit year.
    LblVersion->SetCaption(QStringLiteral("Versión ") + rtl::FormatDateTime(QStringLiteral("YY"), today)
                           + QStringLiteral(".0 ") + rtl::FormatDateTime(QStringLiteral("yyyy"), today));

    // FBoAbrir true runs the SQL with no added condition; false presses the query button instead,
    // so that the user can give conditions first.
    if (FBoAbrir)
        VrDBQbe1->Vquery(QString());
    else
        VrDBQbe1->Click();

    CmbCampos->Clear();
    const bool titled = gSlTitulos && gSlTitulos->Count() > 0;
    for (int i = 0; i < CdsTmp->FieldCount(); ++i) {
        const QString column = CdsTmp->Fields(i)->FieldName();
        // A column past the end of a short title list shows its own name.
        const QString item = titled && i < gSlTitulos->Count() ? gSlTitulos->Strings(i) : column;
        // The title is what the user sees and the column name is the code behind it, which
        // edtBusquedaChange reads back through Codigo().
        CmbCampos->Add(item, column);
    }
    CmbCampos->SetItemIndex(0);
    edtBusqueda->SetText(QString());
    edtValor->SetText(QString());
}

// Runs each time the dataset opens, so the titles are put on the fields again after each query.
void TCaptura::CdsTmpAfterOpen(data::TDataSet *)
{
    const int titles = gSlTitulos ? gSlTitulos->Count() : 0;
    // Titles go to columns by position, so a count that differs gets a message and the fields keep
    // their labels. An empty or absent list is allowed and passes silently.
    if (titles > 0 && titles != CdsTmp->FieldCount()) {
        ui::ShowMessage(QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    } else if (titles > 0) {
        for (int i = 0; i < CdsTmp->FieldCount(); ++i)
            CdsTmp->Fields(i)->SetDisplayLabel(gSlTitulos->Strings(i));
    }
    // One pixel wider and back, for example 546, 547, 546: the width ends as it was, and only the
    // effect of resizing the grid remains.
    DBGrid1->SetWidth(DBGrid1->Width() + 1);
    DBGrid1->SetWidth(DBGrid1->Width() - 1);
}

void TCaptura::Datos1DataChange(QObject *, data::TField *)
{
    // With no row there is nothing to read values from, so accepting stays disabled until the data
    // source reports a change that brings one.
    BitBtnAceptar->SetEnabled(CdsTmp->Active() && CdsTmp->RecordCount() > 0);
}

// Builds FValores in step with FVariables: value i is the text of column i in the current row.
// With the names COD_EMPR and NOM_EMPR it ends up holding two strings, in that order.
void TCaptura::BitBtnAceptarClick(QObject *)
{
    // One acceptance, one set of values: a double click that failed on a bad name does not
    // leave its values in front of the next acceptance's.
    FValores->Clear();
    for (int i = 0; i < FVariables->Count(); ++i) {
        const QString name = rtl::Trim(rtl::UpperCase(FVariables->Strings(i)));
        if (name.isEmpty()) {
            ui::ShowMessage(QStringLiteral("[Error en VARIABLES][Linea (") + QString::number(i + 1)
                            + QStringLiteral(") vacia ]"));
            return;
        }
        // The tidied name goes back into the dialog's own copy, " cod_empr" becoming "COD_EMPR";
        // the caller's list is not touched.
        FVariables->SetStrings(i, name);
        FValores->Add(CdsTmp->FieldByName(name)->AsString());
    }
}

void TCaptura::DBGrid1DblClick(QObject *Sender)
{
    // A double click on a grid without rows does nothing, just as the accept button is disabled
    // then.
    if (!CdsTmp->Active() || CdsTmp->IsEmpty())
        return;
    BitBtnAceptarClick(Sender);
    Close();
    // Set last on purpose: if reading a column throws, neither this line nor Close is reached, and
    // the dialog stays open with nothing accepted.
    gBoDobleClic = true;
}

void TCaptura::CmbCamposClick(QObject *)
{
    // Text typed for the previous column means nothing for the new one. The change handler ignores
    // an empty text, so the current row stays selected.
    edtBusqueda->SetText(QString());
    edtValor->SetText(QString());
}

void TCaptura::edtBusquedaKeyPress(QObject *, QChar &)
{
    // The key has not changed the box yet, so this is the text to return to if the new one is
    // refused.
    gStBusqueda = edtBusqueda->Text();
}

// Searches at each change of the box, typed or set by code: the text is converted to the column's
// kind and the dataset is moved to a matching row.
void TCaptura::edtBusquedaChange(QObject *)
{
    const QString text = edtBusqueda->Text();
    if (text.isEmpty())
        return;
    const QString column = CmbCampos->Codigo();
    if (column.isEmpty() || !CdsTmp->Active())
        return;
    data::TField *field = CdsTmp->FieldByName(column);
    rtl::Variant value;
    try {
        // In an integer column "12" converts and is searched as a number, while "12a" raises
        // EVariantError and is undone below.
        value = rtl::Variant::FromKind(SearchKind(field), rtl::Variant(text));
    } catch (const rtl::EVariantError &) {
        // Undo the keystroke: the box searches again with the text it had before.
        edtBusqueda->SetText(gStBusqueda);
        edtValor->SetText(QString());
        // Leaves the handler here, so Locate does not run with a value that was never converted.
        rtl::Abort();
    }
    // A partial match without regard to case: "gar" finds a name that starts with "GAR".
    CdsTmp->Locate(column, value, data::loCaseInsensitive | data::loPartialKey);
}

void TCaptura::SpeedButton1Click(QObject *)
{
    // No key press comes before this change, so the text to fall back on has to be saved here.
    // Setting the box then starts the search through its change event.
    gStBusqueda = edtBusqueda->Text();
    edtBusqueda->SetText(edtValor->Text());
}

bool EjecutarLupa(suite::TVPField *Button)
{
    if (!Captura)
        throw rtl::Exception(QStringLiteral("El diálogo de búsqueda no está creado."));
    // A button with tag 0 shows the rows at once; another tag opens the query-by-example step
    // first. It is set before the call because FormShow reads it while the form opens.
    Captura->FBoAbrir = Button->Tag() == 0;
    return EjecutarCaptura(Button->RemoteServer(), Button->SQL(), Button->Variables(), Button->Valores(),
                           Button->Titulos(), Button->Titulo());
}

// Returns true when a row was accepted, and only then may Valores change. The caller's lists must
// stay alive during the call, since the titles are used by pointer.
bool EjecutarCaptura(suite::TCustomRemoteServer *RemoteServer, const rtl::TStringList &SQL,
                     const rtl::TStringList &Variables, rtl::TStringList &Valores,
                     const rtl::TStringList &Titulos, const QString &Titulo)
{
    if (!Captura)
        throw rtl::Exception(QStringLiteral("El diálogo de búsqueda no está creado."));
    TCaptura &dlg = *Captura;
    // One lookup at a time: a second one would take the running one's lists and dataset.
    if (dlg.InModalRun())
        throw rtl::Exception(QStringLiteral("Ya hay una búsqueda en curso."));

    bool result = false;
    // Cleared for each lookup; a flag left from an earlier double click would turn a cancel into
    // an acceptance.
    gBoDobleClic = false;
    dlg.FVariables->Clear();
    dlg.FValores->Clear();
    dlg.FVariables->AddStrings(Variables);
    dlg.SetCaption(Titulo);
    dlg.CdsTmp->SetRemoteServer(RemoteServer);
    dlg.CdsTmp->SetCommandText(QString());
    dlg.CdsTmp->SetCommandText(SQL.Text());
    dlg.VrDBQbe1->SetDataset(dlg.CdsTmp);
    // Has to be set before the query below opens the dataset, because CdsTmpAfterOpen reads the
    // titles at that moment.
    gSlTitulos = &Titulos;

    bool hasWhere = false;
    // The added condition must continue the SQL correctly: "select * from T" needs WHERE, while
    // "select * from T where A = 1" needs AND. The lines are upper-cased first, so a lower-case
    // "where" counts too.
    for (int i = 0; i < SQL.Count() && !hasWhere; ++i)
        hasWhere = rtl::UpperCase(SQL.Strings(i)).contains(QStringLiteral("WHERE"));
    dlg.VrDBQbe1->SetTag(hasWhere ? 1 : 0);

    rtl::TFormatSettings &fs = rtl::FormatSettings();
    // The settings are held by reference, so a blank date format is replaced for the other users
    // of these settings as well.
    if (rtl::Trim(fs.ShortDateFormat).isEmpty())
        fs.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    dlg.VrDBQbe1->SetFormatoFecha(fs.ShortDateFormat);

    dlg.VrDBQbe1->SetUsaParametros(true);
    dlg.VrDBQbe1->Inicializar(false);
    // Only the columns: the titles, the field combo and the example lines need no rows.
    dlg.VrDBQbe1->Vquery(hasWhere ? QStringLiteral(" AND 1=0") : QStringLiteral(" WHERE 1=0"));
    dlg.DBGrid1->SetEnabled(true);

    if (dlg.ShowModal() == ui::mrOk)
        result = true;
    // After a double click the form was closed by Close rather than by the accept button, so the
    // flag decides here.
    if (gBoDobleClic)
        result = true;
    // Only an accepted lookup hands values back: a cancel after a double click that failed
    // on a bad name leaves the caller's values as they were.
    if (result && dlg.FValores->Count() > 0) {
        Valores.Clear();
        Valores.AddStrings(*dlg.FValores);
    }
    // The values are already copied as text, so the rows can be let go before the next lookup.
    dlg.CdsTmp->Close();
    return result;
}

} // namespace support
