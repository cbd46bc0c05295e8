/*
 * Wraps the running QApplication in a single shared object that is created on first use and dies
 * with it. As an event filter on qApp it sees the events of the widgets: mouse enter and leave set
 * the current hint, while show and hide of modal windows drive the modal level and its signals.
 * Errors from the hint handler go through handleException to the installed hook or to a message
 * box. A terminate request travels as a posted event, so that it acts only once an event loop is
 * running.
 */
#include "platform/ui/Application.h"

#include "platform/core/Exception.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QThread>
#include <QUrl>
#include <QWidget>

namespace pramix {

namespace {

// Set by instance() and cleared by the destructor, so a later QApplication gets a fresh object.
Application *s_instance = nullptr;

// An id reserved at run time, so it cannot clash with Qt's own events or other registered ones.
const QEvent::Type TerminateEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

Qt::CursorShape shapeOf(Cursor cursor)
{
    switch (cursor) {
    case Cursor::HourGlass: return Qt::WaitCursor;
    case Cursor::Cross: return Qt::CrossCursor;
    case Cursor::IBeam: return Qt::IBeamCursor;
    case Cursor::PointingHand: return Qt::PointingHandCursor;
    case Cursor::Default:
    case Cursor::Arrow: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

Application &Application::instance()
{
    if (!s_instance) {
        if (!qApp)
            qFatal("pramix::Application needs a QApplication");
        // A child of qApp: it goes when qApp goes, and never outlives the widgets' runtime.
        s_instance = new Application(qApp);
    }
    return *s_instance;
}

Application::Application(QObject *parent)
    : QObject(parent)
{
    qApp->installEventFilter(this);
}

Application::~Application()
{
    // QApplication clears qApp before it deletes its children, so on that path there is no filter
    // left to remove.
    if (qApp)
        qApp->removeEventFilter(this);
    s_instance = nullptr;
}

void Application::setTitle(const QString &title)
{
    m_title = title;
}

void Application::setHint(const QString &hint)
{
    // An unchanged hint stops here, so moving between widgets with the same hint does not run the
    // handler again.
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit hintChanged(m_hint);
    // The new hint is already stored and signalled when the handler runs. An exception is caught
    // here because setHint is also called from eventFilter, and exceptions must not pass through
    // Qt's event delivery.
    if (m_onHint) {
        try {
            m_onHint(this);
        } catch (...) {
            handleException(this, std::current_exception());
        }
    }
}

void Application::setOnHint(NotifyHandler handler, QObject *owner)
{
    // Drops the link to the previous owner first; otherwise that owner's destruction would clear
    // the handler installed now.
    disconnect(m_onHintOwner);
    m_onHint = std::move(handler);
    if (owner)
        m_onHintOwner = connect(owner, &QObject::destroyed, this, [this] { m_onHint = nullptr; });
}

void Application::setOnException(ExceptionHandler handler, QObject *owner)
{
    // As in setOnHint, the old owner must not be able to clear the new hook.
    disconnect(m_onExceptionOwner);
    m_onException = std::move(handler);
    if (owner)
        m_onExceptionOwner = connect(owner, &QObject::destroyed, this, [this] { m_onException = nullptr; });
}

void Application::handleException(QObject *sender, std::exception_ptr error) noexcept
{
    // The silent error ends an operation without a word to the user.
    try {
        std::rethrow_exception(error);
    } catch (const AbortError &) {
        return;
    } catch (...) {
    }
    // The original error is still held by the exception_ptr, so it can be shown or passed on after
    // the catch blocks above.
    if (!m_onException) {
        showException(error);
        return;
    }
    try {
        m_onException(sender, error);
    } catch (...) {
        // What the hook raises again (out of memory) gets the plain message.
        showException(std::current_exception());
    }
}

void Application::showException(std::exception_ptr error) noexcept
{
    try {
        dialogs().message(m_title, exceptionMessage(error), MessageIcon::Error, MessageButton::Ok, MessageButton::Ok);
    } catch (...) {
        // When the message box itself fails, the text goes to the log, since nothing may leave a
        // noexcept method.
        qWarning("pramix: %s", qUtf8Printable(exceptionMessage(error)));
    }
}

void Application::terminate()
{
    m_terminated = true;
    QCoreApplication::postEvent(this, new QEvent(TerminateEvent));
    emit terminateRequested();
}

bool Application::event(QEvent *event)
{
    // With a loop running, exit(0) ends the thread's event loops; without one it would have no
    // effect, so the request is posted again.
    if (event->type() == TerminateEvent) {
        // Delivered by processMessages outside any loop: wait for the loop.
        if (thread()->loopLevel() > 0)
            QCoreApplication::exit(0);
        else
            QCoreApplication::postEvent(this, new QEvent(TerminateEvent));
        return true;
    }
    return QObject::event(event);
}

void Application::processMessages()
{
    QCoreApplication::processEvents();
}

void Application::setCursor(Cursor cursor)
{
    m_cursor = cursor;
    if (cursor == Cursor::Default) {
        // Empties the whole stack of override cursors, including entries pushed by other code.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    // Replaces the top entry instead of pushing another, so HourGlass followed by Cross still
    // leaves one entry.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursor)));
    else
        QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
}

void Application::modalStarted()
{
    ++m_modalLevel;
    emit modalBegin();
}

void Application::modalFinished()
{
    // The level stays at zero when a finish comes without a start, but the signal is sent all the
    // same.
    if (m_modalLevel > 0)
        --m_modalLevel;
    emit modalEnd();
}

void Application::helpContext(int context)
{
    // An installed handler takes precedence. The desktop fallback opens the file without the
    // context number, and with neither set the request does nothing.
    if (m_helpHandler)
        m_helpHandler(m_helpFile, context);
    else if (!m_helpFile.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_helpFile));
}

void Application::adopt(QObject *component)
{
    if (component && !m_components.contains(component))
        m_components.append(component);
}

QList<QObject *> Application::components() const
{
    QList<QObject *> alive;
    // The list holds guarded pointers, so components deleted elsewhere read as null and are
    // skipped.
    for (const QPointer<QObject> &c : m_components)
        if (c)
            alive.append(c.data());
    return alive;
}

void Application::freeComponents()
{
    // Newest first, as they were created on top of each other.
    const QList<QObject *> alive = components();
    // Cleared before the deletions, so a destructor that calls components() does not find objects
    // being destroyed.
    m_components.clear();
    for (auto it = alive.crbegin(); it != alive.crend(); ++it)
        delete *it;
}

QString Application::hintOf(const QObject *object) const
{
    // The nearest tooltip wins, going up from the widget to its window but not beyond, so a dialog
    // does not show its parent's hint.
    for (auto *w = qobject_cast<const QWidget *>(object); w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return w->toolTip();
        if (w->isWindow())
            break;
    }
    return {};
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        if (watched->isWidgetType())
            setHint(hintOf(watched));
        break;
    case QEvent::Leave:
        // Qt sends the parent no new Enter when the mouse moves back to it from a child, so its
        // hint is restored here.
        if (watched->isWidgetType())
            setHint(hintOf(static_cast<QWidget *>(watched)->parentWidget()));
        break;
    case QEvent::Show:
        if (watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // A window already listed is not counted again when another Show arrives before its
            // Hide.
            if (w->isWindow() && w->isModal() && !m_modalWindows.contains(w)) {
                m_modalWindows.append(w);
                connect(w, &QObject::destroyed, this, [this, w] {
                    if (m_modalWindows.removeAll(w) > 0)
                        modalFinished();
                });
                modalStarted();
            }
        }
        break;
    case QEvent::Hide:
        // Only a window counted on Show lowers the level, so hiding other widgets has no effect
        // here.
        if (watched->isWidgetType() && m_modalWindows.removeAll(watched) > 0)
            modalFinished();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

QString exceptionMessage(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined, so no error gives an empty text.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

} // namespace pramix
