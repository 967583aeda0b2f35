#pragma once

#include "platform/rtl/BoundaryStrings.h"

#include <QString>
#include <cstdint>

namespace host {

// The module's twelve entries, as the host calls them.
struct ModuleEntries
{
    using LoadW = uint32_t (*)(uint32_t, const char16_t *, const char16_t *, const char16_t *,
                               const char16_t *, const char16_t *, const char16_t *,
                               const char16_t *, const char16_t *);
    using Load = uint32_t (*)(uint32_t, rtl::WideString, rtl::WideString, rtl::WideString,
                              rtl::WideString, rtl::WideString, rtl::WideString, rtl::WideString,
                              rtl::WideString);
    using Unload = void (*)();
    using Query = void (*)(rtl::WideString *);
    using QueryW = const char16_t *(*)(const char16_t **);
    using Height = void (*)(int32_t);
    using Size = void (*)(int32_t, int32_t);
    using SizeW = void (*)(rtl::CountedString, rtl::CountedString);

    Load VOpLoadDll = nullptr;
    LoadW VOpLoadDllW = nullptr;
    Unload VOpUnLoadDll = nullptr;
    Query getServerGuidNet = nullptr;
    Query getServerNameNet = nullptr;
    Query getServerPublicT = nullptr;
    QueryW getServerGuidNetW = nullptr;
    QueryW getServerNameNetW = nullptr;
    QueryW getServerPublicTW = nullptr;
    Height CambiarAltura = nullptr;
    Size CambiarTamano = nullptr;
    SizeW CambiarTamanoW = nullptr;
};

// The module library, opened with dlopen. It stays mapped until the process ends: the
// module's classes are registered with Qt for as long as the application object lives.
class ModuleLibrary
{
public:
    // Opens the library and finds every entry; false with a Spanish message otherwise.
    bool Open(const QString &path, QString &message);
    const ModuleEntries &Entries() const { return m_entries; }
    bool IsOpen() const { return m_handle != nullptr; }

private:
    void *m_handle = nullptr;
    ModuleEntries m_entries;
};

// libCNmTavex.so in the installed tree's private library folder (lib/norvia or
// lib/<multiarch>/norvia beside the program's bin folder), or else beside the program.
QString DefaultModulePath();

} // namespace host
