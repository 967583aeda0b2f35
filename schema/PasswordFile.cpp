/*
 * Reads a password from a file, or makes one and stores it there, and hashes and checks passwords
 * with libsodium. ReadOrCreatePasswordFile accepts an existing file after checking its
 * permissions, or else draws a password with RandomPassword and writes it through WriteAll to a
 * file that must not exist yet. The functions that need libsodium start it themselves through
 * SodiumReady, so callers have no set-up call to make.
 */
#include "schema/PasswordFile.h"

#include "platform/rtl/SecretFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sodium.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace schema {

namespace {

// Only a negative result is a failure, so this can run before each use without a flag that
// remembers the first start.
bool SodiumReady()
{
    return sodium_init() >= 0;  // 1 when it had started already
}

// write may take fewer bytes than asked. If it takes 10 of 16, the next turn starts at offset 10
// with 6 left.
bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            // A signal arrived before any byte was written; done is unchanged, so the same bytes
            // are tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

QByteArray RandomPassword(int length)
{
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    if (length <= 0 || !SodiumReady())
        return {};
    QByteArray bytes(length, '\0');
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    QByteArray password(length, '\0');
    // The low six bits pick the symbol: byte 200 & 63 is 8, the letter I. Four of the 256 byte
    // values lead to each symbol.
    for (int i = 0; i < length; ++i)
        password[i] = kAlphabet[static_cast<unsigned char>(bytes[i]) & 63];  // 64 symbols: no bias
    WipeSecret(bytes);
    return password;
}

QByteArray HashPassword(const QByteArray& password)
{
    if (!SodiumReady())
        return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.constData(), static_cast<unsigned long long>(password.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // The hash text ends at its NUL, which this constructor looks for, so the unused tail of the
    // buffer is left out.
    return QByteArray(out);
}

// The salt and the limits are read from the hash string itself, so a hash made with other limits
// can still match. A text of STRBYTES or more has no room for its NUL and is refused.
bool VerifyPassword(const QByteArray& hash, const QByteArray& password)
{
    if (!SodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // QByteArray keeps its data NUL-terminated, as crypto_pwhash_str_verify expects.
    return crypto_pwhash_str_verify(hash.constData(), password.constData(),
                                    static_cast<unsigned long long>(password.size())) == 0;
}

void WipeSecret(QByteArray& secret)
{
    // sodium_memzero is not optimised away, as a plain memset just before the memory is released
    // could be.
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

PasswordFileResult ReadOrCreatePasswordFile(const QString& path)
{
    PasswordFileResult result;
    if (path.trimmed().isEmpty()) {
        result.error = u"No se indicó el archivo de contraseña."_s;
        return result;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
            result.error = u"No se puede leer el archivo de contraseña \"%1\"."_s.arg(path);
            return result;
        }
        // The permissions are checked before the first read, so a refused file gives up none of
        // its content.
        const int bits = rtl::PermissionBits(file);
        if (rtl::ReadableByOthers(bits)) {
            result.error = u"El archivo de contraseña \"%1\" %2."_s.arg(path, rtl::ReadableByOthersAdvice(path, bits));
            return result;
        }
        QByteArray line = file.readLine(4096);
        // "abc\r\n" becomes "abc"; spaces stay, as they may belong to the password.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty()) {
            result.error = u"El archivo de contraseña \"%1\" no tiene una contraseña en su primera línea."_s.arg(path);
            return result;
        }
        result.password = line;
        result.ok = true;
        return result;
    }

    if (!QDir().mkpath(info.absolutePath())) {
        result.error = u"No se puede crear la carpeta \"%1\" del archivo de contraseña."_s.arg(info.absolutePath());
        return result;
    }
    QByteArray password = RandomPassword(16);
    if (password.isEmpty()) {
        result.error = u"No se pudo iniciar la biblioteca criptográfica."_s;
        return result;
    }
    // Created with its final mode in one step, and only if it does not exist yet.
    const QByteArray name = QFile::encodeName(path);
    // If another process creates the file after the exists() test, O_EXCL makes this fail with
    // EEXIST and that file is left alone.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        result.error = u"No se puede crear el archivo de contraseña \"%1\": %2."_s
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        WipeSecret(password);
        return result;
    }
    // fchmod sets the exact mode even where the umask took bits away at open.
    const bool written = WriteAll(fd, password) && WriteAll(fd, QByteArrayLiteral("\n")) && ::fchmod(fd, 0600) == 0;
    // close runs whether or not the writing worked, and its own result counts because a write
    // error may show up only here.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        result.error = u"No se pudo escribir el archivo de contraseña \"%1\"."_s.arg(path);
        // A partial file left here would be read as the password on the next run. O_EXCL ensures
        // that the file removed is the one this call made.
        QFile::remove(path);
        WipeSecret(password);
        return result;
    }
    result.password = password;
    result.created = true;
    result.ok = true;
    return result;
}

}  // namespace schema
