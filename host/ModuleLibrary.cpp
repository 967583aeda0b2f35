/*
 * Loads the module's shared library and fills the table of function pointers through which the
 * host calls it. Opening is all or nothing: either the whole table is resolved and the library
 * stays loaded, or the table is empty and the handle null. DefaultModulePath supplies the path for
 * when the user names none.
 */
#include "host/ModuleLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace host {

namespace {

template <typename T>
bool Resolve(void *handle, const char *name, T &entry, QString &message, const QString &path)
{
    // dlsym matches by name alone, so the pointer type declared in ModuleEntries must agree with
    // the module's real signature; a mismatch is not detected here.
    entry = reinterpret_cast<T>(dlsym(handle, name));
    if (!entry)
        message = u"el módulo «%1» no tiene la entrada %2."_s.arg(path, QString::fromLatin1(name));
    return entry != nullptr;
}

} // namespace

bool ModuleLibrary::Open(const QString &path, QString &message)
{
    if (!QFileInfo(path).isFile()) {
        message = u"no se encuentra el módulo «%1»."_s.arg(path);
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here, with a message, instead of at a later call.
    // RTLD_LOCAL keeps the module's symbols from serving libraries loaded afterwards.
    m_handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        message = u"no se pudo cargar el módulo «%1»: %2."_s.arg(path, QString::fromLocal8Bit(dlerror()));
        return false;
    }
    ModuleEntries &e = m_entries;
    // The chain stops at the first entry not found, so the message names that one.
    const bool all = Resolve(m_handle, "VOpLoadDll", e.VOpLoadDll, message, path)
                     && Resolve(m_handle, "VOpLoadDllW", e.VOpLoadDllW, message, path)
                     && Resolve(m_handle, "VOpUnLoadDll", e.VOpUnLoadDll, message, path)
                     && Resolve(m_handle, "getServerGuidNet", e.getServerGuidNet, message, path)
                     && Resolve(m_handle, "getServerNameNet", e.getServerNameNet, message, path)
                     && Resolve(m_handle, "getServerPublicT", e.getServerPublicT, message, path)
                     && Resolve(m_handle, "getServerGuidNetW", e.getServerGuidNetW, message, path)
                     && Resolve(m_handle, "getServerNameNetW", e.getServerNameNetW, message, path)
                     && Resolve(m_handle, "getServerPublicTW", e.getServerPublicTW, message, path)
                     && Resolve(m_handle, "CambiarAltura", e.CambiarAltura, message, path)
                     && Resolve(m_handle, "CambiarTamano", e.CambiarTamano, message, path)
                     && Resolve(m_handle, "CambiarTamanoW", e.CambiarTamanoW, message, path);
    if (!all) {
        // The pointers already resolved lead into the library being closed, so they are cleared
        // along with the handle.
        dlclose(m_handle);
        m_handle = nullptr;
        m_entries = {};
    }
    return all;
}

QString DefaultModulePath()
{
    // The private library folder exists only in an installed tree; the build tree keeps the
    // module beside the program.
    const QDir bin(QCoreApplication::applicationDirPath());
    // The relative folder is fixed at build time and resolved from the program's own location, so
    // the installed tree can be moved as a whole. Needs the application object to exist.
    const QString installed = QDir::cleanPath(bin.filePath(QStringLiteral(NV_PRIVATE_LIBDIR_FROM_BINDIR)));
    // Only the folder is tested; a missing library is reported by Open.
    const QDir folder(QFileInfo(installed).isDir() ? installed : bin.path());
    return folder.filePath(u"libCNmTavex.so"_s);
}

} // namespace host
