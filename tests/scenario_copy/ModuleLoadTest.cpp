// The module library as the host sees it: opened with dlopen, driven only through its twelve
// entries, sharing the platform libraries (session globals, application object) with us.

#include "tests/scenario_copy/DemoSession.h"

#include "platform/rtl/BoundaryStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/Ugnproce.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Component.h"
#include "platform/ui/MessageBoxService.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using LoadW = uint32_t (*)(uint32_t, const char16_t *, const char16_t *, const char16_t *, const char16_t *,
                           const char16_t *, const char16_t *, const char16_t *, const char16_t *);
using Load = uint32_t (*)(uint32_t, rtl::WideString, rtl::WideString, rtl::WideString, rtl::WideString,
                          rtl::WideString, rtl::WideString, rtl::WideString, rtl::WideString);
using Unload = void (*)();
using Query = void (*)(rtl::WideString *);
using QueryW = const char16_t *(*)(const char16_t **);
using Height = void (*)(int32_t);
using Size = void (*)(int32_t, int32_t);
using SizeW = void (*)(rtl::CountedString, rtl::CountedString);

// Every pointer carries the name of its export, and its type has to match that export's real
// signature. A dlsym result is merely cast, so a wrong parameter list would still compile and then
// break the call at run time.
struct Entries
{
    Load VOpLoadDll;
    LoadW VOpLoadDllW;
    Unload VOpUnLoadDll;
    Query getServerGuidNet, getServerNameNet, getServerPublicT;
    QueryW getServerGuidNetW, getServerNameNetW, getServerPublicTW;
    Height CambiarAltura;
    Size CambiarTamano;
    SizeW CambiarTamanoW;
};

// Borrows the string's own buffer, so the pointer is good only while that QString lives unchanged.
// A null QString gives a pointer to an empty text, not nullptr, which is why the null pointer test
// passes nullptr itself.
const char16_t *Text(const QString &s) { return reinterpret_cast<const char16_t *>(s.utf16()); }

// The eight text arguments of a load.
struct Session
{
    QString protocolo = u"local"_s;
    QString alias = u"DBNorvia"_s;
    QString servidor;
    QString usuario;
    QString clave;
    QString empresa = u"1"_s;
    QString parametros;
    QString versionFecha = u"20.0.0.0;2026-12-27"_s;
};

class ModuleLibrary : public ::testing::Test
{
protected:
    // Runs once for ModuleLibrary and once more for the LoadEntry instantiation. Nothing here
    // closes the handle, so the second dlopen gets the library that is already loaded and the
    // entries resolve to the same addresses.
    static void SetUpTestSuite()
    {
        const QByteArray path = QByteArray(NV_BINARY_DIR) + "/bin/libCNmTavex.so";
        // RTLD_NOW resolves the functions at once, so an unresolved symbol fails here with a
        // dlerror text and not in the middle of a test.
        library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // The lambda returns a value, so it can't use ASSERT, which needs a void function. EXPECT
        // notes a missing name and goes on, so one run reports all the absent entries.
        auto get = [](const char *name) {
            void *p = dlsym(library, name);
            EXPECT_NE(p, nullptr) << name;
            return p;
        };
        e.VOpLoadDll = reinterpret_cast<Load>(get("VOpLoadDll"));
        e.VOpLoadDllW = reinterpret_cast<LoadW>(get("VOpLoadDllW"));
        e.VOpUnLoadDll = reinterpret_cast<Unload>(get("VOpUnLoadDll"));
        e.getServerGuidNet = reinterpret_cast<Query>(get("getServerGuidNet"));
        e.getServerNameNet = reinterpret_cast<Query>(get("getServerNameNet"));
        e.getServerPublicT = reinterpret_cast<Query>(get("getServerPublicT"));
        e.getServerGuidNetW = reinterpret_cast<QueryW>(get("getServerGuidNetW"));
        e.getServerNameNetW = reinterpret_cast<QueryW>(get("getServerNameNetW"));
        e.getServerPublicTW = reinterpret_cast<QueryW>(get("getServerPublicTW"));
        e.CambiarAltura = reinterpret_cast<Height>(get("CambiarAltura"));
        e.CambiarTamano = reinterpret_cast<Size>(get("CambiarTamano"));
        e.CambiarTamanoW = reinterpret_cast<SizeW>(get("CambiarTamanoW"));
        demo = std::make_unique<DemoSession>();
    }
    // Only the demo session ends with the suite. The library stays open, so the static pointers
    // remain valid for a suite that runs later.
    static void TearDownTestSuite() { demo.reset(); }

    void SetUp() override
    {
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(demo && demo->ok);
        messages.clear();
        // Answers each message box with OK and keeps the request, so a load that reports an error
        // needs nobody to dismiss it and the test can inspect what was shown.
        ui::MessageBoxService::SetResponder([this](const ui::MessageRequest &r) {
            messages.append(r);
            return ui::mrOk;
        });
    }
    // Unloads first, so messages raised while the module closes still reach the responder. The
    // responder holds this fixture's pointer and must be cleared before the fixture is destroyed.
    // Tests that have already unloaded rely on a repeated unload being harmless.
    void TearDown() override
    {
        e.VOpUnLoadDll();
        ui::MessageBoxService::ClearResponder();
    }

    // Fills in only the four values that depend on the demo database and its user; the rest keep
    // the defaults of Session. Tests change single fields of the copy they get.
    Session Demo() const
    {
        Session s;
        s.servidor = demo->path;
        s.usuario = demo->user;
        s.clave = demo->password;
        return s;
    }

    static uint32_t LoadStandard(const Session &s)
    {
        return e.VOpLoadDllW(0, Text(s.protocolo), Text(s.alias), Text(s.servidor), Text(s.usuario),
                             Text(s.clave), Text(s.empresa), Text(s.parametros), Text(s.versionFecha));
    }
    // Same load through the entry that takes allocated wide strings. The strings belong to this
    // function before, during and after the call, so it frees all eight itself.
    static uint32_t LoadNative(const Session &s)
    {
        // The order must follow the parameters of Load, because the array is passed on by position
        // and all eight have the same type: a swap would compile.
        const QString *texts[] = {&s.protocolo, &s.alias, &s.servidor, &s.usuario,
                                  &s.clave, &s.empresa, &s.parametros, &s.versionFecha};
        rtl::WideString w[8];
        for (int i = 0; i < 8; ++i)
            w[i] = rtl::WideStringAlloc(*texts[i]);
        const uint32_t handle = e.VOpLoadDll(0, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
        // The caller keeps its strings: they are still intact after the call.
        for (int i = 0; i < 8; ++i) {
            // Null and empty QStrings compare equal, so unset fields such as parametros pass
            // whichever of the two comes back.
            EXPECT_EQ(rtl::WideStringToQString(w[i]), *texts[i]);
            rtl::WideStringFree(w[i]);
        }
        return handle;
    }

    // Looks the form up by name on the shared application object at each call. It gives nullptr
    // before a load and after an unload, so tests also use it to check that no form exists.
    static QWidget *MainForm()
    {
        return qobject_cast<QWidget *>(ui::Application().FindComponent(u"FrmNmTavex"_s));
    }
    // Keeps the order in which the application lists its components, which lets a test check
    // creation order and not just presence.
    static QStringList ComponentNames()
    {
        QStringList names;
        for (QObject *o : ui::Application().Components())
            names << o->objectName();
        return names;
    }

    static inline void *library = nullptr;
    static inline Entries e {};
    static inline std::unique_ptr<DemoSession> demo;
    QList<ui::MessageRequest> messages;
};

// Records the main form being hidden by its close.
class EventLog : public QObject
{
public:
    // Holds a reference to the caller's list, so the list must be declared before the log and
    // outlive it.
    explicit EventLog(QStringList &events) : m_events(events) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_events << u"hide"_s;
        // False lets the event go on to the form, so watching does not change how it closes.
        return false;
    }

private:
    QStringList &m_events;
};

// In creation order. The unload is expected to destroy them in exactly the reverse order.
const QStringList kObjects = {u"DtmGnLibre"_s, u"DtmNmTavex"_s, u"FrmNmTavex"_s, u"Captura"_s};

// The parameter picks the load entry: true for native strings, false for plain pointers. Both must
// leave identical state behind.
class LoadEntry : public ModuleLibrary, public ::testing::WithParamInterface<bool>
{
};

TEST_P(LoadEntry, StoresTheSessionAndCreatesTheObjectsInOrder)
{
    // The parameter text has three groups. The first two, uno and dos tres, end up in the list
    // without quotes; the third begins with AND, so it is taken out as the condition and lands in
    // gStParHpv.
    Session s = Demo();
    s.parametros = u"uno \"dos tres\" \"AND A = 1\""_s;
    const uint32_t handle = GetParam() ? LoadNative(s) : LoadStandard(s);

    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).Text.toStdString();
    EXPECT_EQ(ComponentNames(), kObjects);
    QWidget *form = MainForm();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(handle, 0u);
    // The entry returns 32 bits while a window id is pointer sized, so the id is cut to its low 32
    // bits before comparing.
    EXPECT_EQ(uint32_t(form->winId()), handle);
    EXPECT_EQ(form->windowTitle(), u"LUMT - Nómina - Copia de Escenarios Presupuesto"_s);
    EXPECT_EQ(form->height(), 491);

    EXPECT_EQ(suite::gStProtocolo, u"local"_s);
    EXPECT_EQ(suite::gStAliasCnx, u"DBNorvia"_s);
    EXPECT_EQ(suite::gStParSrv, demo->path);
    EXPECT_EQ(suite::gStParUsu, demo->user);
    EXPECT_EQ(suite::gStParPas, demo->password);
    EXPECT_EQ(suite::gStParEmp, u"1"_s);
    EXPECT_EQ(suite::gStParHpv, u"AND A = 1"_s);
    ASSERT_TRUE(suite::gSlParams);
    EXPECT_EQ(suite::gSlParams->Lines(), QStringList({u"uno"_s, u"dos tres"_s}));
    EXPECT_EQ(suite::gStVersionCliente, u"20.0.0.0"_s);
    EXPECT_EQ(suite::gStFechaCliente, u"2026-12-27"_s);
    EXPECT_EQ(suite::gStServerGUID, u"{8824021E-299A-4021-BF89-41571595D82D}"_s);
    EXPECT_EQ(suite::gStServerName, u"VNmTavex.VNmTavexDmr"_s);
    EXPECT_EQ(suite::gStServerGUIDNet, u"{D71612DF-E600-48B9-B507-6341AE5D62F5}"_s);
    EXPECT_EQ(suite::gStServerNameNet, u"VNmTavexBD.VNmTavex"_s);
    EXPECT_EQ(suite::gStPublicKeyToken.size(), 16);
    // Equal to its own lower-case copy means the token has no upper-case letters, without fixing
    // its value here.
    EXPECT_EQ(suite::gStPublicKeyToken, suite::gStPublicKeyToken.toLower());

    // The session the server opened.
    EXPECT_EQ(ui::Application().Tag(), 1);
    EXPECT_EQ(suite::gStCodiEmpr, u"1"_s);
    EXPECT_EQ(suite::gStCodiUsua, demo->user);
    EXPECT_NE(suite::gInSessionID, 0);
    EXPECT_EQ(suite::gStNombProg, u"VNmTavex"_s);

    // The unload frees the four objects in its order, closing the main form first.
    form->show();
    // The form was shown just before because Qt sends a hide event only to a visible widget;
    // without that the log would miss its hide entry. Being declared ahead of the watcher, the
    // list is still there when the watcher is destroyed.
    QStringList events;
    EventLog watcher(events);
    form->installEventFilter(&watcher);
    // The name is copied when connecting, so the slot never touches the object being destroyed.
    // With the watcher as context, the connections end together with it.
    for (QObject *o : ui::Application().Components())
        QObject::connect(o, &QObject::destroyed, &watcher, [&events, name = o->objectName()] { events << name; });
    e.VOpUnLoadDll();
    // Five entries: four destructions and one hide. Captura goes before the form hides, the form
    // is hidden before it is destroyed, and the two data modules go last.
    EXPECT_EQ(events, QStringList({u"Captura"_s, u"hide"_s, u"FrmNmTavex"_s, u"DtmNmTavex"_s, u"DtmGnLibre"_s}));
    EXPECT_TRUE(ComponentNames().isEmpty());
    EXPECT_EQ(MainForm(), nullptr);
    e.VOpUnLoadDll(); // a second unload does nothing
    EXPECT_EQ(events.size(), 5);
    EXPECT_TRUE(ComponentNames().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Both, LoadEntry, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Native" : "Standard"; });

// Compares with the count taken beforehand, so the test does not depend on the application being
// empty.
TEST_F(ModuleLibrary, UnloadWithoutLoadDoesNothing)
{
    const int before = ui::Application().Components().size();
    e.VOpUnLoadDll();
    e.VOpUnLoadDll();
    EXPECT_EQ(ui::Application().Components().size(), before);
}

TEST_F(ModuleLibrary, BlankParameterStringIsKeptAndNotParsed)
{
    // Plants a known list in the shared global. Finding the same pointer and the same item
    // afterwards shows that a blank text neither replaces nor clears the list, although the three
    // blanks themselves are stored.
    suite::gSlParams = std::make_unique<rtl::TStringList>(QStringList {u"previa"_s});
    const rtl::TStringList *before = suite::gSlParams.get();
    Session s = Demo();
    s.parametros = u"   "_s;
    LoadStandard(s);
    EXPECT_EQ(suite::gStParHpv, u"   "_s);
    EXPECT_EQ(suite::gSlParams.get(), before);
    EXPECT_EQ(suite::gSlParams->Lines(), QStringList {u"previa"_s});
}

TEST_F(ModuleLibrary, NullTextPointersAreEmptyStrings)
{
    const Session s = Demo();
    // Path, user and password stay real while the other five texts are null. The main form must be
    // created even then.
    e.VOpLoadDllW(7, nullptr, nullptr, Text(s.servidor), Text(s.usuario), Text(s.clave), nullptr, nullptr,
                  nullptr);
    EXPECT_EQ(suite::gStProtocolo, QString());
    EXPECT_EQ(suite::gStAliasCnx, QString());
    EXPECT_EQ(suite::gStParEmp, QString());
    EXPECT_EQ(suite::gStParHpv, QString());
    EXPECT_EQ(suite::gStVersionCliente, QString());
    EXPECT_EQ(suite::gStFechaCliente, QString());
    EXPECT_NE(MainForm(), nullptr);
}

struct IdentityCase
{
    const char *name;
    Query native;
    QueryW standard;
    QString text;
};

TEST_F(ModuleLibrary, IdentityQueriesInBothForms)
{
    // Passing nullptr shows that the out variable is optional: the text also comes back as the
    // return value. The token is read from the library, so its shape is checked here and its table
    // row checks only that both forms agree.
    const QString token = QString::fromUtf16(e.getServerPublicTW(nullptr));
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{16}$"_s).match(token).hasMatch()) << token.toStdString();
    const IdentityCase cases[] = {
        {"GuidNet", e.getServerGuidNet, e.getServerGuidNetW, u"{D71612DF-E600-48B9-B507-6341AE5D62F5}"_s},
        {"NameNet", e.getServerNameNet, e.getServerNameNetW, u"VNmTavexBD.VNmTavex"_s},
        {"PublicT", e.getServerPublicT, e.getServerPublicTW, token},
    };
    for (const IdentityCase &c : cases) {
        SCOPED_TRACE(c.name);
        const char16_t *first = nullptr;
        const char16_t *second = nullptr;
        const char16_t *r1 = c.standard(&first);
        const char16_t *r2 = c.standard(&second);
        EXPECT_EQ(r1, first);
        EXPECT_EQ(r2, second);
        // This compares addresses, not characters: two calls give the same pointer. The text
        // therefore belongs to the library and the caller must not free it, unlike the native form
        // below.
        EXPECT_EQ(first, second);
        EXPECT_EQ(QString::fromUtf16(first), c.text);

        // The native form frees what the variable held and stores a new string.
        rtl::WideString var = rtl::WideStringAlloc(u"anterior"_s);
        c.native(&var);
        EXPECT_EQ(rtl::WideStringToQString(var), c.text);
        // The length counts UTF-16 units without a terminator: 38 for the braced GUID, 19 for
        // VNmTavexBD.VNmTavex.
        EXPECT_EQ(rtl::WideStringLength(var), uint32_t(c.text.size()));
        // Starting from null covers a variable that holds nothing to free. Both results are alive
        // at the same time, so different addresses prove that each call allocates its own string,
        // which the caller frees.
        rtl::WideString other = nullptr;
        c.native(&other);
        EXPECT_EQ(rtl::WideStringToQString(other), c.text);
        EXPECT_NE(other, var);
        rtl::WideStringFree(var);
        rtl::WideStringFree(other);
    }
}

TEST_F(ModuleLibrary, SizingInBothForms)
{
    LoadStandard(Demo());
    QWidget *form = MainForm();
    ASSERT_NE(form, nullptr);

    e.CambiarTamano(800, 600);
    EXPECT_EQ(form->size(), QSize(800, 600));
    // Changes the height alone: the width of 800 from the previous call must survive.
    e.CambiarAltura(300);
    EXPECT_EQ(form->size(), QSize(800, 300));

    rtl::CountedString w = rtl::CountedStringNew(u"700"_s);
    rtl::CountedString h = rtl::CountedStringNew(u"500"_s);
    e.CambiarTamanoW(w, h);
    EXPECT_EQ(form->size(), QSize(700, 500));
    const QSize viaW = form->size();
    e.CambiarTamano(700, 500);
    EXPECT_EQ(form->size(), viaW);
    // The references taken for the call are given back.
    EXPECT_EQ(rtl::CountedStringRefCount(w), 1);
    EXPECT_EQ(rtl::CountedStringRefCount(h), 1);

    rtl::CountedString bad = rtl::CountedStringNew(u"80a"_s);
    // The exception crosses the library boundary and is caught by type, so both sides must share
    // the same EConvertError. Either argument may be the faulty one.
    EXPECT_THROW(e.CambiarTamanoW(bad, h), rtl::EConvertError);
    EXPECT_THROW(e.CambiarTamanoW(w, bad), rtl::EConvertError);
    EXPECT_EQ(form->size(), QSize(700, 500));
    // Two calls have thrown with this string, and the count is back to 1, so the reference taken
    // for a call is released on the exception path too.
    EXPECT_EQ(rtl::CountedStringRefCount(bad), 1);
    rtl::CountedStringRelease(w);
    rtl::CountedStringRelease(h);
    rtl::CountedStringRelease(bad);

    // 800 and 600 as texts size the form as the integers do.
    rtl::CountedString w8 = rtl::CountedStringNew(u"800"_s);
    rtl::CountedString h6 = rtl::CountedStringNew(u"600"_s);
    e.CambiarTamanoW(w8, h6);
    EXPECT_EQ(form->size(), QSize(800, 600));
    rtl::CountedStringRelease(w8);
    rtl::CountedStringRelease(h6);
}

// With no main form to size, both calls must return quietly and must not create one.
TEST_F(ModuleLibrary, SizingWithoutLoadDoesNothing)
{
    e.CambiarTamano(800, 600);
    e.CambiarAltura(200);
    EXPECT_EQ(MainForm(), nullptr);
}

TEST_F(ModuleLibrary, RefusedLoginIsShownAndReadsNoData)
{
    // 77 is a marker that no company here uses. Finding it unchanged after the load shows that a
    // refused login never sets the tag.
    ui::Application().SetTag(77);
    Session s = Demo();
    s.clave = u"equivocada"_s;
    const uint32_t handle = LoadStandard(s);
    // The form is created in spite of the refusal, so the host still gets a window handle.
    EXPECT_NE(handle, 0u);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first().Kind, ui::mtError);
    // The message must not echo the password that was typed.
    EXPECT_FALSE(messages.first().Text.contains(u"equivocada"_s));
    EXPECT_EQ(suite::gInSessionID, 0);
    EXPECT_EQ(ui::Application().Tag(), 77);
    auto *combo = qobject_cast<ui::TComboBox *>(ui::FindComponent(MainForm(), u"cmbEmpresa"_s));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 0);
    // The application object is shared by all tests in the process, so the marker is taken away
    // again.
    ui::Application().SetTag(0);
}

TEST_F(ModuleLibrary, CompanyChangeSetsTagAndUserGlobals)
{
    LoadStandard(Demo());
    QWidget *form = MainForm();
    ASSERT_NE(form, nullptr);
    auto *combo = qobject_cast<ui::TComboBox *>(ui::FindComponent(form, u"cmbEmpresa"_s));
    ASSERT_NE(combo, nullptr);
    // The demo data gives two companies. Item 0 is company 1 and item 1 is company 2, so the tag
    // follows the company code and not the index.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(ui::Application().Tag(), 1);

    form->show();
    combo->setFocus();
    // A real key press takes the same route as a user's choice. The combo gets the focus first, on
    // a visible form.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(ui::Application().Tag(), 2);
    EXPECT_EQ(suite::gStCodiEmpr, u"2"_s);
    EXPECT_EQ(suite::gStCodiUsua, demo->user);
    EXPECT_EQ(suite::gStPassUsua, demo->password);
    EXPECT_FALSE(suite::gStTipoUsuario.isEmpty());
    EXPECT_NE(suite::gInSessionID, 0);
}

// The library exports the twelve entries and nothing else, and carries its version texts.
TEST(ModuleExports, ExactlyTheTwelveEntries)
{
    const QString path = QString::fromUtf8(NV_BINARY_DIR) + u"/bin/libCNmTavex.so"_s;
    QProcess nm;
    // -D reads the dynamic symbol table, and --defined-only drops the symbols the library merely
    // imports.
    nm.start(u"nm"_s, {u"-D"_s, u"--defined-only"_s, path});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList names;
    for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names << line.section(u' ', -1);
    names.sort();
    QStringList expected = {u"VOpLoadDll"_s, u"VOpLoadDllW"_s, u"VOpUnLoadDll"_s, u"getServerGuidNet"_s,
                            u"getServerNameNet"_s, u"getServerPublicT"_s, u"getServerGuidNetW"_s,
                            u"getServerNameNetW"_s, u"getServerPublicTW"_s, u"CambiarAltura"_s,
                            u"CambiarTamano"_s, u"CambiarTamanoW"_s};
    expected.sort();
    // Both lists are sorted, so only content counts: a missing entry fails, and so does one symbol
    // too many.
    EXPECT_EQ(names, expected);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Searches the raw file for single-byte text, so the version strings must be stored in that
    // form and survive linking.
    EXPECT_TRUE(bytes.contains("FileDescription=Copia escenarios de presupuesto"));
    EXPECT_TRUE(bytes.contains("FileVersion=20.0.1.1"));
    EXPECT_TRUE(bytes.contains("ProductVersion=20.0.0.0"));
}

} // namespace
