/*
 * Turns the lines of a query by example into one SQL condition, with parameter markers or with
 * literals in the text. Construir passes over blank lines, has Convertir check each remaining line
 * and turn its text into a typed value, and gives that value to a Constructor, which collects the
 * parts and joins them with AND. ValidarLinea runs the same conversion without building anything,
 * so with the same options both accept the same lines. The family of the column's type steers all
 * the steps: which operators are allowed, how the text is read and what SQL comes out.
 */
#include "platform/suite/QbeEjemplo.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <QRegularExpression>

#include <cmath>

namespace suite {

namespace {

// Column types grouped by how their values are read and compared. Otro stands for columns that
// cannot be queried.
enum class Familia { Entero, Real, Fecha, Hora, Logico, Texto, Otro };

// The order matters: ftTime is asked before the wider date-time test so that a time column does
// not end up as Fecha, and a type no test claims is treated as text.
Familia FamiliaDe(db::TFieldType tipo)
{
    if (tipo == db::ftBoolean)
        return Familia::Logico;
    if (db::IsIntegerType(tipo))
        return Familia::Entero;
    if (db::IsFloatType(tipo))
        return Familia::Real;
    if (tipo == db::ftTime)
        return Familia::Hora;
    if (db::IsDateTimeType(tipo))
        return Familia::Fecha;
    if (db::IsBinaryType(tipo))
        return Familia::Otro;
    return Familia::Texto;
}

// The first entry also serves as the default when a line has no operator, so «=» must stay in
// front.
const QStringList &OperadoresBase()
{
    static const QStringList ops{QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                 QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
    return ops;
}

// The name used in messages: the title, or the field name when the title is blank.
QString NombreDe(const TQbeLinea &linea)
{
    return linea.Titulo.trimmed().isEmpty() ? linea.Campo : linea.Titulo;
}

bool LeerLogico(const QString &texto, bool &valor)
{
    static const QStringList si{QStringLiteral("S"), QStringLiteral("SI"), QStringLiteral("SÍ"),
                                QStringLiteral("VERDADERO"), QStringLiteral("TRUE"), QStringLiteral("1")};
    static const QStringList no{QStringLiteral("N"), QStringLiteral("NO"), QStringLiteral("FALSO"),
                                QStringLiteral("FALSE"), QStringLiteral("0")};
    // Trimmed and in upper case, so « sí » matches. Text in neither list returns false and leaves
    // valor untouched.
    const QString t = texto.trimmed().toUpper();
    if (si.contains(t)) {
        valor = true;
        return true;
    }
    if (no.contains(t)) {
        valor = false;
        return true;
    }
    return false;
}

// Seconds are optional and single digits are enough: «9:5» becomes 9:05:00. The pattern limits
// only the number of digits; the ranges are left to TryEncodeTime.
bool LeerHora(const QString &texto, rtl::TDateTime &hora)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(texto.trimmed());
    if (!m.hasMatch())
        return false;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    return rtl::TryEncodeTime(rtl::Word(h), rtl::Word(n), rtl::Word(s), 0, hora);
}

bool TieneControl(const QString &texto)
{
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// A value converted to its column's kind.
struct Valor
{
    rtl::Variant Dato;
    bool DiaCompleto = false;   // a date without time against a date-time column
};

// Checks the operator, then the characters, then the text itself. On failure it writes the reason
// to mensaje, which may be null, and returns false.
bool Convertir(const TQbeLinea &linea, const TQbeEjemplo::Opciones &opciones, Valor &valor, QString *mensaje)
{
    const QString texto = linea.Valor.trimmed();
    const QString campo = NombreDe(linea);
    auto falla = [&](const QString &m) {
        if (mensaje)
            *mensaje = m;
        return false;
    };
    const Familia familia = FamiliaDe(linea.Tipo);
    // An empty operator means the first one the type allows: «comienza con» for text, «=» for
    // numbers, dates, times and booleans.
    const QString op = linea.Operador.isEmpty() ? TQbeEjemplo::Operadores(linea.Tipo).value(0) : linea.Operador;
    if (!TQbeEjemplo::Operadores(linea.Tipo).contains(op)) {
        if (op == TQbeEjemplo::ComienzaCon())
            return falla(QStringLiteral("La condición «comienza con» solo se puede usar con campos de texto; el campo «%1» no lo es.").arg(campo));
        return falla(QStringLiteral("La condición «%1» no es válida para el campo «%2».").arg(op, campo));
    }
    // Needed only when the value is written into the SQL text; a parameter carries it separately.
    // The untrimmed value is tested, so a line break at the end is refused too.
    if (!opciones.UsaParametros && TieneControl(linea.Valor))
        return falla(QStringLiteral("El valor del campo «%1» contiene caracteres no permitidos.").arg(campo));
    switch (familia) {
    case Familia::Entero: {
        int64_t n = 0;
        static const QRegularExpression entero(QStringLiteral("^[+-]?\\d+$"));
        // The pattern admits only decimal digits with an optional sign, and the conversion then
        // refuses numbers that do not fit in 64 bits.
        if (!entero.match(texto).hasMatch() || !rtl::TryStrToInt64(texto, n))
            return falla(QStringLiteral("El valor «%1» no es un número entero válido para el campo «%2».").arg(texto, campo));
        valor.Dato = rtl::Variant(static_cast<long long>(n));
        return true;
    }
    case Familia::Real: {
        double d = 0;
        // Infinity and NaN are refused even if the conversion accepts them, since neither is a
        // usable number in the condition.
        if (!rtl::TryStrToFloat(texto, d) || !std::isfinite(d))
            return falla(QStringLiteral("El valor «%1» no es un número válido para el campo «%2».").arg(texto, campo));
        valor.Dato = rtl::Variant(d);
        return true;
    }
    case Familia::Fecha: {
        rtl::TDateTime f = 0;
        bool conHora = false;
        if (!TQbeEjemplo::LeerFecha(texto, opciones.FormatoFecha, f, &conHora))
            return falla(QStringLiteral("El valor «%1» no es una fecha válida para el campo «%2» (formato %3).")
                             .arg(texto, campo, opciones.FormatoFecha));
        valor.Dato = rtl::Variant::FromDate(f);
        // Depends on what was typed and not on the column: «14/03/2024» stands for the whole day,
        // «14/03/2024 10:30» for that instant.
        valor.DiaCompleto = !conHora;
        return true;
    }
    case Familia::Hora: {
        rtl::TDateTime h = 0;
        if (!LeerHora(texto, h))
            return falla(QStringLiteral("El valor «%1» no es una hora válida para el campo «%2» (formato hh:nn:ss).").arg(texto, campo));
        valor.Dato = rtl::Variant::FromDate(h);
        return true;
    }
    case Familia::Logico: {
        bool b = false;
        if (!LeerLogico(texto, b))
            return falla(QStringLiteral("El valor «%1» no es válido para el campo «%2»: escriba S o N.").arg(texto, campo));
        valor.Dato = rtl::Variant(b);
        return true;
    }
    case Familia::Texto:
        valor.Dato = rtl::Variant(texto);
        return true;
    case Familia::Otro:
        break;
    }
    return falla(QStringLiteral("El campo «%1» no se puede usar en una consulta por ejemplo.").arg(campo));
}

// Escapes LIKE's wildcards and its escape character.
QString EscaparLike(const QString &texto)
{
    QString r;
    r.reserve(texto.size() + 4);
    for (QChar c : texto) {
        // The escape character is escaped as well, or it would swallow the character after it.
        // «5%_a» becomes «5\%\_a».
        if (c == u'\\' || c == u'%' || c == u'_')
            r += u'\\';
        r += c;
    }
    return r;
}

// Gathers the parts of the condition and their parameters. It keeps a reference to the options, so
// it must not outlive them.
class Constructor
{
public:
    explicit Constructor(const TQbeEjemplo::Opciones &opciones) : m_opciones(opciones) {}

    // The SQL that stands for a value: a parameter marker, or a literal.
    QString Dato(const rtl::Variant &dato, db::TFieldType tipo)
    {
        if (m_opciones.UsaParametros) {
            TQbeParametro p;
            // Names follow the order of the calls: the first value is QBE_1, the next QBE_2. Each
            // call adds a parameter, so it must be made once for each marker that goes into the
            // SQL.
            p.Nombre = QStringLiteral("QBE_%1").arg(m_condicion.Parametros.size() + 1);
            p.Tipo = tipo;
            p.Valor = dato;
            m_condicion.Parametros.push_back(p);
            return u':' + p.Nombre;
        }
        switch (dato.BaseType()) {
        case rtl::varBoolean:
            return dato.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
        case rtl::varInt64:
        case rtl::varInteger:
            return QString::number(dato.AsInt64());
        case rtl::varDouble:
            // 17 significant digits bring back exactly the same double, and QString::number writes
            // a decimal point whatever the locale.
            return QString::number(dato.AsDouble(), 'g', 17);
        case rtl::varDate:
            // A fixed year-month-day order, independent of the format in which the user types
            // dates.
            return TQbeEjemplo::LiteralTexto(rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), dato.AsDateTime()));
        default:
            return TQbeEjemplo::LiteralTexto(dato.AsString());
        }
    }

    void Agregar(const QString &parte) { m_partes.append(parte); }

    void Linea(const TQbeLinea &linea, const Valor &valor)
    {
        // Has to pick the same default as Convertir, which checked the line against it.
        const QString op = linea.Operador.isEmpty() ? TQbeEjemplo::Operadores(linea.Tipo).value(0) : linea.Operador;
        const QString columna = TQbeEjemplo::Identificador(linea.Campo);
        const Familia familia = FamiliaDe(linea.Tipo);
        if (familia == Familia::Texto) {
            const bool mayus = m_opciones.MayusculasSQL;
            // Both the column and the value go through UPPER, so the comparison ignores case on
            // either side.
            const QString lado = mayus ? QStringLiteral("UPPER(%1)").arg(columna) : columna;
            auto envuelto = [mayus](const QString &v) { return mayus ? QStringLiteral("UPPER(%1)").arg(v) : v; };
            if (op == TQbeEjemplo::ComienzaCon()) {
                // Escaped before the final % is added, so that one alone acts as a wildcard: «A_1»
                // gives «A\_1%» and finds what starts with A_1.
                const QString patron = EscaparLike(valor.Dato.AsString()) + u'%';
                Agregar(QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(lado, envuelto(Dato(rtl::Variant(patron), db::ftWideString))));
            } else {
                // The values go into a single arg call, which replaces the markers in one pass.
                // With chained calls, a value containing «%2» would itself be taken for a marker.
                Agregar(QStringLiteral("%1 %2 %3").arg(lado, op, envuelto(Dato(valor.Dato, db::ftWideString))));
            }
            return;
        }
        // A date without time covers the day from its midnight up to the next one, which is left
        // out. Plain equality with 14/03/2024 would find only values at 00:00, so it becomes >=
        // the 14th and < the 15th.
        if (familia == Familia::Fecha && valor.DiaCompleto) {
            const rtl::TDateTime desde = valor.Dato.AsDateTime();
            // Lambdas, so that only the bounds an operator uses are created; an unused one would
            // leave a parameter without a marker.
            auto inicio = [&] { return Dato(rtl::Variant::FromDate(desde), db::ftDateTime); };
            auto fin = [&] { return Dato(rtl::Variant::FromDate(desde + 1), db::ftDateTime); };
            if (op == u"=") {
                // Two separate statements, because C++ does not fix the order in which arguments
                // are evaluated, and the start must take its parameter before the end.
                const QString a = inicio();
                const QString b = fin();
                Agregar(QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(columna, a, b));
            } else if (op == u"<>") {
                const QString a = inicio();
                const QString b = fin();
                // The parentheses are required: the parts are joined with AND, which binds tighter
                // than OR.
                Agregar(QStringLiteral("(%1 < %2 OR %1 >= %3)").arg(columna, a, b));
            } else if (op == u"<") {
                Agregar(QStringLiteral("%1 < %2").arg(columna, inicio()));
            } else if (op == u">") {
                // Later than a day means from the start of the next one; likewise <= takes in the
                // whole day by stopping before that start.
                Agregar(QStringLiteral("%1 >= %2").arg(columna, fin()));
            } else if (op == u"<=") {
                Agregar(QStringLiteral("%1 < %2").arg(columna, fin()));
            } else {
                Agregar(QStringLiteral("%1 >= %2").arg(columna, inicio()));
            }
            return;
        }
        // The type declared for the parameter follows the value Convertir stored and not the
        // column: a small integer column still gets a 64-bit value.
        db::TFieldType tipo = linea.Tipo;
        if (familia == Familia::Entero)
            tipo = db::ftLargeint;
        else if (familia == Familia::Real)
            tipo = db::ftFloat;
        else if (familia == Familia::Fecha || familia == Familia::Hora)
            tipo = db::ftDateTime;
        Agregar(QStringLiteral("%1 %2 %3").arg(columna, op, Dato(valor.Dato, tipo)));
    }

    TQbeCondicion Resultado()
    {
        // With no parts the expression is empty, which is what a query with only blank lines
        // gives.
        m_condicion.Expresion = m_partes.join(QStringLiteral(" AND "));
        return m_condicion;
    }

private:
    const TQbeEjemplo::Opciones &m_opciones;
    TQbeCondicion m_condicion;
    QStringList m_partes;
};

} // namespace

const QString &TQbeEjemplo::ComienzaCon()
{
    static const QString op = QStringLiteral("comienza con");
    return op;
}

QStringList TQbeEjemplo::Operadores(db::TFieldType tipo)
{
    switch (FamiliaDe(tipo)) {
    case Familia::Texto: {
        QStringList ops = OperadoresBase();
        // ops is a copy, so the shared base list does not change.
        ops.prepend(ComienzaCon());
        return ops;
    }
    case Familia::Logico:
        return {QStringLiteral("="), QStringLiteral("<>")};
    case Familia::Otro:
        // An empty list makes Convertir refuse the line whatever its operator.
        return {};
    default:
        return OperadoresBase();
    }
}

bool TQbeEjemplo::Admite(db::TFieldType tipo) { return FamiliaDe(tipo) != Familia::Otro; }

bool TQbeEjemplo::ValidarLinea(const TQbeLinea &linea, const Opciones &opciones, QString *mensaje)
{
    // A blank value means the line sets no condition, so it is valid and Construir passes over it.
    if (linea.Valor.trimmed().isEmpty())
        return true;
    Valor valor;
    return Convertir(linea, opciones, valor, mensaje);
}

TQbeCondicion TQbeEjemplo::Construir(const QList<TQbeLinea> &lineas, const Opciones &opciones)
{
    Constructor c(opciones);
    for (const TQbeLinea &linea : lineas) {
        if (linea.Valor.trimmed().isEmpty())
            continue;
        Valor valor;
        QString mensaje;
        // The first line that fails ends the whole build with its message; no partial condition is
        // returned.
        if (!Convertir(linea, opciones, valor, &mensaje))
            throw rtl::EConvertError(mensaje);
        c.Linea(linea, valor);
    }
    return c.Resultado();
}

// Plain names stay as they are. Others, such as «Año» or a name with blanks, are put in double
// quotes, with inner quotes doubled: a"b becomes "a""b".
QString TQbeEjemplo::Identificador(const QString &campo)
{
    static const QRegularExpression plano(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (plano.match(campo).hasMatch())
        return campo;
    QString r = campo;
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

// Inner quotes are doubled so that they do not end the literal: O'Neil becomes 'O''Neil'.
QString TQbeEjemplo::LiteralTexto(const QString &texto)
{
    QString r = texto;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

bool TQbeEjemplo::LeerFecha(const QString &texto, const QString &formato, rtl::TDateTime &fecha, bool *conHora)
{
    // The order of day, month and year as the format writes them.
    QString orden;
    // Takes each letter at its first appearance: «dd/mm/yyyy» gives dmy and «yyyy-mm-dd» gives
    // ymd. A format that lacks one of the three falls back to dmy.
    for (QChar c : formato.toLower()) {
        if ((c == u'd' || c == u'm' || c == u'y') && !orden.contains(c))
            orden += c;
    }
    if (orden.size() != 3)
        orden = QStringLiteral("dmy");

    QString parteFecha = texto.trimmed();
    QString parteHora;
    const qsizetype blanco = parteFecha.indexOf(u' ');
    if (blanco > 0) {
        parteHora = parteFecha.mid(blanco + 1).trimmed();
        parteFecha = parteFecha.left(blanco);
    }
    // The separator may be any character that is not a digit, whatever the format uses, so
    // 14-3-2024 is read under dd/mm/yyyy. Each group admits four digits because the year may come
    // in any position.
    static const QRegularExpression fechaRe(QStringLiteral("^(\\d{1,4})[^\\d](\\d{1,4})[^\\d](\\d{1,4})$"));
    const QRegularExpressionMatch m = fechaRe.match(parteFecha);
    if (!m.hasMatch())
        return false;
    int d = 0, mes = 0, a = 0;
    QString textoAno;
    for (int i = 0; i < 3; ++i) {
        const QString grupo = m.captured(i + 1);
        const int n = grupo.toInt();
        switch (orden.at(i).unicode()) {
        // More than two digits cannot be a day or a month, so 2024-03-14 is refused when the day
        // comes first.
        case u'd': if (grupo.size() > 2) return false; d = n; break;
        case u'm': if (grupo.size() > 2) return false; mes = n; break;
        default: a = n; textoAno = grupo; break;
        }
    }
    if (textoAno.size() == 3)
        return false;
    // Only years of one or two digits are completed with a century; «0024» stays year 24.
    if (textoAno.size() <= 2) {
        const int hoy = [] {
            rtl::Word y, mm, dd;
            rtl::DecodeDate(rtl::Date(), y, mm, dd);
            return int(y);
        }();
        const int ventana = rtl::FormatSettings().TwoDigitYearCenturyWindow;
        if (ventana <= 0) {
            a += hoy / 100 * 100;
        } else {
            // The year is placed in the hundred years that begin at umbral. In 2024 with a window
            // of 50, umbral is 1974: 74 becomes 1974, while 73 first gives 1973, falls below it
            // and becomes 2073.
            const int umbral = hoy - ventana;
            a += umbral / 100 * 100;
            if (a < umbral)
                a += 100;
        }
    }
    rtl::TDateTime f = 0;
    // The year is checked before the narrowing to Word, and TryEncodeDate refuses days the month
    // does not have, such as 31/02.
    if (a < 1 || a > 9999 || !rtl::TryEncodeDate(rtl::Word(a), rtl::Word(mes), rtl::Word(d), f))
        return false;
    bool hora = false;
    if (!parteHora.isEmpty()) {
        rtl::TDateTime h = 0;
        if (!LeerHora(parteHora, h))
            return false;
        f = rtl::ComposeDateTime(f, h);
        // Any typed time counts, even 00:00, and then the comparison is with that instant and not
        // with the whole day.
        hora = true;
    }
    // The results are written last, so a failed reading leaves the caller's variables as they
    // were.
    fecha = f;
    if (conHora)
        *conHora = hora;
    return true;
}

} // namespace suite
