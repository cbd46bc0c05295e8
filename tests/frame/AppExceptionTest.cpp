/*
 * Throws errors inside runGuarded and checks which message box results, if any, and that the
 * hourglass is taken off. The fixture installs a form's application handlers and records dialogs
 * instead of showing them. Most tests then choose what lies at libZOpError.so, a working library,
 * a file that cannot be loaded or a library lacking the entry, and call raise(). The text of the
 * recorded dialog shows whether the library, the form's loading message or the application itself
 * answered.
 */
#include "support/SuiteHomeGuard.h"

#include "frame/TfrmFormaReporte.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/TZNotas.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace pramix;

namespace {

// Compared whole with the dialog text, so any change to the form's wording must be made here too.
const QString kLoadMessage = QStringLiteral("No se ha sido posible cargar la librería de Errores: ZOpError.dll.");

class AppExceptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The title doubles as the caption expected on the library's dialogs, which tells them
        // from the application's own.
        form.NotasPramix->setTituloForma(QStringLiteral("Reporte Desprendible Quiroval"));
        form.AsignarEventosAplicacion();
    }

    // Raises the error inside a guarded handler, as a click would, with the hourglass on.
    void raise(const std::function<void()> &thrower)
    {
        // Turned on first so that a later check for the default cursor proves a reset, not just
        // that nothing touched it.
        Application::instance().setCursor(Cursor::HourGlass);
        runGuarded(&form, thrower);
    }

    // The order of these members matters. scope is built from dialogs, so it must follow it, and
    // the form comes last so that it is destroyed first, while the scripted dialogs are still in
    // place.
    test::SuiteHomeGuard suite;
    ScriptedDialogs dialogs;
    ScopedDialogs scope{dialogs};
    TfrmFormaReporte form;
};

} // namespace

TEST_F(AppExceptionTest, KindLetterByErrorClass)
{
    suite.putLibrary(QStringLiteral(STANDIN_ZOPERROR), QStringLiteral("libZOpError.so"));
    // The expected text has four parts split by bars, of which the first and last vary:
    // DatabaseError("tabla") gives D|0|window|tabla. FormatError shares C with ConversionError,
    // but VariantConversionError gets X like a plain std::runtime_error. A thrown int carries no
    // text, so a fixed message takes its place.
    struct Case {
        const char *name;
        std::function<void()> thrower;
        QString shown;
    } cases[] = {
        {"database error", [] { throw DatabaseError(QStringLiteral("tabla")); }, QStringLiteral("D|0|window|tabla")},
        {"conversion error", [] { throw ConversionError(QStringLiteral("'x' is not a valid date")); },
         QStringLiteral("C|0|window|'x' is not a valid date")},
        {"format error is a conversion error", [] { throw FormatError(QStringLiteral("fmt")); },
         QStringLiteral("C|0|window|fmt")},
        {"out of resources", [] { throw OutOfResourcesError(); },
         QStringLiteral("R|0|window|Out of system resources")},
        {"variant conversion is another error", [] { throw VariantConversionError(QStringLiteral("v")); },
         QStringLiteral("X|0|window|v")},
        {"any other error", [] { throw std::runtime_error("otro"); }, QStringLiteral("X|0|window|otro")},
        {"not even a std::exception", [] { throw 42; }, QStringLiteral("X|0|window|Unknown exception")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's dialog, so the size of 1 below counts this case alone.
        dialogs.clear();
        raise(c.thrower);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Reporte Desprendible Quiroval"));
        EXPECT_EQ(dialogs.shown()[0].text, c.shown);
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    }
}

TEST_F(AppExceptionTest, OutOfMemoryIsRaisedAgainForTheApplication)
{
    suite.putLibrary(QStringLiteral(STANDIN_ZOPERROR), QStringLiteral("libZOpError.so"));
    // Differs from the form's title, so the caption shows who raised the dialog.
    Application::instance().setTitle(QStringLiteral("Host"));
    // The std::function type is spelled out because two lambdas have different types and could not
    // share one list.
    for (auto thrower : {std::function<void()>([] { throw OutOfMemoryError(); }),
                         std::function<void()>([] { throw std::bad_alloc(); })}) {
        dialogs.clear();
        raise(thrower);
        // Not the error library's dialog: the application's own message.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Host"));
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    }
}

TEST_F(AppExceptionTest, MissingLibraryShowsTheLoadingMessageUntilOneIsPlaced)
{
    // A file that is no library stands for one that cannot be loaded.
    suite.writeFile(QStringLiteral("lib/libZOpError.so"), "not a library");
    // The second pass shows that the loading message returns with each error, not just the first.
    for (int i = 0; i < 2; ++i) {
        dialogs.clear();
        raise([] { throw DatabaseError(QStringLiteral("tabla")); });
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, kLoadMessage);
        EXPECT_EQ(dialogs.shown()[0].icon, MessageIcon::Error);
        EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
    }

    // The same form must now use the library, so an earlier failure to load may not be remembered.
    suite.putLibrary(QStringLiteral(STANDIN_ZOPERROR), QStringLiteral("libZOpError.so"));
    dialogs.clear();
    raise([] { throw DatabaseError(QStringLiteral("tabla")); });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("D|0|window|tabla"));
}

TEST_F(AppExceptionTest, LibraryWithoutTheEntryDropsTheError)
{
    suite.putLibrary(QStringLiteral(STANDIN_NOENTRY), QStringLiteral("libZOpError.so"));
    // With a library that loads but lacks the entry, the error vanishes without even the loading
    // message, yet the cursor is still reset.
    raise([] { throw std::runtime_error("perdido"); });
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(Application::instance().cursor(), Cursor::Default);
}

TEST_F(AppExceptionTest, AbortIsSilent)
{
    // A working library is in place, so an empty dialog list can only come from how Abort is
    // treated.
    suite.putLibrary(QStringLiteral(STANDIN_ZOPERROR), QStringLiteral("libZOpError.so"));
    raise([] { Abort(); });
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(AppExceptionTest, TheHookGoesWithTheForm)
{
    // This form installs its handlers after the fixture's form did. Once it is deleted, the error
    // must reach the application's own message under the title Host, neither calling the dead form
    // nor going back to the fixture's.
    auto *other = new TfrmFormaReporte;
    other->AsignarEventosAplicacion();
    delete other;
    Application::instance().setTitle(QStringLiteral("Host"));
    runGuarded(nullptr, [] { throw std::runtime_error("después"); });
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Host"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("después"));
}
