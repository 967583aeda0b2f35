/*
 * Turns the command line into checked options and then obtains the session's password.
 * ParseCommandLine stops at the first problem it meets and returns it with the exit status to end
 * with; on success the database field holds either a PostgreSQL location or the absolute path of
 * an existing file, even if the user gave an alias. ReadPassword relies on that, since it looks at
 * the database field to decide whether libpq may supply the password, so it has to run after
 * parsing. Nothing here opens a database connection, and messages are returned for the caller to
 * show; only the prompt writes to the terminal.
 */
#include "host/HostOptions.h"

#include "platform/db/DatabaseLocation.h"
#include "platform/rtl/SecretFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace host {

namespace {

// Ok stays false and Options stays at its defaults, so values read before the error do not reach
// the caller.
ParseResult Refuse(const QString &message, int code = ExitUsage)
{
    ParseResult r;
    r.Message = message;
    r.ExitCode = code;
    return r;
}

// The text typed on the terminal up to the line end, without echo.
bool PromptPassword(QString &password)
{
    // The prompt goes to standard error, which keeps it out of redirected standard output.
    std::fputs("Contraseña: ", stderr);
    std::fflush(stderr);
    termios old {};
    // tcgetattr fails when standard input is not a terminal; the settings are then neither changed
    // nor restored.
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input that was not read yet, so keys pressed before the prompt
        // do not become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.append(char(c));
    if (tty)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
    std::fputs("\n", stderr);
    if (line.endsWith('\r'))
        line.chop(1);
    password = QString::fromUtf8(line);
    // Overwrites the byte copy before it is freed; the decoded text lives on in the caller's
    // string.
    line.fill('\0');
    // Pressing Enter alone counts as an answer and gives an empty password; end of input counts
    // only if some text came before it.
    return c != EOF || !password.isEmpty();
}

} // namespace

QString Usage()
{
    return u"Uso: norvia-host (--database RUTA | --alias NOMBRE) --user CODIGO [--password-file RUTA]\n"
           u"                 [--company N] [--params TEXTO] [--module RUTA]\n"
           u"                 [--screenshot RUTA] [--quit-after MS]\n"
           u"  --database RUTA       base de datos de la suite (servidor de la sesión)\n"
           u"  --alias NOMBRE        alias de conexión; sin --database, la base de datos del alias en\n"
           u"                        el archivo de alias (NORVIA_ALIAS_FILE o ~/.config/norvia/alias.ini):\n"
           u"                        un archivo SQLite o una base PostgreSQL (DriverID=PG)\n"
           u"  --user CODIGO         usuario de la sesión\n"
           u"  --password-file RUTA  archivo cuya primera línea es la contraseña; sin él, en PostgreSQL\n"
           u"                        la del archivo de contraseñas de libpq (PGPASSFILE o ~/.pgpass) si\n"
           u"                        existe, y si no se pide en la terminal (nunca se acepta en la línea\n"
           u"                        de órdenes)\n"
           u"  --company N           empresa con la que se abre la sesión\n"
           u"  --params TEXTO        cadena de parámetros para el módulo\n"
           u"  --module RUTA         biblioteca del módulo (por omisión libCNmTavex.so de la carpeta de\n"
           u"                        bibliotecas de la instalación, o junto al programa)\n"
           u"  --screenshot RUTA     guarda una imagen de la ventana al mostrarse y termina\n"
           u"  --quit-after MS       termina pasados MS milisegundos\n"_s;
}

QString AliasFile()
{
    return db::AliasFile();
}

// Syntax is settled first, then the required options, and only then are the alias file and the
// disk consulted, so a usage error is reported without touching either.
ParseResult ParseCommandLine(const QStringList &arguments)
{
    ParseResult r;
    HostOptions &o = r.Options;
    // Options that take a value. A new one must be added both here and in the chain of assignments
    // below: missing here it is refused as unknown, missing there its value is dropped silently.
    const QStringList valued = {u"--database"_s, u"--alias"_s, u"--user"_s, u"--password-file"_s,
                                u"--company"_s, u"--params"_s, u"--module"_s, u"--screenshot"_s,
                                u"--quit-after"_s};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Help wins over anything that follows it and over missing required options, but not over
        // an error in an earlier argument.
        if (arg == u"--help"_s || arg == u"-h"_s) {
            r.Ok = true;
            r.Help = true;
            return r;
        }
        QString name = arg;
        QString value;
        // Only the first equals sign separates name from value: --params=A=1 gives the name
        // --params and the value A=1.
        const qsizetype eq = arg.indexOf(u'=');
        if (arg.startsWith(u"--"_s) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        // Has to come before the unknown-option check, whose message quotes the whole argument and
        // would print the password in --password=secret.
        if (name == u"--password"_s || name == u"-p"_s)
            return Refuse(u"la contraseña no se acepta en la línea de órdenes; use --password-file RUTA "
                          u"o escríbala cuando se le pida."_s);
        if (!valued.contains(name))
            return Refuse(u"opción desconocida: %1."_s.arg(arg));
        if (eq <= 0) {
            if (i + 1 >= arguments.size())
                return Refuse(u"falta el valor de la opción %1."_s.arg(name));
            // Advancing the index keeps the value from being read as an option in the next round.
            // It is taken as it stands, even if it starts with dashes.
            value = arguments.at(++i);
        }
        if (name == u"--database"_s)
            o.Database = value;
        else if (name == u"--alias"_s)
            o.Alias = value;
        else if (name == u"--user"_s)
            o.User = value;
        else if (name == u"--password-file"_s)
            o.PasswordFile = value;
        else if (name == u"--company"_s)
            o.Company = value;
        else if (name == u"--params"_s)
            o.Params = value;
        else if (name == u"--module"_s)
            o.Module = value;
        else if (name == u"--screenshot"_s)
            o.Screenshot = value;
        else if (name == u"--quit-after"_s) {
            bool ok = false;
            o.QuitAfterMs = value.toInt(&ok);
            // Zero is accepted. Negative numbers are refused because -1 is the default that means
            // no time limit.
            if (!ok || o.QuitAfterMs < 0)
                return Refuse(u"--quit-after debe ser un número de milisegundos."_s);
        }
    }
    if (o.Database.isEmpty() && o.Alias.isEmpty())
        return Refuse(u"falta --database RUTA (o --alias NOMBRE)."_s);
    if (o.User.isEmpty())
        return Refuse(u"falta --user CODIGO."_s);
    // The text is kept as typed; the conversion only checks that it fits a 16-bit integer, so 12
    // passes while 40000 and 12a are refused.
    if (!o.Company.isEmpty()) {
        bool ok = false;
        o.Company.toShort(&ok);
        if (!ok)
            return Refuse(u"--company debe ser el código numérico de una empresa."_s);
    }
    // A given database takes precedence: the alias is then not looked up, and a wrong alias name
    // causes no error.
    if (o.Database.isEmpty()) {
        // An alias names a SQLite file or a PostgreSQL database in the alias file.
        const db::TAliasLookup alias = db::ReadAlias(o.Alias, AliasFile());
        if (!alias.Ok)
            return Refuse(alias.Message, ExitNoDatabase);
        // The session's user logs in as its own role: the alias's USER_NAME (the role that
        // made the database) is no part of the session's server.
        QStringList params;
        for (const QString &line : alias.Params)
            if (!line.section(u'=', 0, 0).trimmed().startsWith(u"USER_NAME"_s, Qt::CaseInsensitive))
                params.append(line);
        o.Database = db::ServerLocation(params);
    }
    // A server location is only checked for form, and the parsed parameters are discarded; whether
    // the server answers shows up later.
    if (db::IsPgLocation(o.Database)) {
        QStringList params;
        QString message;
        if (!db::ParseServerLocation(o.Database, params, &message))
            return Refuse(message, ExitNoDatabase);
    } else {
        const QFileInfo db(o.Database);
        if (!db.isFile())
            return Refuse(u"no existe la base de datos «%1»."_s.arg(o.Database), ExitNoDatabase);
        // An absolute path keeps its meaning if the current directory changes afterwards.
        o.Database = db.absoluteFilePath();
    }
    r.Ok = true;
    return r;
}

// The sources are tried in a fixed order, and a password file that was named but fails ends the
// search instead of falling through to libpq or the prompt.
bool ReadPassword(const HostOptions &options, QString &password, QString &message)
{
    if (!options.PasswordFile.isEmpty()) {
        QFile file(options.PasswordFile);
        if (!file.open(QIODevice::ReadOnly)) {
            message = u"no se puede leer el archivo de contraseña «%1»: %2."_s.arg(options.PasswordFile,
                                                                                 file.errorString());
            return false;
        }
        // The permissions are checked before any content is read, so a file open to others is
        // refused whatever it holds.
        const int bits = rtl::PermissionBits(file);
        if (rtl::ReadableByOthers(bits)) {
            message = u"el archivo de contraseña «%1» %2."_s.arg(options.PasswordFile,
                                                                rtl::ReadableByOthersAdvice(options.PasswordFile, bits));
            return false;
        }
        QByteArray line = file.readLine();
        // Only line-end characters are removed; blanks at either end belong to the password.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        password = QString::fromUtf8(line);
        line.fill('\0');
        if (password.isEmpty()) {
            message = u"el archivo de contraseña «%1» está vacío."_s.arg(options.PasswordFile);
            return false;
        }
        return true;
    }
    // On PostgreSQL libpq's own password file may hold it.
    if (db::IsPgLocation(options.Database) && db::HasPgPassFile()) {
        // Success with an empty password leaves it to libpq to find one in its own file.
        password.clear();
        return true;
    }
    // Without this check a run from a script would wait on a pipe or take its data as the
    // password.
    if (!isatty(STDIN_FILENO)) {
        message = u"falta la contraseña: indique --password-file RUTA o ejecute el programa en una "
                  u"terminal para escribirla."_s;
        return false;
    }
    if (!PromptPassword(password)) {
        message = u"no se escribió ninguna contraseña."_s;
        return false;
    }
    return true;
}

} // namespace host
