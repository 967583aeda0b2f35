#pragma once

#include "platform/rtl/Variant.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/Label.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace suite {

// Key help of a form's labels. A label handed to AsignarEventosMouseDown shows, when the mouse
// is pressed on it, a tool tip with its help path (the item of the help array at the label's
// position, its parts separated by "/", as the application server gives them) and the key
// fields given by CrearLlavesInformacion, each with its value on the current row of the
// label's focus control when that is a data-bound edit whose dataset is open.
class SUITE_API TVInfoAyuda : public QObject
{
    Q_OBJECT
public:
    explicit TVInfoAyuda(QObject *owner = nullptr, const QString &name = QString());
    ~TVInfoAyuda() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    // Takes over the labels: labels[i] gets element i of pArreglo as its help path (none when
    // the array is shorter or pArreglo is no array). Labels of an earlier call keep watching
    // the mouse with the new help.
    void AsignarEventosMouseDown(const QList<ui::TLabel *> &pLabels, const rtl::Variant &pArreglo);
    // The key fields and the information keys of a label, each a list separated by ";".
    void CrearLlavesInformacion(const QString &pStLlaves, const QString &pStInformacion, ui::TLabel *pLabel);

    // What a mouse-down on the label shows; empty when it has no help at all.
    QString TextoAyuda(ui::TLabel *pLabel) const;
    // The text the last mouse-down showed.
    const QString &UltimaAyuda() const { return m_ultima; }

signals:
    void AyudaMostrada(const QString &texto);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Ayuda
    {
        QPointer<ui::TLabel> Label;
        QString Ruta;
        QStringList Llaves;
        QStringList Informacion;
    };
    Ayuda *Buscar(const QObject *label);
    const Ayuda *Buscar(const QObject *label) const;

    QList<Ayuda> m_ayudas;
    QString m_ultima;
};

} // namespace suite
