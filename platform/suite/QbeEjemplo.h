#pragma once

#include "platform/db/FieldType.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/suite/SuiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace suite {

// One line of a query by example: a column and the value it must meet.
struct SUITE_API TQbeLinea
{
    QString Campo;                      // column name, as the result names it
    QString Titulo;                     // its title, for messages
    db::TFieldType Tipo = db::ftUnknown;
    QString Operador;                   // one of TQbeEjemplo::Operadores(Tipo)
    QString Valor;                      // as typed; blank: the column takes no part
};

// A parameter that carries one typed value of an example.
struct SUITE_API TQbeParametro
{
    QString Nombre;                     // QBE_1, QBE_2... (the text names it :QBE_1)
    db::TFieldType Tipo = db::ftUnknown;
    rtl::Variant Valor;
};

struct SUITE_API TQbeCondicion
{
    QString Expresion;                  // the conditions joined by AND; empty: no value given
    std::vector<TQbeParametro> Parametros;
    bool Vacia() const { return Expresion.isEmpty(); }
};

// Turns an example into an SQL condition. The values never become SQL: with UsaParametros
// they travel as parameters of their column's kind; without it as literals, numbers written
// by the program from the converted value and texts quoted with their quotes doubled. Column
// names that are not plain identifiers are quoted.
//
// Kinds: integer columns take whole numbers, float columns numbers with the process's decimal
// separator, date columns a date in FormatoFecha (optionally followed by hh:nn or hh:nn:ss),
// Boolean columns S/N (Sí, No, Verdadero, Falso, 1, 0), texts anything. A date without time
// against a date-time column means the whole day ("=" is from its midnight to the next).
// "comienza con" (texts only) is a LIKE on the value with its wildcards escaped.
// MayusculasSQL compares texts without regard to letter case (both sides upper-cased).
class SUITE_API TQbeEjemplo
{
public:
    struct Opciones
    {
        bool UsaParametros = true;
        bool MayusculasSQL = true;
        QString FormatoFecha = QStringLiteral("dd/MM/yyyy");
    };

    static const QString &ComienzaCon();
    // The operators offered for a column kind, the default first.
    static QStringList Operadores(db::TFieldType tipo);
    // Whether a column of that kind can take part in an example (binary columns cannot).
    static bool Admite(db::TFieldType tipo);

    // Checks one line; false with a Spanish message naming the column and the expected form.
    static bool ValidarLinea(const TQbeLinea &linea, const Opciones &opciones, QString *mensaje = nullptr);
    // The condition of the lines that hold a value. A value that does not convert to its
    // column's kind, or an operator the kind does not take, raises rtl::EConvertError with the
    // message of ValidarLinea.
    static TQbeCondicion Construir(const QList<TQbeLinea> &lineas, const Opciones &opciones);

    // A column name as SQL: as it is when a plain identifier, else double-quoted.
    static QString Identificador(const QString &campo);
    // A text as an SQL literal, quotes doubled.
    static QString LiteralTexto(const QString &texto);
    // Reads a date written in a format of d, m and y letters (any separators), optionally
    // followed by a time. Two-digit years fall within the process's century window.
    static bool LeerFecha(const QString &texto, const QString &formato, rtl::TDateTime &fecha, bool *conHora = nullptr);
};

} // namespace suite
