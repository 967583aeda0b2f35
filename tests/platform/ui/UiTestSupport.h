#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/MessageBoxService.h"
#include "platform/ui/ModalHook.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

// A modal handler that runs handler, then arms a watchdog: a run that nothing ends is ended
// with mrAbort, so that a wrong test fails instead of hanging. A passing test never waits for it.
inline ui::ModalHook::Handler WithWatchdog(ui::ModalHook::Handler handler)
{
    return [handler = std::move(handler)](ui::TForm &form) {
        if (handler)
            handler(form);
        if (!form.InModalRun())
            return;
        QTimer::singleShot(20000, &form, [&form] {
            if (!form.InModalRun())
                return;
            ADD_FAILURE() << "the modal run of " << form.Name().toStdString() << " was not ended";
            form.SetModalResult(ui::mrAbort);
        });
    };
}

// Between the tests' own answers: a message box nobody expected fails the test, and a modal
// run nobody drives ends by the watchdog; neither blocks.
inline void InstallTestDefaults()
{
    ui::MessageBoxService::SetResponder([](const ui::MessageRequest &r) {
        ADD_FAILURE() << "unexpected message box: " << r.Text.toStdString();
        return ui::mrCancel;
    });
    ui::ModalHook::Set(WithWatchdog(nullptr));
}

// Answers every message box while it lives, recording what was asked.
struct MessageRecorder
{
    std::vector<ui::MessageRequest> requests;
    ui::TModalResult answer = ui::mrOk;

    MessageRecorder()
    {
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            requests.push_back(r);
            return answer;
        });
    }
    ~MessageRecorder() { InstallTestDefaults(); }
};

// Drives the modal runs started while it lives.
struct ModalDriver
{
    explicit ModalDriver(ui::ModalHook::Handler handler) { ui::ModalHook::Set(WithWatchdog(std::move(handler))); }
    ~ModalDriver() { InstallTestDefaults(); }
};
