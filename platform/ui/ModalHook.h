#pragma once

#include "platform/ui/UiExport.h"

#include <functional>

namespace ui {

class TForm;

// Lets a test drive modal forms. The handler runs once for every ShowModal, inside the modal
// run, after the form is shown and its show handler has run; whatever it does there (click a
// button, press Enter, call Close, set ModalResult) ends or continues the run as a user would.
// Errors it raises go to the application's error display. A QTimer::singleShot(0, ...) set
// before ShowModal works the same way for a single dialog.
class UI_API ModalHook
{
public:
    using Handler = std::function<void(TForm &)>;

    static void Set(Handler handler);
    static void Clear();
    static Handler Current();
};

} // namespace ui
