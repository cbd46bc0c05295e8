/*
 * Checks how the application object and its event guard behave around errors, the main loop, modal
 * windows, hints and owned objects. Application::instance() is shared by the tests of the process,
 * so hooks and titles are put back or cleared, through AppState or by hand. Tests that need a
 * running loop queue their steps as timers first and then enter runMainLoop(), whose result tells
 * a clean quit from a hang.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EventGuard.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using pramix::Application;

namespace {

// Restores the hook and the title that a test changes.
class AppState {
public:
    AppState()
        : m_hook(Application::instance().onException())
        , m_title(Application::instance().title())
    {
    }
    ~AppState()
    {
        Application::instance().setOnException(m_hook);
        Application::instance().setTitle(m_title);
    }

private:
    Application::ExceptionHandler m_hook;
    QString m_title;
};

// Runs the main loop until something quits it; a watchdog ends a loop that would hang.
int runMainLoop()
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // No test expects 99, so the callers' check for 0 fails on a hang after five seconds instead
    // of blocking the run.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    return QCoreApplication::exec();
}

} // namespace

TEST(EventGuard, ThrowingHandlerReachesTheHookAndTheLoopGoesOn)
{
    AppState state;
    QObject *hookSender = nullptr;
    QString hookMessage;
    Application::instance().setOnException([&](QObject *sender, std::exception_ptr e) {
        hookSender = sender;
        hookMessage = pramix::exceptionMessage(e);
    });

    QPushButton button;
    int clicks = 0;
    pramix::bindEvent(&button, &QPushButton::clicked, &button, [&] {
        ++clicks;
        throw std::runtime_error("boom");
    });

    // The click happens inside the running loop; the loop must survive it and reach the quit.
    QTimer::singleShot(0, &button, [&] { button.click(); });
    // The second click proves that the first exception neither ended the loop nor unbound the
    // handler; the quit at 20 ms comes after both.
    QTimer::singleShot(10, &button, [&] { button.click(); });
    QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(runMainLoop(), 0);

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(hookSender, &button);
    EXPECT_EQ(hookMessage, QStringLiteral("boom"));
}

TEST(EventGuard, HandlerGetsTheSignalArguments)
{
    QPushButton button;
    button.setCheckable(true);
    bool seen = false;
    pramix::bindEvent(&button, &QPushButton::toggled, &button, [&](bool on) { seen = on; });
    button.setChecked(true);
    EXPECT_TRUE(seen);
}

TEST(EventGuard, WithoutHookTheErrorIsShownWithTheTitle)
{
    AppState state;
    // Without a hook the guard falls back on a dialog, which ScriptedDialogs records instead of
    // opening a window.
    Application::instance().setOnException(nullptr);
    Application::instance().setTitle(QStringLiteral("Título"));
    pramix::ScriptedDialogs dlg;
    pramix::ScopedDialogs scope(dlg);

    pramix::runGuarded(nullptr, [] { throw std::runtime_error("Falló la conversión"); });

    ASSERT_EQ(dlg.shown().size(), 1);
    EXPECT_EQ(dlg.shown()[0].caption, QStringLiteral("Título"));
    EXPECT_EQ(dlg.shown()[0].text, QStringLiteral("Falló la conversión"));
    EXPECT_EQ(dlg.shown()[0].icon, pramix::MessageIcon::Error);
}

TEST(EventGuard, WhatTheHookRaisesAgainIsShownNotPropagated)
{
    AppState state;
    // A hook may rethrow what it does not handle. The guard must catch that too, since Qt does not
    // support exceptions passing through its event loop.
    Application::instance().setOnException([](QObject *, std::exception_ptr e) { std::rethrow_exception(e); });
    pramix::ScriptedDialogs dlg;
    pramix::ScopedDialogs scope(dlg);

    pramix::runGuarded(nullptr, [] { throw std::bad_alloc(); });

    ASSERT_EQ(dlg.shown().size(), 1);
    EXPECT_EQ(dlg.shown()[0].icon, pramix::MessageIcon::Error);
}

TEST(Application, TerminateTakesEffectWhenTheLoopRuns)
{
    Application &app = Application::instance();
    bool after = false;
    // Asked outside any loop (as a login does before the host's loop starts), with pending
    // events processed meanwhile: the request must not be lost.
    app.terminate();
    after = true;
    // A request posted as a mere event could be used up here, before the loop exists; it must
    // survive both calls.
    app.processMessages();
    app.processMessages();
    EXPECT_TRUE(app.terminated());
    EXPECT_TRUE(after);
    EXPECT_EQ(runMainLoop(), 0);
}

TEST(Application, TerminateFromAHandlerEndsTheLoopAfterTheHandler)
{
    Application &app = Application::instance();
    int stepsAfter = 0;
    QTimer::singleShot(0, [&] {
        // terminate() returns to its caller, so the rest of the handler still runs and stepsAfter
        // reaches 1 before the loop ends.
        app.terminate();
        ++stepsAfter;
    });
    EXPECT_EQ(runMainLoop(), 0);
    EXPECT_EQ(stepsAfter, 1);
}

TEST(Application, ModalWindowsRaiseBeginAndEnd)
{
    Application &app = Application::instance();
    QStringList events;
    // The application outlives the test; when ctx is destroyed its connections go too, before
    // events, which the lambdas refer to.
    QObject ctx;
    QObject::connect(&app, &Application::modalBegin, &ctx, [&] { events << QStringLiteral("begin"); });
    QObject::connect(&app, &Application::modalEnd, &ctx, [&] { events << QStringLiteral("end"); });

    QDialog dialog;
    // Queued before exec(), the timer fires inside the dialog's own loop, so its entry must fall
    // between begin and end.
    QTimer::singleShot(0, &dialog, [&] {
        events << QStringLiteral("shown");
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(events, (QStringList{QStringLiteral("begin"), QStringLiteral("shown"), QStringLiteral("end")}));

    // A non-modal window is no modal window.
    events.clear();
    QDialog plain;
    plain.show();
    plain.hide();
    EXPECT_TRUE(events.isEmpty());

    // Scripted dialogs count as modal windows too.
    pramix::ScriptedDialogs dlg;
    pramix::ScopedDialogs scope(dlg);
    pramix::showMessage(QStringLiteral("x"));
    EXPECT_EQ(events, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    EXPECT_EQ(app.modalLevel(), 0);
}

TEST(Application, HintFollowsTheControlUnderTheMouse)
{
    Application &app = Application::instance();
    int calls = 0;
    app.setOnHint([&](QObject *) { ++calls; });

    QWidget parent;
    parent.setToolTip(QStringLiteral("Panel"));
    auto *withHint = new QPushButton(&parent);
    withHint->setToolTip(QStringLiteral("Selección y ordenamientos"));
    auto *without = new QPushButton(&parent);

    struct Case {
        const char *name;
        QWidget *target;
        QEvent::Type type;
        QString hint;
    } cases[] = {
        {"enter a control with a hint", withHint, QEvent::Enter, QStringLiteral("Selección y ordenamientos")},
        {"leave it for its parent", withHint, QEvent::Leave, QStringLiteral("Panel")},
        {"a control without hint takes its parent's", without, QEvent::Enter, QStringLiteral("Panel")},
        {"leaving the window clears it", &parent, QEvent::Leave, QString()},
    };
    // The cases build on one another, and the hook may run only when the hint changes. From a
    // different starting hint the calls count 1, 2, 2, 3: the third case gives Panel again and
    // adds none.
    int expectedCalls = 0;
    QString last = app.hint();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QEvent e(c.type);
        QApplication::sendEvent(c.target, &e);
        EXPECT_EQ(app.hint(), c.hint);
        if (c.hint != last)
            ++expectedCalls;
        last = c.hint;
        EXPECT_EQ(calls, expectedCalls);
    }
    // The hook refers to calls, a local, so it must not stay set.
    app.setOnHint(nullptr);
}

TEST(Application, ScreenCursor)
{
    Application &app = Application::instance();
    app.setCursor(pramix::Cursor::HourGlass);
    // Qt keeps override cursors on a stack. Setting the same cursor twice must push one entry, or
    // the single return to Default would leave the hourglass showing.
    app.setCursor(pramix::Cursor::HourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.setCursor(pramix::Cursor::Default);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(app.cursor(), pramix::Cursor::Default);
}

TEST(Application, FreeComponentsFreesWhatIsLeft)
{
    Application &app = Application::instance();
    // QPointer turns null when its object is deleted, which lets the test see the deletion without
    // touching freed memory.
    QPointer<QObject> a = new QObject;
    QPointer<QObject> b = new QObject;
    app.adopt(a);
    app.adopt(b);
    delete b; // freed by its creator: forgotten
    EXPECT_EQ(app.components(), QList<QObject *>{a.data()});
    app.freeComponents();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(app.components().isEmpty());
}

TEST(Application, HooksGoWithTheirOwner)
{
    AppState state;
    Application &app = Application::instance();
    auto *owner = new QObject;
    // The second argument ties a hook to an object; deleting that object must drop the hook, since
    // what it captured may have died with it.
    app.setOnException([](QObject *, std::exception_ptr) {}, owner);
    app.setOnHint([](QObject *) {}, owner);
    delete owner;
    EXPECT_FALSE(app.onException());
    EXPECT_FALSE(app.onHint());

    // A hook replaced before its first owner goes stays.
    auto *first = new QObject;
    app.setOnException([](QObject *, std::exception_ptr) {}, first);
    app.setOnException([](QObject *, std::exception_ptr) {});
    // The current hook has no owner, so the end of the earlier owner must leave it alone.
    delete first;
    EXPECT_TRUE(app.onException());
}
