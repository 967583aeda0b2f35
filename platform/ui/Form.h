#pragma once

#include "platform/ui/Graphics.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <initializer_list>

class QEventLoop;

namespace ui {

// Base of every form: a top-level widget whose controls are placed by pixel position.
// Defaults: font "MS Sans Serif" 11 pixels high, button-face colour, sizeable frame.
//
// Handlers (FormCreate, FormShow, FormClose) are virtual members that derived forms override.
// Keys: Enter clicks the focused TBitBtn, else the form's enabled Default button; Escape
// clicks its enabled Cancel button.
//
// Modal runs: ShowModal shows the form and runs a nested event loop until ModalResult becomes
// non-zero (a button with a modal result, SetModalResult, Close, the window's close box).
// Then FormClose runs with the action caHide; caNone keeps the run going, caFree frees the
// form afterwards. Tests drive the run through ModalHook.
class UI_API TForm : public QWidget
{
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Geometry of the client area (the frame is the window manager's).
    void SetBounds(int left, int top, int width, int height);
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetWidth(int width) { SetSize(width, height()); }
    void SetHeight(int height) { SetSize(width(), height); }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int width) { SetSize(width, height()); }
    void SetClientHeight(int height) { SetSize(width(), height); }

    TPosition Position() const { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    // Applied to the window flags; set it before the form is first shown. bsDialog is a
    // fixed-size dialog frame; without biSystemMenu in BorderIcons it has no close box.
    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // Shows the form (FormShow runs first; what it raises reaches the caller).
    void Show();
    // Shows the form modally and returns the modal result that ended the run. What FormShow
    // or FormClose raise reaches the caller, and the form is hidden again.
    TModalResult ShowModal();
    bool InModalRun() const { return m_modalLoop != nullptr; }
    TModalResult ModalResult() const { return m_modalResult; }
    // A non-zero value during a modal run ends the run.
    void SetModalResult(TModalResult result);

    // During a modal run: ends it with mrCancel. Otherwise FormClose runs with caHide and its
    // action is carried out (hide, free later, minimise, or nothing).
    void Close();
    // Frees the form once control is back in the event loop.
    void Release() { deleteLater(); }

    // The native window id as a 32-bit value; the window is created if it is not yet.
    uint32_t Handle();

    // The form's whole tab order: focus moves through the controls in the order given, and
    // the first one has the focus when the form is first shown (the next one that is enabled,
    // when it is not).
    void SetTabOrder(std::initializer_list<QWidget *> controls);

    // The control or component of that name inside the form, case-insensitive.
    QObject *FindComponent(const QString &name) const;

    // Runs FormCreate, showing what it raises through the application's error display.
    // TApplication::CreateForm calls it once the form is fully built.
    void DoCreate();

    // Handlers; the defaults do nothing.
    virtual void FormCreate(QObject *Sender);
    virtual void FormShow(QObject *Sender);
    virtual void FormClose(QObject *Sender, TCloseAction &Action);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void SetSize(int width, int height);
    void ApplyWindowFlags();
    void PrepareShow();
    bool ClickDialogButton(int key);

    int m_tag = 0;
    TPosition m_position = poDesigned;
    TFormBorderStyle m_borderStyle = bsSizeable;
    TBorderIcons m_borderIcons = biSystemMenu | biMinimize | biMaximize;
    TColor m_color = clBtnFace;
    TModalResult m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    bool m_showHandled = false;
};

// The nearest form that holds control (itself when it is one); null when none.
UI_API TForm *GetParentForm(QWidget *control);

} // namespace ui
