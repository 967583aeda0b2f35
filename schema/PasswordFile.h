#pragma once

#include <QByteArray>
#include <QString>

namespace schema {

// A password taken from a password file, or made for it.
struct PasswordFileResult {
    bool ok = false;
    QString error;        // Spanish, when !ok
    QByteArray password;  // UTF-8; wipe with WipeSecret when done
    bool created = false; // the file did not exist and was written now
};

// When the file exists, its first line (without the line end) is the password; an empty
// first line is refused, and so is a file that its group or other users may read. Otherwise a random password is made, and the file is created
// with mode 0600 (owner read and write only) holding it on one line. The file is never
// replaced. Missing parent folders are created.
PasswordFileResult ReadOrCreatePasswordFile(const QString& path);

// A random password of url-safe characters (A-Z a-z 0-9 - _), drawn from libsodium.
// Empty when libsodium cannot start.
QByteArray RandomPassword(int length = 16);

// libsodium's Argon2id hash string (crypto_pwhash_str) with the interactive limits; the
// salt is random, so two hashes of one password differ. Empty on failure.
QByteArray HashPassword(const QByteArray& password);

// True when hash is a libsodium hash string of password.
bool VerifyPassword(const QByteArray& hash, const QByteArray& password);

// Overwrites the bytes of a secret in place before it is released.
void WipeSecret(QByteArray& secret);

}  // namespace schema
