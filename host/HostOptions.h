#pragma once

#include <QString>
#include <QStringList>

namespace host {

// What the host was asked to do, from its command line. The password never comes from the
// command line: it is read from a file or typed at a prompt.
struct HostOptions
{
    QString Database;      // the session's server: a SQLite file's path or a postgresql:// location
    QString Alias;         // connection alias; without Database, it names one in the alias file
    QString User;
    QString PasswordFile;
    QString Company;
    QString Params;        // the free parameter string handed to the module
    QString Module;        // the module library; empty: DefaultModulePath()
    QString Screenshot;    // save a picture of the window once it shows, then end
    int QuitAfterMs = -1;  // end after this many milliseconds; -1: run until closed
};

// Outcome of reading the command line: Ok, or the message and exit status to end with.
struct ParseResult
{
    bool Ok = false;
    bool Help = false;     // the usage was asked for: print it and end with status 0
    QString Message;
    int ExitCode = 0;
    HostOptions Options;
};

// Exit statuses of the host.
enum ExitCode : int {
    ExitOk = 0,
    ExitUsage = 1,
    ExitNoDatabase = 2,
    ExitNoModule = 3,
    ExitLoginRefused = 4,
    ExitLoadFailed = 5,
    ExitNoDisplay = 6,
    ExitScreenshot = 7,
};

QString Usage();

// The alias file: $NORVIA_ALIAS_FILE, else norvia/alias.ini in the user's configuration folder
// (see db::ReadAlias: a SQLite file, or a PostgreSQL database without its password).
QString AliasFile();

// Reads the arguments (without the program name).
ParseResult ParseCommandLine(const QStringList &arguments);

// The password of the session: the first line of the password file, or, without a file, on
// PostgreSQL none when libpq's own password file exists (libpq reads it), else typed at a
// prompt with echo off when standard input is a terminal. False with a message when none
// gives one, and when the password file's group or other users may read it.
bool ReadPassword(const HostOptions &options, QString &password, QString &message);

} // namespace host
