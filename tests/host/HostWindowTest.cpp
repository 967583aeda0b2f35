// The host's window around a module form, with the module's sizing entry recorded.

#include "host/HostWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// RecordSize is a free function with no object to keep its calls in, so the list is global and
// SetUp empties it.
QList<QSize> g_sizes;
void RecordSize(int32_t width, int32_t height) { g_sizes.append(QSize(width, height)); }

struct HostWindowTest : ::testing::Test
{
    void SetUp() override
    {
        g_sizes.clear();
        entries.CambiarTamano = RecordSize;
        // Without a parent the form is a window of its own, as a module's form is before the host
        // embeds it.
        form = new QWidget;
        form->setWindowTitle(QStringLiteral("LUMT - Nómina - Copia de Escenarios Presupuesto"));
        form->resize(640, 491);
    }
    void TearDown() override { delete form; }

    host::ModuleEntries entries;
    // Becomes null if the form is destroyed along with a window that holds it, so the delete in
    // TearDown cannot free it twice.
    QPointer<QWidget> form;
};

TEST_F(HostWindowTest, EmbedsTheFormOfTheHandleAndForwardsResizes)
{
    // Calling winId creates the native window, without which there would be no handle to find.
    const uint32_t handle = uint32_t(form->winId());
    EXPECT_EQ(host::FindWindowByHandle(handle), form.data());
    EXPECT_EQ(host::FindWindowByHandle(0), nullptr);

    host::HostWindow window(entries);
    ASSERT_TRUE(window.Embed(handle));
    EXPECT_EQ(form->parentWidget(), &window);
    EXPECT_EQ(window.windowTitle(), form->windowTitle());
    EXPECT_EQ(window.size(), QSize(640, 491));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Drops the sizes recorded while embedding and showing, so that what follows comes from the
    // resize.
    g_sizes.clear();
    window.resize(800, 600);
    QApplication::processEvents();
    ASSERT_FALSE(g_sizes.isEmpty());
    // Width first, then height.
    EXPECT_EQ(g_sizes.last(), QSize(800, 600));

    form->setWindowTitle(QStringLiteral("Otro título"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Otro título"));

    // The form closing itself closes the window.
    form->hide();
    EXPECT_FALSE(window.isVisible());
    // The form is detached before the local window goes out of scope, because a Qt parent deletes
    // its children.
    window.Release();
    form->setParent(nullptr);
}

TEST_F(HostWindowTest, AnUnknownHandleIsRefused)
{
    host::HostWindow window(entries);
    // A number that belongs to no form of this test; after the refusal the window must hold
    // nothing.
    EXPECT_FALSE(window.Embed(0x7fff1234u));
    EXPECT_EQ(window.EmbeddedForm(), nullptr);
}

} // namespace
