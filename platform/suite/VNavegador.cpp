/*
 * Moves a dataset through four buttons and keeps their enabled state in line with its position.
 * User clicks go through a guarded handler to BtnClick, which moves the dataset, refreshes the
 * buttons and then emits OnClick. Changes signalled by the data source also lead to UpdateButtons.
 */
#include "platform/suite/VNavegador.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/suite/Glyphs.h"
#include "platform/ui/Guard.h"

namespace suite {

TVNavegador::TVNavegador(QWidget *parent, const QString &name) : ui::TControl<QWidget>(parent, name)
{
    struct Def { TNavigateBtn button; TGlyph glyph; const char16_t *name; const char16_t *hint; };
    static const Def defs[] = {
        {nbFirst, TGlyph::Primero, u"BtnPrimero", u"Primer registro"},
        {nbPrior, TGlyph::Anterior, u"BtnAnterior", u"Registro anterior"},
        {nbNext, TGlyph::Siguiente, u"BtnSiguiente", u"Registro siguiente"},
        {nbLast, TGlyph::Ultimo, u"BtnUltimo", u"Último registro"},
    };
    for (const Def &d : defs) {
        auto *b = new ui::TSpeedButton(this, QString::fromUtf16(d.name));
        b->SetGlyph(Glyph(d.glyph));
        b->SetHint(QString::fromUtf16(d.hint));
        b->SetFlat(m_flat);
        const TNavigateBtn which = d.button;
        ui::On(b, &ui::TSpeedButton::OnClick, this, [this, which] { BtnClick(which); });
        m_buttons[size_t(which)] = b;
    }
    // The buttons must all exist by here: a resize lays them out and UpdateButtons dereferences
    // every slot.
    SetBounds(0, 0, 240, 25);
    UpdateButtons();
}

TVNavegador::~TVNavegador()
{
    // The connected lambdas use members that are destroyed before the QObject base would drop the
    // connections.
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
}

void TVNavegador::SetDataSource(data::TDataSource *source)
{
    // Without this, the former source would go on triggering refreshes here.
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
    m_source = source;
    if (source) {
        m_dataConnection = connect(source, &data::TDataSource::dataChanged, this, [this] { UpdateButtons(); });
        m_stateConnection = connect(source, &data::TDataSource::stateChanged, this, [this] { UpdateButtons(); });
    }
    UpdateButtons();
}

void TVNavegador::SetFlat(bool flat)
{
    m_flat = flat;
    for (ui::TSpeedButton *b : m_buttons)
        b->SetFlat(flat);
}

data::TDataSet *TVNavegador::DataSet() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

void TVNavegador::BtnClick(TNavigateBtn button)
{
    data::TDataSet *ds = DataSet();
    // With no dataset, or a closed one, nothing moves and OnClick is not emitted.
    if (!ds || !ds->Active())
        return;
    switch (button) {
    case nbFirst: ds->First(); break;
    case nbPrior: ds->Prior(); break;
    case nbNext: ds->Next(); break;
    case nbLast: ds->Last(); break;
    }
    UpdateButtons();
    emit OnClick(this, button);
}

void TVNavegador::UpdateButtons()
{
    data::TDataSet *ds = DataSet();
    const bool rows = ds && ds->Active() && ds->RecordCount() > 0;
    const int recNo = rows ? ds->RecNo() : 0;
    // The tests take RecNo as counted from 1. With 3 rows, RecNo 1 disables first and prior, RecNo
    // 3 next and last; a single row disables all four.
    const bool atFirst = !rows || recNo <= 1;
    const bool atLast = !rows || recNo >= ds->RecordCount();
    m_buttons[nbFirst]->setEnabled(!atFirst);
    m_buttons[nbPrior]->setEnabled(!atFirst);
    m_buttons[nbNext]->setEnabled(!atLast);
    m_buttons[nbLast]->setEnabled(!atLast);
}

void TVNavegador::resizeEvent(QResizeEvent *event)
{
    ui::TControl<QWidget>::resizeEvent(event);
    LayoutButtons();
}

void TVNavegador::LayoutButtons()
{
    const int n = int(m_buttons.size());
    for (int i = 0; i < n; ++i) {
        // Both edges are computed from the full width, so rounding leaves no gaps: 241 pixels
        // split at 60, 120 and 180, and the last button takes 61.
        const int left = width() * i / n;
        const int right = width() * (i + 1) / n;
        m_buttons[size_t(i)]->setGeometry(left, 0, right - left, height());
    }
}

} // namespace suite
