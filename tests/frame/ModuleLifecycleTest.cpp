/*
 * Starts and ends the module without a server and checks what is left in its globals. The host's
 * strings go through IniciarModulo into those globals, with the conditions split by
 * SepararCondiciones, and the objects are then created in a fixed order and freed in reverse by
 * TerminarModulo. Because this state belongs to the process, the fixture ends the module and
 * clears the condition list after each test. An event filter and the destroyed signals record the
 * order, which the final pointers alone could not show.
 */
#include "frame/ModuleLifecycle.h"
#include "frame/ModuleState.h"
#include "frame/TCaptura.h"
#include "frame/TfrmFormaReporte.h"
#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// list is what gLsCondiciones must hold after the call, and rest is what must be left in the
// string that was passed in.
struct SplitCase {
    const char *name;
    QString text;
    QStringList list;
    QString rest;
};

} // namespace

// The function has two results: words and quoted phrases go to the global list, and the first
// entry that begins with AND, in either case, is taken out of it and replaces the text. From A "B
// C" and D come the entries A, B C and D, with "and" left as the text. Without such an entry the
// text ends up empty.
TEST(SepararCondiciones, SplitsWordsAndPhrasesAndKeepsTheFirstAnd)
{
    const SplitCase cases[] = {
        {"phrase in quotes, lower-case and", QStringLiteral("A \"B C\" and D"),
         {QStringLiteral("A"), QStringLiteral("B C"), QStringLiteral("D")}, QStringLiteral("and")},
        {"the first AND entry in list order wins", QStringLiteral("X \"AND Y=1\" \"AND Z=2\""), {QStringLiteral("X")},
         QStringLiteral("AND Y=1")},
        {"AND tested on the beginning of the entry", QStringLiteral("ANDES X"), {QStringLiteral("X")},
         QStringLiteral("ANDES")},
        {"two blanks", QStringLiteral("A  B"), {QStringLiteral("A"), QStringLiteral("B")}, QString()},
        {"quoted phrase trimmed", QStringLiteral("\"  P Q  \""), {QStringLiteral("P Q")}, QString()},
        {"unclosed quote: empty entry, then the words", QStringLiteral("\"abc def"),
         {QString(), QStringLiteral("abc"), QStringLiteral("def")}, QString()},
        {"leading blank: empty first entry", QStringLiteral(" A"), {QString(), QStringLiteral("A")}, QString()},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the call overwrites its argument.
        QString s = c.text;
        SepararCondiciones(s);
        // The list is not cleared between the cases, so this also proves that each call replaces
        // the old entries instead of adding to them.
        EXPECT_EQ(gLsCondiciones, c.list);
        EXPECT_EQ(s, c.rest);
    }
}

namespace {

// Each test starts the module and ends it, whatever happens in between. No server answers here:
// the window's login stops at the connection, and its message goes to the scripted dialogs.
class ModuleTest : public ::testing::Test {
protected:
    pramix::ScriptedDialogs dialogs;
    // Declared after dialogs, which it refers to, so that it is destroyed first.
    pramix::ScopedDialogs scope{dialogs};

    void TearDown() override
    {
        // Also runs when an ASSERT left the test early. After a test that already ended the module
        // it does nothing.
        TerminarModulo();
        // A start with blank conditions does not touch this list, so entries left here would show
        // up in a later test.
        gLsCondiciones.clear();
    }
};

// What existed when the parameter window was first shown, and the order things went at the end.
class Watcher : public QObject {
public:
    QStringList log;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Installed on the application, the filter sees the events of all objects, so the window
        // is picked out by name. The pointers are read at the moment of the event; each prints as
        // 1 or 0.
        if (o->objectName() == QLatin1String("FrmNmTalqo") && e->type() == QEvent::Show)
            log << QStringLiteral("show: lib=%1 frm=%2 dtm=%3 captura=%4 gForma=%5")
                       .arg(DtmGnLibre != nullptr)
                       .arg(FrmNmTalqo != nullptr)
                       .arg(DtmNmRddnp != nullptr)
                       .arg(Captura != nullptr)
                       .arg(gFormaReporte != nullptr);
        if (o->objectName() == QLatin1String("FrmNmTalqo") && e->type() == QEvent::Close)
            log << QStringLiteral("close");
        // Lets the event go on to its receiver. Returning true would swallow the show and close
        // events being watched.
        return false;
    }
};

} // namespace

TEST_F(ModuleTest, StartStoresTheHostStringsAndCreatesTheObjectsInOrder)
{
    Watcher watcher;
    // Must be in place before the start, since the window is shown inside IniciarModulo.
    qApp->installEventFilter(&watcher);
    const HostStrings host{QStringLiteral("DCOM"),     QStringLiteral("h3"),   QStringLiteral("SRVAPP"),
                           QStringLiteral("admin"),    QStringLiteral("h6"),   QStringLiteral("12A0000S"),
                           QStringLiteral("  X and Y"), QStringLiteral("5.2;30/07/2020 10:00")};
    const WId handle = IniciarModulo(host);
    qApp->removeEventFilter(&watcher);

    EXPECT_EQ(gStProtocolo, QStringLiteral("DCOM"));
    EXPECT_EQ(gStDatoHost3, QStringLiteral("h3"));
    EXPECT_EQ(gStComputador, QStringLiteral("SRVAPP"));
    EXPECT_EQ(gStUsuarioHost, QStringLiteral("admin"));
    EXPECT_EQ(gStDatoHost6, QStringLiteral("h6"));
    EXPECT_EQ(gStPermisos, QStringLiteral("12A0000S"));
    // A leading blank makes an empty first entry; the AND entry moves into the text.
    EXPECT_EQ(gLsCondiciones, (QStringList{QString(), QStringLiteral("X"), QStringLiteral("Y")}));
    EXPECT_EQ(gStCondiciones, QStringLiteral("and"));
    EXPECT_EQ(gStVersionCliente, QStringLiteral("5.2"));
    // Still as the host wrote it: the login stops at the connection, before the step that rewrites
    // the date in the server's format.
    EXPECT_EQ(gStFechaCliente, QStringLiteral("30/07/2020 10:00"));

    EXPECT_EQ(gStServerName, QStringLiteral("ZNmTalqo.ZNmTalqoDmr"));
    EXPECT_EQ(gStServerNameNet, QStringLiteral("ZNmTalqoBD.ZNmTalqo"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(gStServerGUID)
                    .hasMatch());
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38, the same form as the pattern above.
    EXPECT_EQ(gStServerGUIDNet.size(), 38);
    EXPECT_NE(gStServerGUIDNet, gStServerGUID);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-fA-F]{16}$")).match(gStPublicToken).hasMatch());

    ASSERT_NE(FrmNmTalqo, nullptr);
    EXPECT_EQ(handle, FrmNmTalqo->winId());
    EXPECT_EQ(QWidget::find(handle), FrmNmTalqo);
    EXPECT_EQ(gFormaReporte, FrmNmTalqo);
    EXPECT_TRUE(FrmNmTalqo->isVisible());
    // Captura does not exist yet while the window logs in.
    EXPECT_EQ(watcher.log, QStringList{QStringLiteral("show: lib=1 frm=1 dtm=1 captura=0 gForma=0")});

    QStringList names;
    for (QObject *o : pramix::Application::instance().components())
        names << o->objectName();
    // Only the last four are compared, so components that the application already had do not
    // matter. Their order is the order of creation.
    EXPECT_EQ(names.mid(names.size() - 4),
              (QStringList{QStringLiteral("DtmGnLibre"), QStringLiteral("DtmNmRddnp"), QStringLiteral("FrmNmTalqo"), QStringLiteral("Captura")}));
}

TEST_F(ModuleTest, VersionAndDateSplit)
{
    struct Case {
        const char *name;
        QString text, version, date;
    } cases[] = {
        {"both parts", QStringLiteral("5.2;30/07/2020 10:00"), QStringLiteral("5.2"), QStringLiteral("30/07/2020 10:00")},
        {"version only", QStringLiteral("5.2"), QStringLiteral("5.2"), QString()},
        {"empty", QString(), QString(), QString()},
        {"a further part is dropped", QStringLiteral("5.2;hoy;extra"), QStringLiteral("5.2"), QStringLiteral("hoy")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HostStrings host;
        host.versionFecha = c.text;
        IniciarModulo(host);
        EXPECT_EQ(gStVersionCliente, c.version);
        EXPECT_EQ(gStFechaCliente, c.date);
        // Each case needs a fresh start, so the module is ended inside the loop and not only in
        // TearDown.
        TerminarModulo();
    }
}

TEST_F(ModuleTest, BlankConditionsLeaveTheListAsItWas)
{
    gLsCondiciones = QStringList{QStringLiteral("antes")};
    HostStrings host;
    // A tab counts as blank too. Such a text is not split at all: the list keeps its old entry and
    // the text is stored unchanged.
    host.condiciones = QStringLiteral(" \t ");
    IniciarModulo(host);
    EXPECT_EQ(gLsCondiciones, QStringList{QStringLiteral("antes")});
    EXPECT_EQ(gStCondiciones, QStringLiteral(" \t "));
}

TEST_F(ModuleTest, EndFreesInOrderAndASecondEndDoesNothing)
{
    IniciarModulo(HostStrings{});
    QStringList log;
    Watcher watcher;
    qApp->installEventFilter(&watcher);
    // These lambdas hold references to locals of this test, so the objects must be destroyed
    // before it returns; the TerminarModulo call below sees to that.
    QObject::connect(Captura, &QObject::destroyed, [&] { log << QStringLiteral("Captura"); });
    QObject::connect(FrmNmTalqo, &QObject::destroyed, [&] {
        // The close event comes before the window's destruction, so copying the filter's log here
        // puts "close" in its proper place in the sequence.
        log << watcher.log;
        log << QStringLiteral("FrmNmTalqo");
    });
    QObject::connect(DtmNmRddnp, &QObject::destroyed, [&] { log << QStringLiteral("DtmNmRddnp"); });
    QObject::connect(DtmGnLibre, &QObject::destroyed, [&] { log << QStringLiteral("DtmGnLibre"); });

    TerminarModulo();
    qApp->removeEventFilter(&watcher);
    // The reverse of the creation order. The window is closed before it is freed, and the two data
    // modules outlive it.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Captura"), QStringLiteral("close"), QStringLiteral("FrmNmTalqo"),
                                QStringLiteral("DtmNmRddnp"), QStringLiteral("DtmGnLibre")}));
    // The globals must be reset as well as freed, or the calls below would free the same objects
    // again.
    EXPECT_EQ(Captura, nullptr);
    EXPECT_EQ(FrmNmTalqo, nullptr);
    EXPECT_EQ(gFormaReporte, nullptr);
    EXPECT_EQ(DtmNmRddnp, nullptr);
    EXPECT_EQ(DtmGnLibre, nullptr);

    TerminarModulo();
    TerminarModulo();
    // Still the five entries from the first end: the repeated calls destroyed nothing.
    EXPECT_EQ(log.size(), 5);
}
