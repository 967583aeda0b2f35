#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>

class QFile;

namespace rtl {

// Files that hold a secret (a password file, a configuration file with a password) are for
// their owner's eyes only.

// The permission bits (0644...) of an open file, or else of the file of that name (links
// followed); -1 when they cannot be read.
RTL_API int PermissionBits(const QFile &file);

// True when the bits let the file's group or other users read it.
inline bool ReadableByOthers(int bits) { return bits >= 0 && (bits & 0044) != 0; }

// "lo pueden leer otros usuarios (permisos 0644); protéjalo con: chmod 600 RUTA"
RTL_API QString ReadableByOthersAdvice(const QString &path, int bits);

} // namespace rtl
