/*
 * Answers message requests through an installed responder or, without one, with a modal
 * QMessageBox. Show reads a single process-wide slot; a function found there decides the result
 * alone. Otherwise RunQMessageBox turns the request's flags into Qt buttons through kButtons, runs
 * the box and maps the pressed button back through the same table.
 */
#include "platform/ui/MessageBoxService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

MessageBoxService::Responder &CurrentResponder()
{
    // Built on the first call, so the slot is ready even when used during static initialisation.
    static MessageBoxService::Responder responder;
    return responder;
}

struct ButtonMap
{
    TMsgDlgButtons button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

// A button without a row here would be neither shown nor reported. Example: mbYesNo is 0x03, which
// matches the first two rows and gives Yes | No.
constexpr ButtonMap kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QMessageBox::Icon IconOf(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: break;
    }
    return QMessageBox::NoIcon;
}

TModalResult RunQMessageBox(const MessageRequest &request)
{
    QMessageBox::StandardButtons buttons;
    for (const ButtonMap &b : kButtons)
        if (request.Buttons & b.button)
            buttons |= b.standard;
    // Flags that match no row, such as 0, still get a button to press.
    if (!buttons)
        buttons = QMessageBox::Ok;
    QMessageBox box(IconOf(request.Kind), request.Caption, request.Text, buttons,
                    QApplication::activeWindow());
    box.exec();
    // When no button was clicked this is NoButton, which matches no row, so the result falls
    // through to mrCancel.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const ButtonMap &b : kButtons)
        if (b.standard == pressed)
            return b.result;
    return mrCancel;
}

} // namespace

void MessageBoxService::SetResponder(Responder responder) { CurrentResponder() = std::move(responder); }

void MessageBoxService::ClearResponder() { CurrentResponder() = nullptr; }

bool MessageBoxService::HasResponder() { return bool(CurrentResponder()); }

TModalResult MessageBoxService::Show(const MessageRequest &request)
{
    // A copy, so that a responder may replace itself while it answers.
    const Responder responder = CurrentResponder();
    if (responder)
        return responder(request);
    return RunQMessageBox(request);
}

} // namespace ui
