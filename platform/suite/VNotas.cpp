/*
 * Stores a title and a notes text, emitting Changed after the new value is in place; setting an
 * equal value emits nothing.
 */
#include "platform/suite/VNotas.h"

namespace suite {

TVNotas::TVNotas(QObject *owner, const QString &name) : QObject(owner)
{
    if (!name.isEmpty())
        setObjectName(name);
}

void TVNotas::SetTituloForma(const QString &titulo)
{
    if (titulo == m_tituloForma)
        return;
    m_tituloForma = titulo;
    emit Changed();
}

void TVNotas::SetNotas(const QString &notas)
{
    if (notas == m_notas)
        return;
    m_notas = notas;
    emit Changed();
}

} // namespace suite
