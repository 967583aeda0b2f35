/*
 * Writes each routed message to standard error, then either picks an answer from the offered
 * buttons or shows the real box, depending on one process-wide flag.
 */
#include "host/HostMessages.h"

#include "platform/ui/MessageBoxService.h"

#include <QScopeGuard>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace host {

namespace {

// The order of the tests is the order of preference: Yes with No gives No, and Yes alone falls
// through to Cancel.
ui::TModalResult SafeAnswer(ui::TMsgDlgButtons buttons)
{
    if (buttons & ui::mbOK)
        return ui::mrOk;
    if (buttons & ui::mbCancel)
        return ui::mrCancel;
    if (buttons & ui::mbNo)
        return ui::mrNo;
    if (buttons & ui::mbAbort)
        return ui::mrAbort;
    return ui::mrCancel;
}

bool g_interactive = false;

ui::TModalResult Route(const ui::MessageRequest &request)
{
    {
        // The block ends the stream, which flushes the text before a box can wait.
        QTextStream err(stderr);
        err << u"norvia-host: "_s;
        if (request.Kind == ui::mtError)
            err << u"[error] "_s;
        err << request.Text << u'\n';
    }
    if (!g_interactive)
        return SafeAnswer(request.Buttons);
    // The real box, without this routing for the length of the call.
    ui::MessageBoxService::ClearResponder();
    // Reinstalls the routing on every way out. Show would otherwise come back here.
    const auto restore = qScopeGuard([] { ui::MessageBoxService::SetResponder(Route); });
    return ui::MessageBoxService::Show(request);
}

} // namespace

void InstallMessageRouting(bool interactive)
{
    g_interactive = interactive;
    ui::MessageBoxService::SetResponder(Route);
}

} // namespace host
