/*
 * Checks the menu host from the inside and from the outside. One test calls MenuHost::leaveToken()
 * directly and reads the token back from the user settings and from a shared library; another
 * queries ConsoleDialogs; the last two run the host with command-line steps and judge it by exit
 * code, output or the settings it leaves. Tests that touch the suite folder or the settings create
 * a SuiteHomeGuard first and keep it to their end.
 */
#include "support/MenuHostRun.h"
#include "support/SuiteHomeGuard.h"

#include "platform/core/SuiteFolder.h"
#include "platform/core/UserSettingsStore.h"
#include "suite/menu/ConsoleDialogs.h"
#include "suite/menu/MenuHost.h"

#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// A key that can't be opened gives an empty string, which is how the last test recognises that no
// token was left.
QString readToken()
{
    pramix::UserSettingsStore store;
    if (!store.openKey(QStringLiteral("CoSymUndoAsq"), false))
        return {};
    return store.readString(QStringLiteral("CusVerZ"));
}

} // namespace

TEST(MenuHost, LeavesTheSameTokenInBothPlaces)
{
    pramix::test::SuiteHomeGuard suite;
    MenuHost::leaveToken(QStringLiteral("DEMOA"));

    const QString stored = readToken();
    EXPECT_FALSE(stored.isEmpty());
    // For a library that is already loaded in the process, dlopen gives the same instance and not
    // a second copy, so GetParams answers from the state the library has here.
    void *lib = dlopen(QFile::encodeName(pramix::SuiteFolder::libraryPath(QStringLiteral("ZOpParams"))).constData(),
                       RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    // dlsym knows no types, so this signature has to agree with the exported function. The result
    // is read as UTF-16 up to a terminating zero, because fromUtf16() gets no length.
    auto get = reinterpret_cast<const char16_t *(*)()>(dlsym(lib, "GetParams"));
    ASSERT_NE(get, nullptr);
    EXPECT_EQ(QString::fromUtf16(get()), stored);

    // The user is the same as before, so a token derived from the user name alone would fail the
    // check.
    MenuHost::leaveToken(QStringLiteral("DEMOA"));
    EXPECT_NE(readToken(), stored) << "each start gets a token of its own";
    // Comes after the last use of get, which points into the library.
    dlclose(lib);
}

TEST(ConsoleDialogs, AnswersAtOnceAndRemembersErrors)
{
    ConsoleDialogs dialogs;
    // The question is answered with its default button, the last argument, and doesn't count as an
    // error.
    EXPECT_EQ(dialogs.message(QStringLiteral("T"), QStringLiteral("¿Guardar?"), pramix::MessageIcon::Question,
                              pramix::MessageButton::Yes | pramix::MessageButton::No, pramix::MessageButton::No),
              pramix::MessageButton::No);
    EXPECT_FALSE(dialogs.errorShown());
    // Colour and file requests come back without a choice, as from a cancelled dialog.
    EXPECT_FALSE(dialogs.color(QStringLiteral("c"), Qt::white));
    EXPECT_FALSE(dialogs.saveFile({}));
    // The Error icon, unlike Question above, is what makes errorShown() true.
    dialogs.message(QStringLiteral("T"), QStringLiteral("falló"), pramix::MessageIcon::Error, pramix::MessageButton::Ok,
                    pramix::MessageButton::Ok);
    EXPECT_TRUE(dialogs.errorShown());
}

namespace {


} // namespace

TEST(MenuHostProcess, StepsRunAgainstTheEmbeddedWindow)
{
    pramix::test::SuiteHomeGuard suite;
    // An empty out or err means that the stream isn't checked, not that it has to be empty.
    struct Case {
        const char *name;
        QStringList args;
        // 0 when the steps ran through, 1 when a step failed, 2 when the command line wasn't
        // understood.
        int code;
        QString out; // a line expected on standard output
        QString err; // a text expected on standard error
    } cases[] = {
        {"print the window's caption", {QStringLiteral("--print"), QStringLiteral("FrmNmTalqo")}, 0,
         QStringLiteral("FrmNmTalqo=GESTION ADMON. DE REC. DE HUMANOS - Nómina - Reporte Desprendible Quiroval\n"), {}},
        {"set then print an edit",
         {QStringLiteral("--set"), QStringLiteral("EdtTitulo=Quincena 1"), QStringLiteral("--print"),
          QStringLiteral("EdtTitulo")},
         0, QStringLiteral("EdtTitulo=Quincena 1\n"), {}},
        {"a menu item's caption", {QStringLiteral("--print"), QStringLiteral("Texto1")}, 0, QStringLiteral("Texto1=Texto\n"),
         {}},
        {"a modal window nobody expects is reported and closed", {QStringLiteral("--click"), QStringLiteral("ImgPramix")},
         0, {}, QStringLiteral("dialog: Acerca de PramiX: closed")},
        {"an unknown component is an error and stops the steps",
         {QStringLiteral("--print"), QStringLiteral("Nada"), QStringLiteral("--print"), QStringLiteral("Texto1")}, 1, {},
         QStringLiteral("error: pramix-menu: no component named Nada")},
        {"a combo box takes an item index",
         {QStringLiteral("--set"), QStringLiteral("cmbEmpresa=x")}, 1, {}, QStringLiteral("cmbEmpresa: 'x' is not a number")},
        {"a --pdf whose preview never opens is an error", {QStringLiteral("--pdf"), QStringLiteral("/tmp/nunca.pdf")}, 1,
         {}, QStringLiteral("error: pramix-menu: no preview opened for --pdf /tmp/nunca.pdf")},
        {"a bad command line", {QStringLiteral("--bogus")}, 2, {}, QStringLiteral("unknown argument '--bogus'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const pramix::test::MenuHostRun r = pramix::test::MenuHostRun::run(c.args, suite);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (!c.out.isEmpty()) {
            EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        }
        if (!c.err.isEmpty()) {
            EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
        }
        // This bites in the case of the unknown component, which has a print of Texto1 queued
        // behind the failing step. The other cases with code 1 don't ask for Texto1.
        if (c.code == 1) {
            EXPECT_FALSE(r.out.contains(QStringLiteral("Texto1="))) << "no step runs after a failed one";
        }
    }
}

TEST(MenuHostProcess, NoTokenLeavesNone)
{
    pramix::test::SuiteHomeGuard suite;
    // An ordinary print step is given as well, so the host has work to do and --no-token is the
    // only unusual part of the run.
    pramix::test::MenuHostRun::run({QStringLiteral("--no-token"), QStringLiteral("--print"), QStringLiteral("Texto1")}, suite);
    EXPECT_TRUE(readToken().isEmpty());
}
