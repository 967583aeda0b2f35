/*
 * Narrows a client dataset's query by rebuilding its command text from a kept base text plus a
 * condition and opening the dataset again. A click goes through Ejecutar, which makes lines from
 * the open fields and shows the dialog; the dialog calls back EjecutarEjemplo, which turns the
 * lines into a condition for Correr. Vquery enters at Correr directly. Correr relies on
 * TomarTextoBase to settle the base and on UnirCondicion to place the condition, guided by the
 * scan in Analizar. m_ultimoTexto must match the text last sent, or an already narrowed text would
 * be taken for a new base.
 */
#include "platform/suite/VrDBQbe.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/Glyphs.h"
#include "platform/suite/VrDBQbeDialog.h"
#include "platform/ui/Guard.h"

#include <optional>

namespace suite {

namespace {

// Parameters whose name starts with this, in any letter case, belong to the runs. Inicializar and
// Correr delete them, so a caller's own parameters must not use the prefix.
const QString kPrefijoParametro = QStringLiteral("QBE_");

// A word of the text at its outer level (outside parentheses, quotes and comments).
struct Palabra
{
    // Fin is one past the last character. The positions index the unchanged text, while Mayus is
    // the upper-case copy that keywords are compared with.
    qsizetype Inicio;
    qsizetype Fin;
    QString Mayus;
};

struct Analisis
{
    std::vector<Palabra> Palabras;
    std::optional<qsizetype> PuntoYComa;   // first ';' at the outer level
    bool TerminaEnComentario = false;      // the text ends inside a "--" comment
};

bool EsLetra(QChar c) { return c.isLetter() || c == u'_'; }
// Also tells whether a keyword is a whole word: in ANDEN=1 the E after AND continues the name, so
// no AND is seen.
bool EsDeIdentificador(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@'; }

// Reads the text once, left to right, and records words and the semicolon only at level 0. Quoted
// text, brackets and comments are skipped whole, so a WHERE inside a subquery or an ORDER BY
// inside a literal is not mistaken for an outer clause.
Analisis Analizar(const QString &t)
{
    Analisis a;
    int nivel = 0;
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto saltarHasta = [&](QChar cierre) {
        ++i;
        while (i < n) {
            if (t[i] == cierre) {
                // A doubled quote is part of the quoted text and does not end it: in 'it''s' the
                // scan steps over the middle pair and stops after the last quote. With no closing
                // mark it runs to the end of the text.
                if (cierre != u']' && i + 1 < n && t[i + 1] == cierre) {
                    i += 2;
                    continue;
                }
                ++i;
                return;
            }
            ++i;
        }
    };
    while (i < n) {
        const QChar c = t[i];
        if (c == u'\'' || c == u'"' || c == u'`') {
            saltarHasta(c);
        } else if (c == u'[') {
            saltarHasta(u']');
        } else if (c == u'-' && i + 1 < n && t[i + 1] == u'-') {
            while (i < n && t[i] != u'\n' && t[i] != u'\r')
                ++i;
            // The loop stops on a line break without consuming it, so reaching the end means that
            // nothing closes the comment: "-- x" sets the flag, "-- x" followed by a line break
            // does not.
            if (i >= n)
                a.TerminaEnComentario = true;
        } else if (c == u'/' && i + 1 < n && t[i + 1] == u'*') {
            const qsizetype fin = t.indexOf(QStringLiteral("*/"), i + 2);
            i = fin < 0 ? n : fin + 2;
        } else if (c == u'(') {
            ++nivel;
            ++i;
        } else if (c == u')') {
            --nivel;
            ++i;
        } else if (c == u';') {
            if (nivel == 0 && !a.PuntoYComa)
                a.PuntoYComa = i;
            ++i;
        } else if (EsLetra(c)) {
            const qsizetype inicio = i;
            while (i < n && EsDeIdentificador(t[i]))
                ++i;
            if (nivel == 0)
                a.Palabras.push_back({inicio, i, t.mid(inicio, i - inicio).toUpper()});
        } else {
            ++i;
        }
    }
    return a;
}

// The condition's own first word (AND or WHERE), and the expression after it.
QString SinPalabraDeUnion(const QString &condicion)
{
    // Removes one leading word at most, and only when something follows it: " and X=1" gives
    // "X=1", while "ANDEN=1" and a lone "AND" come back merely trimmed.
    const QString t = condicion.trimmed();
    for (const QString &w : {QStringLiteral("AND"), QStringLiteral("WHERE")}) {
        if (t.size() > w.size() && t.left(w.size()).compare(w, Qt::CaseInsensitive) == 0
            && !EsDeIdentificador(t[w.size()]))
            return t.mid(w.size()).trimmed();
    }
    return t;
}

bool EmpiezaCon(const QString &condicion, const QString &palabra)
{
    const QString t = condicion.trimmed();
    return t.size() > palabra.size() && t.left(palabra.size()).compare(palabra, Qt::CaseInsensitive) == 0
           && !EsDeIdentificador(t[palabra.size()]);
}

} // namespace

TVrDBQbe::TVrDBQbe(QWidget *parent, const QString &name) : ui::TSpeedButton(parent, name)
{
    SetGlyph(Glyph(TGlyph::Query));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui::On(this, &ui::TSpeedButton::OnClick, this, [this] { Ejecutar(); });
}

TVrDBQbe::~TVrDBQbe() = default;

void TVrDBQbe::SetDataset(data::TClientDataSet *dataset)
{
    // The base text is not touched here. The next run compares the new dataset's command text with
    // m_ultimoTexto and takes it as the base when they differ.
    m_dataset = dataset;
}

// With base B and a last run of "B WHERE X=1", finding that same text in the dataset keeps B, so
// the next condition replaces the old one instead of piling onto it. Finding another text C makes
// C the base.
void TVrDBQbe::TomarTextoBase()
{
    // A command text that the caller changed since our last run is the new base.
    if (m_dataset && m_dataset->CommandText() != m_ultimoTexto) {
        m_textoBase = m_dataset->CommandText();
        m_ultimoTexto = m_textoBase;
    }
}

void TVrDBQbe::Inicializar(bool abrir)
{
    m_ejemplo.clear();
    m_ultimaCondicion.clear();
    if (!m_dataset)
        return;
    m_textoBase = m_dataset->CommandText();
    m_ultimoTexto = m_textoBase;
    data::TParams &params = m_dataset->Params();
    // Goes down because a deletion moves the later parameters one index back; going up would skip
    // the one after each deletion.
    for (int i = params.Count() - 1; i >= 0; --i)
        if (params[i].Name().startsWith(kPrefijoParametro, Qt::CaseInsensitive))
            params.Delete(i);
    if (abrir) {
        m_dataset->Close();
        m_dataset->Open();
    }
}

void TVrDBQbe::Vquery(const QString &condicion)
{
    // Without restoring, a condition that fails to open leaves its own text in the dataset. The
    // base is kept, so the next run still starts from it.
    Correr(condicion, {}, false);
}

void TVrDBQbe::Correr(const QString &condicion, const std::vector<TQbeParametro> &parametros, bool restaurar)
{
    if (!m_dataset)
        throw rtl::Exception(QStringLiteral("La consulta por ejemplo no tiene un conjunto de datos asociado."));
    data::TClientDataSet &ds = *m_dataset;
    TomarTextoBase();

    // Saved after the base is settled and before anything changes, so that a refused run can be
    // undone.
    const QString textoAnterior = ds.CommandText();
    const data::TParams paramsAnteriores = ds.Params();
    const bool estabaAbierto = ds.Active();

    const QString texto = UnirCondicion(m_textoBase, condicion);
    ds.Close();
    ds.SetCommandText(texto);
    data::TParams &params = ds.Params();
    for (int i = params.Count() - 1; i >= 0; --i)
        if (params[i].Name().startsWith(kPrefijoParametro, Qt::CaseInsensitive))
            params.Delete(i);
    for (const TQbeParametro &p : parametros) {
        data::TParam &param = params.CreateParam(p.Tipo, p.Nombre, data::ptInput);
        param.SetValue(p.Valor);
    }
    // Recorded before Open, so that even after a failure the joined text is known as our own and
    // TomarTextoBase does not adopt it as a base.
    m_ultimoTexto = texto;
    m_ultimaCondicion = condicion;
    try {
        ds.Open();
    } catch (...) {
        if (restaurar) {
            ds.Close();
            ds.SetCommandText(textoAnterior);
            ds.Params() = paramsAnteriores;
            // Has to follow the restored command text; otherwise the next run would see a
            // difference and take the previous narrowed text as the base.
            m_ultimoTexto = textoAnterior;
            if (estabaAbierto) {
                try {
                    ds.Open();
                } catch (...) {
                    // The error that matters is the run's own.
                }
            }
        }
        // The inner catch has ended by now, so this rethrows the error of the first Open, not one
        // from the reopening.
        throw;
    }
}

QList<TQbeLinea> TVrDBQbe::LineasEjemplo() const
{
    QList<TQbeLinea> lineas;
    if (!m_dataset || !m_dataset->Active())
        return lineas;
    for (int i = 0; i < m_dataset->FieldCount(); ++i) {
        const data::TField *f = m_dataset->Fields(i);
        if (!TQbeEjemplo::Admite(f->DataType()))
            continue;
        TQbeLinea linea;
        linea.Campo = f->FieldName();
        linea.Titulo = f->DisplayLabel();
        linea.Tipo = f->DataType();
        // The first comparison of the type is the default. A remembered line replaces it only when
        // name and type both match, so a value typed for a column that has since changed type is
        // not carried over.
        linea.Operador = TQbeEjemplo::Operadores(linea.Tipo).value(0);
        for (const TQbeLinea &anterior : m_ejemplo) {
            if (anterior.Campo.compare(linea.Campo, Qt::CaseInsensitive) == 0 && anterior.Tipo == linea.Tipo) {
                if (TQbeEjemplo::Operadores(linea.Tipo).contains(anterior.Operador))
                    linea.Operador = anterior.Operador;
                linea.Valor = anterior.Valor;
                break;
            }
        }
        lineas.append(linea);
    }
    return lineas;
}

bool TVrDBQbe::Ejecutar()
{
    if (!m_dataset)
        throw rtl::Exception(QStringLiteral("La consulta por ejemplo no tiene un conjunto de datos asociado."));
    const QList<TQbeLinea> lineas = LineasEjemplo();
    if (lineas.isEmpty())
        throw rtl::Exception(QStringLiteral("La consulta no está abierta: no hay campos para el ejemplo."));
    TVrDBQbeDialog dialogo(lineas, [this](const QList<TQbeLinea> &l) { EjecutarEjemplo(l); }, OpcionesActuales());
    const bool corrio = dialogo.ShowModal() == ui::mrOk;
    // Kept after a cancel too, so the next click shows what was typed.
    m_ejemplo = dialogo.Lineas();
    return corrio;
}

TQbeEjemplo::Opciones TVrDBQbe::OpcionesActuales() const
{
    TQbeEjemplo::Opciones opciones;
    opciones.UsaParametros = m_usaParametros;
    opciones.MayusculasSQL = m_sqlUpperCase;
    opciones.FormatoFecha = m_formatoFecha.trimmed().isEmpty() ? QStringLiteral("dd/MM/yyyy") : m_formatoFecha;
    return opciones;
}

void TVrDBQbe::EjecutarEjemplo(const QList<TQbeLinea> &lineas)
{
    // Built before m_ejemplo is assigned: a value that does not convert raises here and leaves
    // both the remembered lines and the dataset as they were.
    const TQbeCondicion condicion = TQbeEjemplo::Construir(lineas, OpcionesActuales());
    m_ejemplo = lineas;
    if (condicion.Vacia() && !m_refrescar)
        throw rtl::Exception(QStringLiteral("Escriba al menos un valor de ejemplo."));
    QString texto;
    // With no values and m_refrescar set, the text stays empty and UnirCondicion returns the base
    // unchanged. The word chosen from Tag is only a proposal, since UnirCondicion swaps it when
    // the base calls for the other one.
    if (!condicion.Vacia())
        texto = (Tag() == 1 ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + condicion.Expresion;
    Correr(texto, condicion.Parametros, true);
    emit OnEjecutado(this);
}

QString TVrDBQbe::UnirCondicion(const QString &commandText, const QString &condicion)
{
    if (condicion.trimmed().isEmpty())
        return commandText;
    const Analisis a = Analizar(commandText);

    // A compound query (UNION, INTERSECT, EXCEPT) is narrowed as a whole, as a derived table.
    for (const Palabra &p : a.Palabras) {
        if (p.Mayus == u"UNION" || p.Mayus == u"INTERSECT" || p.Mayus == u"EXCEPT") {
            // Cut at the semicolon, which cannot stand inside the parentheses of a derived table.
            // The line break after the body ends a trailing line comment that would otherwise hide
            // the closing parenthesis.
            const QString cuerpo = a.PuntoYComa ? commandText.left(*a.PuntoYComa) : commandText;
            return QStringLiteral("SELECT * FROM (\r\n") + cuerpo + QStringLiteral("\r\n) QBE_CONSULTA WHERE ")
                   + SinPalabraDeUnion(condicion);
        }
    }

    // The outer WHERE, and where the condition goes: before the first clause that follows it.
    std::optional<size_t> where;
    for (size_t i = 0; i < a.Palabras.size(); ++i) {
        if (a.Palabras[i].Mayus == u"WHERE") {
            where = i;
            break;
        }
    }
    qsizetype punto = commandText.size();
    bool alFinal = true;
    // The search starts after the outer WHERE when there is one. GROUP and ORDER count only when
    // BY is the next outer word.
    for (size_t i = where ? *where + 1 : 0; i < a.Palabras.size(); ++i) {
        const QString &w = a.Palabras[i].Mayus;
        const bool conBy = (w == u"GROUP" || w == u"ORDER") && i + 1 < a.Palabras.size() && a.Palabras[i + 1].Mayus == u"BY";
        if (conBy || w == u"HAVING" || w == u"LIMIT") {
            punto = a.Palabras[i].Inicio;
            alFinal = false;
            break;
        }
    }
    // A semicolon matters only when no later clause was found. Inserting before it also rules out
    // an open line comment, because the scan does not see semicolons inside comments.
    if (alFinal && a.PuntoYComa && (!where || *a.PuntoYComa > a.Palabras[*where].Fin)) {
        punto = *a.PuntoYComa;
        alFinal = false;
    }

    const QString palabra = where ? QStringLiteral("AND") : QStringLiteral("WHERE");
    // A condition that already starts with the needed word is used as received; otherwise its own
    // word is replaced. "WHERE X=3" joined to a base that has a WHERE becomes " AND X=3".
    QString agregado = EmpiezaCon(condicion, palabra)
                           ? condicion
                           : QStringLiteral(" %1 %2").arg(palabra, SinPalabraDeUnion(condicion));
    if (!agregado.at(0).isSpace())
        agregado.prepend(u' ');
    // A line comment at the very end would swallow what is appended.
    const QString saltoAntes = alFinal && a.TerminaEnComentario ? QStringLiteral("\r\n") : QString();

    QString cabeza = commandText.left(punto);
    const QString cola = commandText.mid(punto);
    if (where) {
        bool conOr = false;
        for (size_t i = *where + 1; i < a.Palabras.size() && a.Palabras[i].Inicio < punto; ++i)
            if (a.Palabras[i].Mayus == u"OR")
                conOr = true;
        // AND binds tighter than OR, so the old condition is wrapped. "SELECT * FROM T WHERE A=1
        // OR B=2 ORDER BY C" with " AND X=3" gives "SELECT * FROM T WHERE (A=1 OR B=2 ) AND X=3
        // ORDER BY C". An OR inside parentheses is not among the outer words and needs no
        // wrapping.
        if (conOr) {
            qsizetype finWhere = a.Palabras[*where].Fin;
            while (finWhere < punto && commandText[finWhere].isSpace())
                ++finWhere;
            cabeza = commandText.left(finWhere) + u'(' + commandText.mid(finWhere, punto - finWhere)
                     + saltoAntes + u')';
            return cabeza + agregado + (alFinal ? QString() : QStringLiteral(" ")) + cola;
        }
    }
    return cabeza + saltoAntes + agregado + (alFinal ? QString() : QStringLiteral(" ")) + cola;
}

} // namespace suite
