/*
 * Maps labels to help records and turns a mouse press on a label into a tool tip.
 * AsignarEventosMouseDown and CrearLlavesInformacion may be called in either order: whichever
 * meets a label first creates its record and installs the event filter, and the other fills in its
 * own part of the same record. On a press, eventFilter has TextoAyuda build the text from that
 * record and the current dataset row.
 */
#include "platform/suite/VInfoAyuda.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/suite/DBEdit.h"
#include "platform/ui/Label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace suite {

namespace {

// Blank parts vanish and the rest are trimmed: "A; ;B " gives A and B.
QStringList Partes(const QString &lista)
{
    QStringList partes;
    for (const QString &p : lista.split(u';', Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            partes.append(t);
    }
    return partes;
}

} // namespace

TVInfoAyuda::TVInfoAyuda(QObject *owner, const QString &name) : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
}

TVInfoAyuda::~TVInfoAyuda() = default;

// The result points into m_ayudas, so an append can invalidate it; use it before the list grows.
TVInfoAyuda::Ayuda *TVInfoAyuda::Buscar(const QObject *label)
{
    for (Ayuda &a : m_ayudas)
        if (a.Label == label)
            return &a;
    return nullptr;
}

const TVInfoAyuda::Ayuda *TVInfoAyuda::Buscar(const QObject *label) const
{
    return const_cast<TVInfoAyuda *>(this)->Buscar(label);
}

void TVInfoAyuda::AsignarEventosMouseDown(const QList<ui::TLabel *> &pLabels, const rtl::Variant &pArreglo)
{
    const rtl::Variant &arreglo = pArreglo.Deref();
    const int total = arreglo.IsArray() ? arreglo.ArrayCount() : 0;
    for (int i = 0; i < pLabels.size(); ++i) {
        ui::TLabel *label = pLabels.at(i);
        if (!label)
            continue;
        Ayuda *a = Buscar(label);
        if (!a) {
            m_ayudas.append(Ayuda{label, {}, {}, {}});
            a = &m_ayudas.last();
            // Installed once per label, when its record is created; later calls only overwrite the
            // help.
            label->installEventFilter(this);
        }
        const rtl::Variant &item = i < total ? arreglo[i].Deref() : rtl::Variant();
        // A missing, null or nested-array item clears the path, so a repeated call with a shorter
        // array erases earlier paths.
        a->Ruta = item.IsEmptyOrNull() || item.IsArray() ? QString() : item.AsString().trimmed();
    }
}

void TVInfoAyuda::CrearLlavesInformacion(const QString &pStLlaves, const QString &pStInformacion, ui::TLabel *pLabel)
{
    if (!pLabel)
        return;
    Ayuda *a = Buscar(pLabel);
    if (!a) {
        m_ayudas.append(Ayuda{pLabel, {}, {}, {}});
        a = &m_ayudas.last();
        pLabel->installEventFilter(this);
    }
    a->Llaves = Partes(pStLlaves);
    a->Informacion = Partes(pStInformacion);
}

QString TVInfoAyuda::TextoAyuda(ui::TLabel *pLabel) const
{
    const Ayuda *a = Buscar(pLabel);
    if (!a)
        return {};
    QStringList lineas;
    if (!a->Ruta.isEmpty()) {
        // The path "A / B" comes out as "Ayuda: A > B".
        QStringList ruta;
        for (const QString &p : a->Ruta.split(u'/', Qt::SkipEmptyParts))
            ruta.append(p.trimmed());
        lineas.append(u"Ayuda: "_s + ruta.join(u" > "_s));
    }
    if (!a->Llaves.isEmpty())
        lineas.append(u"Llaves: "_s + a->Llaves.join(u", "_s));
    // The values come from the dataset behind the label's focus control, when it shows one.
    auto *edit = qobject_cast<TDBEdit *>(pLabel->buddy());
    data::TField *campo = edit ? edit->Field() : nullptr;
    if (campo && campo->DataSet()) {
        QStringList valores;
        // Values are looked up for Informacion, while Llaves are listed by name alone. A name the
        // dataset lacks is skipped; a null field still shows, as "X = ".
        for (const QString &llave : a->Informacion)
            if (data::TField *f = campo->DataSet()->FindField(llave))
                valores.append(llave + u" = "_s + (f->IsNull() ? QString() : f->AsString()));
        if (!valores.isEmpty())
            lineas.append(valores.join(u", "_s));
    }
    return lineas.join(u'\n');
}

bool TVInfoAyuda::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *label = qobject_cast<ui::TLabel *>(watched); label && Buscar(label)) {
            const QString texto = TextoAyuda(label);
            // An empty text leaves m_ultima as it was and emits nothing.
            if (!texto.isEmpty()) {
                m_ultima = texto;
                const auto *mouse = static_cast<QMouseEvent *>(event);
                QToolTip::showText(mouse->globalPosition().toPoint(), texto, label);
                emit AyudaMostrada(texto);
            }
        }
    }
    // The label's own handling (its click) goes on.
    return QObject::eventFilter(watched, event);
}

} // namespace suite
