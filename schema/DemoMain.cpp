// norvia-demo: creates a new demo database of the suite.
//
//   norvia-demo (--database PATH | --alias NAME) --password-file PATH [--employees N]
//
// Exit status: 0 done, 1 the database could not be made (it exists, or cannot be
// written), 2 wrong arguments.

#include "schema/DemoData.h"

#include "platform/db/DatabaseLocation.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The help is one string because two callers send it to different streams: --help to standard
// output, Refuse to standard error.
QString Usage()
{
    return u"Uso: norvia-demo (--database RUTA | --alias NOMBRE) --password-file RUTA [--employees N]\n"
           u"  --database RUTA       base de datos SQLite nueva; nunca se sobrescribe una existente\n"
           u"  --alias NOMBRE        la base de datos de un alias del archivo de alias (NORVIA_ALIAS_FILE o\n"
           u"                        ~/.config/norvia/alias.ini): un archivo SQLite nuevo, o una base\n"
           u"                        PostgreSQL vacía (DriverID=PG) en la que USER_NAME crea las tablas y\n"
           u"                        los roles; su contraseña, en el archivo de contraseñas de libpq\n"
           u"  --password-file RUTA  contraseña del usuario de demostración: se lee de la primera línea\n"
           u"                        o, si el archivo no existe, se genera y se guarda allí (permisos 0600)\n"
           u"  --employees N         empleados por escenario de presupuesto (por omisión 40)\n"_s;
}

// Prints why the arguments were refused, then the help, and hands back status 2, so main can end
// with a single "return Refuse(...)".
int Refuse(QTextStream& err, const QString& message)
{
    err << u"norvia-demo: "_s << message << u"\n\n"_s << Usage();
    err.flush();
    return 2;
}

}  // namespace

// The arguments are read and checked in full before an alias is looked up or anything is created,
// so status 2 leaves no new file or database behind. Then come the alias lookup, the generator and
// a report of what it made.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString database;
    QString alias;
    QString passwordFile;
    schema::DemoOptions options;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Help ends the run as soon as the loop reaches it, but a word already taken as a value
        // does not count: in "--alias --help" the alias is "--help".
        if (arg == u"--help"_s || arg == u"-h"_s) {
            out << Usage();
            return 0;
        }
        QString name = arg;
        QString value;
        const qsizetype eq = arg.indexOf(u'=');
        // The prefix only decides whether the next word is taken as a value; the exact name is
        // compared further down. "--databases x" therefore takes x and is then refused as an
        // unknown option.
        const bool known = arg.startsWith(u"--database"_s) || arg.startsWith(u"--alias"_s)
                           || arg.startsWith(u"--password-file"_s) || arg.startsWith(u"--employees"_s);
        // The split is at the first equals sign, so "--database=/tmp/a=b" gives the name
        // "--database" and the value "/tmp/a=b".
        if (eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else if (known) {
            if (i + 1 >= args.size())
                return Refuse(err, u"falta el valor de la opción %1."_s.arg(arg));
            value = args.at(++i);
        }
        if (name == u"--database"_s) {
            database = value;
        } else if (name == u"--alias"_s) {
            alias = value;
        } else if (name == u"--password-file"_s) {
            passwordFile = value;
        } else if (name == u"--employees"_s) {
            bool ok = false;
            // toInt clears ok for text that is not wholly a number, such as "12x" or an empty
            // value, so those are refused like a number out of range.
            const int n = value.toInt(&ok);
            if (!ok || n < 1 || n > schema::DemoOptions::MaxEmployees)
                return Refuse(err, u"--employees debe ser un número entero entre 1 y %1."_s
                                       .arg(schema::DemoOptions::MaxEmployees));
            options.employeesPerScenario = n;
        } else {
            return Refuse(err, u"opción desconocida: %1."_s.arg(arg));
        }
    }
    if (database.isEmpty() && alias.isEmpty())
        return Refuse(err, u"falta --database RUTA (o --alias NOMBRE)."_s);
    if (!database.isEmpty() && !alias.isEmpty())
        return Refuse(err, u"indique --database o --alias, no los dos."_s);
    if (passwordFile.isEmpty())
        return Refuse(err, u"falta --password-file."_s);
    options.passwordFile = passwordFile;

    QStringList server;
    if (!alias.isEmpty()) {
        const db::TAliasLookup found = db::ReadAlias(alias);
        if (!found.Ok) {
            err << u"norvia-demo: "_s << found.Message << u'\n';
            return 1;
        }
        // "DATABASE=" is nine characters long, so mid(9) leaves what follows it:
        // "DATABASE=/srv/demo.db" gives "/srv/demo.db".
        for (const QString& line : found.Params)
            if (line.startsWith(u"DATABASE="_s))
                database = line.mid(9);
        // The list stays empty for other drivers, and that emptiness is what selects GenerateDemo
        // with the path below instead of GenerateDemoOnServer.
        if (found.Params.contains(u"DriverID=PG"_s))
            server = found.Params;   // ReadAlias spells the driver so
    }
    const schema::DemoResult result =
        server.isEmpty() ? schema::GenerateDemo(database, options) : schema::GenerateDemoOnServer(server, options);
    if (!result.ok) {
        err << u"norvia-demo: "_s << result.error << u'\n';
        return 1;
    }

    out << u"Base de datos de demostración creada: "_s << result.databasePath << u'\n';
    out << u"Empresas:\n"_s;
    // The NIT is a double. Format 'f' with no decimals prints 900123456 in full, where the default
    // format would give 9.00123e+08.
    for (const schema::DemoCompany& c : result.companies)
        out << u"  "_s << c.code << u"  "_s << c.name << u" (NIT "_s << QString::number(c.nit, 'f', 0) << u")\n"_s;
    out << u"Escenarios de presupuesto (empresa año/secuencial), "_s << options.employeesPerScenario
        << u" empleados cada uno:\n"_s;
    for (const schema::DemoScenario& s : result.scenarios) {
        out << u"  "_s << s.company << u"  "_s << s.year << u'/' << s.sequence;
        if (s.partial)
            out << u"  (solo parámetros, datos iniciales y presupuesto por empleado)"_s;
        out << u'\n';
    }
    out << u"Filas por tabla:\n"_s;
    for (const schema::DemoTableCount& t : result.tableCounts)
        out << u"  "_s << t.table.leftJustified(10) << QString::number(t.rows).rightJustified(9) << u'\n';
    // Only the path of the password file is shown, with whether it was written or read; the
    // password itself stays out of the output.
    out << u"Usuario: "_s << result.userCode << u" (tipo "_s << result.userType << u"); contraseña "_s
        << (result.passwordCreated ? u"generada y guardada en "_s : u"leída de "_s) << result.passwordFile << u'\n';
    return 0;
}
