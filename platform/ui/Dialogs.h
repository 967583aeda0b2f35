#pragma once

#include "platform/ui/MessageBoxService.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QString>

namespace ui {

// Plain message with an OK button, captioned with the application's title.
UI_API void ShowMessage(const QString &text);

// Message with an icon for its kind and the given buttons; captioned with the kind's name
// ("Error", "Advertencia", "Información", "Confirmar"; the application's title for mtCustom).
// Returns the modal result of the button pressed.
UI_API TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons);

// Windows-style box: flags are one MB_ button set plus one MB_ICON value; returns an ID value.
UI_API int MessageBox(const QString &text, const QString &caption, int flags = MB_OK);

} // namespace ui
