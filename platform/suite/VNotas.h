#pragma once

#include "platform/suite/SuiteExport.h"

#include <QObject>
#include <QString>

namespace suite {

// The notes component of a process form: the title under which the form is known in the
// suite (shown on the form's status line) and free notes about the process, as the user sees
// them in the status line's tool tip.
class SUITE_API TVNotas : public QObject
{
    Q_OBJECT
public:
    explicit TVNotas(QObject *owner = nullptr, const QString &name = QString());

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }

    QString TituloForma() const { return m_tituloForma; }
    void SetTituloForma(const QString &titulo);
    QString Notas() const { return m_notas; }
    void SetNotas(const QString &notas);

signals:
    void Changed();

private:
    QString m_tituloForma;
    QString m_notas;
};

} // namespace suite
