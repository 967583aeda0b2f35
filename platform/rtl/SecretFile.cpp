/*
 * Reads a file's permission bits and words the advice, with a chmod command to paste, for files
 * others can read.
 */
#include "platform/rtl/SecretFile.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

namespace rtl {

int PermissionBits(const QFile &file)
{
    struct stat st {};
    const int fd = file.handle();
    // fstat on an open descriptor describes the file actually opened, even if its path now names
    // another.
    const int rc = fd >= 0 ? ::fstat(fd, &st) : ::stat(QFile::encodeName(file.fileName()).constData(), &st);
    return rc == 0 ? int(st.st_mode & 07777) : -1;
}

QString ReadableByOthersAdvice(const QString &path, int bits)
{
    // Quoted for the shell unless it is a plain path.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_./+-]+")));
    QString shown = path;
    // Inside single quotes a quote must close, escape and reopen: it's becomes 'it'\''s'.
    if (!plain.match(path).hasMatch())
        shown = u'\'' + QString(path).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return QStringLiteral("lo pueden leer otros usuarios (permisos %1); protéjalo con: chmod 600 %2")
        .arg(QStringLiteral("%1").arg(bits, 4, 8, QLatin1Char('0')), shown);
}

} // namespace rtl
