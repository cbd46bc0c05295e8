// Loads the module the way the host does: dlopen, the exports by name, the window found by its
// handle.
#include "support/SuiteHomeGuard.h"

#include "appserver/StandInServer.h"
#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"
#include "platform/core/Bstr.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"

#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QSqlDatabase>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>

namespace {

using pramix::BSTR;

// The path is fixed when the tests are built, so both tests look at the library of their own build
// tree.
const char *const kModule = PRAMIX_BINARY_DIR "/lib/libCNmTalqo.so";

// Owns the library handle: it is opened with the object and closed with it. RTLD_NOW resolves
// every function at load, so an undefined one makes dlopen fail here and not at some later call.
// RTLD_LOCAL keeps the exports out of the global lookup, so they are reached only through get.
struct Module {
    void *lib = dlopen(kModule, RTLD_NOW | RTLD_LOCAL);
    ~Module()
    {
        if (lib)
            dlclose(lib);
    }
    // The cast is unchecked: F has to match the export's real signature. An unknown name gives
    // null, so callers test the pointer before using it.
    template <typename F>
    F get(const char *name) const
    {
        return reinterpret_cast<F>(dlsym(lib, name));
    }
};

// The caller of such an export owns the string it returns. The text is copied into the QString
// first, because b is gone after SysFreeString.
QString identity(BSTR (*fn)())
{
    BSTR b = fn();
    const QString s = pramix::fromBSTR(b);
    pramix::SysFreeString(b);
    return s;
}

} // namespace

// Compares the whole list, so an export too many fails the test just as a missing one does.
TEST(Module, ExportsOnlyTheTwelveEntryPoints)
{
    QProcess nm;
    // -D reads the dynamic symbol table, the one dlsym searches, and --defined-only leaves out
    // what the library merely imports.
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"), QString::fromLatin1(kModule)});
    ASSERT_TRUE(nm.waitForFinished(30000));
    QStringList names;
    // The name is the last field of a line: "0000000000001a40 T ZOpLoadDll" gives "ZOpLoadDll".
    for (const QString &line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.section(QLatin1Char(' '), -1);
    names.sort();
    QStringList expected{
        QStringLiteral("CambiarAltura"),     QStringLiteral("CambiarTamano"),     QStringLiteral("CambiarTamanoW"),
        QStringLiteral("ZOpLoadDll"),        QStringLiteral("ZOpLoadDllW"),       QStringLiteral("ZOpUnLoadDll"),
        QStringLiteral("getServerGuidNet"),  QStringLiteral("getServerGuidNetW"), QStringLiteral("getServerNameNet"),
        QStringLiteral("getServerNameNetW"), QStringLiteral("getServerPublicT"),  QStringLiteral("getServerPublicTW")};
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST(Module, LoadsStartsCapsAndUnloadsLikeTheHost)
{
    // Declared before the module, so it is destroyed after the library has been closed.
    pramix::test::SuiteHomeGuard suite;
    // A small payroll database for the stand-in server, with the session the menu hands over.
    const QString file = suite.home() + QStringLiteral("/fixture.sqlite");
    {
        // The inner block ends the life of db before removeDatabase, which must not run while a
        // QSqlDatabase still refers to the connection.
        const auto url = pramix::db::DatabaseUrl::parse(QStringLiteral("sqlite:") + file);
        QSqlDatabase db = url.open(QStringLiteral("module-fixture"));
        pramix::db::Schema::create(db);
        pramix::db::DemoGenerator::generate(db, {12, 1});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("module-fixture"));
    // Set ahead of the server's reset and the load, so whatever reads the variable from there on
    // finds the fixture.
    pramix::test::EnvironmentGuard database("PRAMIX_DB", QStringLiteral("sqlite:") + file);
    pramix::appserver::StandInServer::resetShared();
    pramix::appserver::StandInServer::shared()->recordMenuSession(QStringLiteral("DEMOA"));
    Module m;
    // Stops the test here, since lookups through a null handle would say nothing about this
    // library.
    ASSERT_NE(m.lib, nullptr) << dlerror();

    auto load = m.get<WId (*)(int32_t, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR)>("ZOpLoadDll");
    auto unload = m.get<void (*)()>("ZOpUnLoadDll");
    auto altura = m.get<void (*)(int32_t)>("CambiarAltura");
    auto tamano = m.get<void (*)(int32_t, int32_t)>("CambiarTamano");
    // The arguments are QString references, so the test and the module have to use the same Qt.
    auto tamanoW = m.get<void (*)(const QString &, const QString &)>("CambiarTamanoW");
    auto guidNet = m.get<BSTR (*)()>("getServerGuidNet");
    auto nameNet = m.get<BSTR (*)()>("getServerNameNet");
    auto token = m.get<BSTR (*)()>("getServerPublicT");
    auto guidNetW = m.get<void (*)(const char16_t **)>("getServerGuidNetW");
    auto nameNetW = m.get<void (*)(const char16_t **)>("getServerNameNetW");
    auto tokenW = m.get<void (*)(const char16_t **)>("getServerPublicTW");
    ASSERT_TRUE(load && unload && altura && tamano && tamanoW && guidNet && nameNet && token && guidNetW && nameNetW
                && tokenW);

    // The identities answer before any start, in both forms.
    const char16_t *w = nullptr;
    // The W form hands back a pointer through its argument and nothing is freed here, unlike the
    // BSTR form.
    nameNetW(&w);
    EXPECT_EQ(QString::fromUtf16(w), QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    EXPECT_EQ(identity(nameNet), QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    guidNetW(&w);
    EXPECT_EQ(identity(guidNet), QString::fromUtf16(w));
    EXPECT_EQ(QString::fromUtf16(w).size(), 38);
    tokenW(&w);
    EXPECT_EQ(identity(token), QString::fromUtf16(w));
    EXPECT_EQ(QString::fromUtf16(w).size(), 16);

    // Caps before a start do nothing (and do not crash).
    altura(600);
    tamano(600, 800);

    // The eight strings follow the leading integer in the order of the function's parameters.
    QList<BSTR> args;
    for (const QString &s : {QStringLiteral("TCP"), QString(), QStringLiteral("localhost"), QStringLiteral("DEMOA"),
                             QString(), QStringLiteral("1A0000S"), QString(), QStringLiteral("5.2;30/07/2020 10:00")})
        args << pramix::SysAllocString(s);
    // The strings remain the test's property and are freed right after the call, while the form
    // lives on.
    const WId handle = load(0, args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]);
    for (BSTR b : args)
        pramix::SysFreeString(b);

    // QWidget::find knows only the widgets of this process's Qt, so a hit also shows that module
    // and test share it.
    QWidget *form = QWidget::find(handle);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("FrmNmTalqo"));
    for (const char *name : {"MnPrincipal", "PnlStatus", "PnlHint", "pnlEmpresa", "pnlUsuario", "pnlPrograma",
                             "pnlMotor", "cmbEmpresa", "DBGFrm", "BitBtnPrelimin", "BitBtnImprimir", "ImgPramix",
                             "NotasPramix", "Vacio01", "InfoBde", "ZLngDefiPramix"})
        EXPECT_NE(form->findChild<QObject *>(QLatin1String(name)), nullptr) << name;

    // The form becomes a child of another window, as in the host, before its size is capped.
    QWidget frame;
    frame.resize(1000, 700);
    form->setParent(&frame);
    frame.show();
    altura(600);
    // The cap is 18 below the height given: 600 - 18 = 582.
    EXPECT_EQ(form->maximumHeight(), 582);
    // Height comes first, then width: 800 - 2 = 798 wide and 600 - 18 = 582 high.
    tamano(600, 800);
    EXPECT_EQ(form->maximumSize(), QSize(798, 582));
    EXPECT_EQ(form->size(), QSize(798, 582));
    tamanoW(QStringLiteral("700"), QStringLiteral("900"));
    EXPECT_EQ(form->maximumSize(), QSize(898, 682));
    // The height is valid and only the width is not. Had the height been applied before the width
    // was converted, the maximum would now be 582 high and not 682.
    EXPECT_THROW(tamanoW(QStringLiteral("600"), QStringLiteral("8x0")), pramix::ConversionError);
    EXPECT_EQ(form->maximumSize(), QSize(898, 682)) << "a failed conversion changes nothing";

    // A QPointer turns null when its object is destroyed, so this proves that unload deletes the
    // form even though frame has become its parent.
    QPointer<QWidget> watch = form;
    unload();
    EXPECT_TRUE(watch.isNull());
    unload(); // a second unload does nothing
    altura(600); // nor do caps after the end
}
