/*
 * Turns three styles of message call into one request for MessageBoxService::Show, which supplies
 * the result. The functions differ only in how they choose caption, kind and buttons.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

namespace ui {

void ShowMessage(const QString &text)
{
    MessageBoxService::Show({text, Application().Title(), mtCustom, mbOK});
}

TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    QString caption;
    // There is no default branch: a value outside these five kinds would leave the caption empty.
    switch (type) {
    case mtWarning: caption = QStringLiteral("Advertencia"); break;
    case mtError: caption = QStringLiteral("Error"); break;
    case mtInformation: caption = QStringLiteral("Información"); break;
    case mtConfirmation: caption = QStringLiteral("Confirmar"); break;
    case mtCustom: caption = Application().Title(); break;
    }
    return MessageBoxService::Show({text, caption, type, buttons});
}

int MessageBox(const QString &text, const QString &caption, int flags)
{
    TMsgDlgButtons buttons = mbOK;
    // The low four bits choose the button set and the next four the icon; higher bits are ignored.
    // With the Windows values, flags 0x24 split into 0x04 (MB_YESNO) and 0x20 (MB_ICONQUESTION),
    // giving mbYesNo and mtConfirmation.
    switch (flags & 0x0F) {
    case MB_OKCANCEL: buttons = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: buttons = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: buttons = mbYesNoCancel; break;
    case MB_YESNO: buttons = mbYesNo; break;
    case MB_RETRYCANCEL: buttons = mbRetry | mbCancel; break;
    default: break;
    }
    TMsgDlgType kind = mtCustom;
    switch (flags & 0xF0) {
    case MB_ICONERROR: kind = mtError; break;
    case MB_ICONQUESTION: kind = mtConfirmation; break;
    case MB_ICONWARNING: kind = mtWarning; break;
    case MB_ICONINFORMATION: kind = mtInformation; break;
    default: break;
    }
    return MessageBoxService::Show({text, caption, kind, buttons});
}

} // namespace ui
