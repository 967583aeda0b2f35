// norvia-host: loads the module library, opens it with the session of the command line and
// shows its main form in a window of its own. See HostOptions.cpp for the options and
// HostOptions.h for the exit statuses.

#include "host/HostMessages.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/ModuleLibrary.h"

#include "platform/db/DatabaseLocation.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

#include <exception>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kHostVersion = u"20.0.0.0"_s;

int Fail(const QString &message, int code)
{
    QTextStream err(stderr);
    err << u"norvia-host: "_s << message << u'\n';
    return code;
}

// Runs a call into the module; what it raises is reported and gives false.
bool CallModule(const std::function<void()> &call, QString &message)
{
    try {
        call();
        return true;
    } catch (const rtl::Exception &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = u"error desconocido."_s;
    }
    return false;
}

const char16_t *Text(const QString &s) { return reinterpret_cast<const char16_t *>(s.utf16()); }

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    host::ParseResult parsed = host::ParseCommandLine(arguments);
    if (parsed.Help) {
        QTextStream(stdout) << host::Usage();
        return host::ExitOk;
    }
    if (!parsed.Ok) {
        QTextStream(stderr) << u"norvia-host: "_s << parsed.Message << u"\n\n"_s << host::Usage();
        return parsed.ExitCode;
    }
    const host::HostOptions &options = parsed.Options;

    QString message;
    // A server that does not answer is told at once, before any password is asked.
    if (db::IsPgLocation(options.Database)) {
        QStringList params;
        if (!db::ParseServerLocation(options.Database, params, &message) || !db::PingServer(params, &message))
            return Fail(message, host::ExitNoDatabase);
    }

    QString password;
    if (!host::ReadPassword(options, password, message))
        return Fail(message, host::ExitUsage);

    if (!HasDisplay())
        return Fail(u"no hay pantalla disponible ($DISPLAY y $WAYLAND_DISPLAY están vacías). "
                    u"Ejecútelo con xvfb-run -a, o con QT_QPA_PLATFORM=offscreen sin ventana visible."_s,
                    host::ExitNoDisplay);

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"norvia-host"_s);
    const QString platform = QGuiApplication::platformName();
    const bool interactive = platform != u"offscreen"_s && platform != u"minimal"_s;
    host::InstallMessageRouting(interactive);
    ui::Application().SetTitle(u"Norvia"_s);

    const QString modulePath = options.Module.isEmpty() ? host::DefaultModulePath() : options.Module;
    host::ModuleLibrary module;
    if (!module.Open(modulePath, message))
        return Fail(message, host::ExitNoModule);
    const host::ModuleEntries &entry = module.Entries();

    // The load: every argument as a NUL-terminated UTF-16 text that lives through the call.
    const QString protocol = u"local"_s;
    const QString versionDate = kHostVersion + u';' + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    uint32_t handle = 0;
    const bool loaded = CallModule([&] {
        handle = entry.VOpLoadDllW(0, Text(protocol), Text(options.Alias), Text(options.Database),
                                   Text(options.User), Text(password), Text(options.Company),
                                   Text(options.Params), Text(versionDate));
    }, message);
    password.fill(u'\0');
    password.clear();

    auto unload = [&] {
        QString unloadMessage;
        if (!CallModule([&] { entry.VOpUnLoadDll(); }, unloadMessage))
            Fail(u"error al descargar el módulo: "_s + unloadMessage, host::ExitLoadFailed);
    };
    if (!loaded) {
        unload();
        return Fail(u"no se pudo abrir el módulo: "_s + message, host::ExitLoadFailed);
    }
    // The process form opens the session while it is created; no session id means the
    // application server refused it (its message was shown by the error display).
    if (suite::gInSessionID == 0) {
        unload();
        return Fail(u"no se pudo iniciar la sesión del usuario «%1»: el servidor de aplicaciones la "
                    u"rechazó."_s.arg(options.User),
                    host::ExitLoginRefused);
    }

    int exitCode = host::ExitOk;
    {
        host::HostWindow window(entry);
        if (!window.Embed(handle)) {
            unload();
            return Fail(u"el módulo devolvió una ventana desconocida (%1)."_s.arg(handle), host::ExitLoadFailed);
        }
        window.show();

        if (!options.Screenshot.isEmpty()) {
            // Once the window is on the screen and painted.
            QTimer::singleShot(200, &window, [&] {
                QApplication::processEvents();
                const QFileInfo target(options.Screenshot);
                QDir().mkpath(target.absolutePath());
                // On a real display the picture is what the screen shows; headless, the
                // window's own rendering.
                QPixmap picture;
                if (interactive && window.screen())
                    picture = window.screen()->grabWindow(window.winId());
                if (picture.isNull())
                    picture = window.grab();
                if (!picture.save(target.absoluteFilePath(), "PNG")) {
                    Fail(u"no se pudo guardar la imagen «%1»."_s.arg(options.Screenshot), host::ExitScreenshot);
                    exitCode = host::ExitScreenshot;
                }
                window.close();
            });
        }
        if (options.QuitAfterMs >= 0)
            QTimer::singleShot(options.QuitAfterMs, &window, [&] { window.close(); });

        QApplication::exec();
        window.Release();
        // The module frees its form while the window still holds it.
        unload();
    }
    return exitCode;
}
