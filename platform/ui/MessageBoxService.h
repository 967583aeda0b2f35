#pragma once

#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QString>
#include <functional>

namespace ui {

// One message box as asked for: its text, caption, kind (icon) and buttons.
struct MessageRequest
{
    QString Text;
    QString Caption;
    TMsgDlgType Kind = mtCustom;
    TMsgDlgButtons Buttons = mbOK;
};

// Every message box of the system goes through here. With a responder installed the request
// goes to it and its answer (a modal result) is returned at once: tests record the text and
// answer without blocking. Without one a real QMessageBox runs modally.
class UI_API MessageBoxService
{
public:
    using Responder = std::function<TModalResult(const MessageRequest &)>;

    static void SetResponder(Responder responder);
    static void ClearResponder();
    static bool HasResponder();

    // Returns the modal result of the button pressed (mrCancel when the box was closed).
    static TModalResult Show(const MessageRequest &request);
};

} // namespace ui
