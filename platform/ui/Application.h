#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

namespace pramix {

// Shapes of the screen's cursor, as the forms ask for them.
enum class Cursor { Default, HourGlass, Arrow, Cross, IBeam, PointingHand };

// The application object that the host and the module share: one per process, wrapping qApp.
// It holds the title, the current company (Tag), the current hint, the exception hook that every
// guarded handler reports to, the modal begin/end notifications, the terminate request, the screen
// cursor, and the components created on its behalf.
// Needs a QApplication; created on first use, destroyed with qApp.
class Application : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(QObject *sender, std::exception_ptr error)>;
    using NotifyHandler = std::function<void(QObject *sender)>;
    using HelpHandler = std::function<void(const QString &helpFile, int context)>;

    static Application &instance();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The current company number.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The hint of the control under the mouse; OnHint runs when it changes.
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);
    NotifyHandler onHint() const { return m_onHint; }
    // A handler given with an owner is dropped when the owner goes, so that it never outlives
    // the form whose member it calls.
    void setOnHint(NotifyHandler handler, QObject *owner = nullptr);

    // Every exception that leaves a guarded handler ends here: the hook when one is installed,
    // else a plain error message. Never throws.
    ExceptionHandler onException() const { return m_onException; }
    void setOnException(ExceptionHandler handler, QObject *owner = nullptr);
    void handleException(QObject *sender, std::exception_ptr error) noexcept;
    void showException(std::exception_ptr error) noexcept;

    // Asks the main event loop to end; takes effect when control returns to the loop, so the
    // code after the request still runs.
    void terminate();
    bool terminated() const { return m_terminated; }

    void processMessages();

    Cursor cursor() const { return m_cursor; }
    void setCursor(Cursor cursor);

    // Modal windows: detected when shown, or announced by dialogs that show no window.
    void modalStarted();
    void modalFinished();
    int modalLevel() const { return m_modalLevel; }

    // Help: the file that help requests open, and the viewer (the desktop's by default).
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString &file) { m_helpFile = file; }
    void helpContext(int context);
    void setHelpHandler(HelpHandler handler) { m_helpHandler = std::move(handler); }

    // Components created on behalf of the application (forms, data modules). Freed by whoever
    // created them, or all at once by freeComponents before their code goes away.
    void adopt(QObject *component);
    QList<QObject *> components() const;
    void freeComponents();

signals:
    // Each terminate request, as it is made.
    void terminateRequested();
    void modalBegin();
    void modalEnd();
    void hintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    explicit Application(QObject *parent);
    ~Application() override;
    QString hintOf(const QObject *widget) const;

    QString m_title;
    int m_tag = 0;
    QString m_hint;
    NotifyHandler m_onHint;
    QMetaObject::Connection m_onHintOwner;
    ExceptionHandler m_onException;
    QMetaObject::Connection m_onExceptionOwner;
    bool m_terminated = false;
    Cursor m_cursor = Cursor::Default;
    int m_modalLevel = 0;
    QList<QPointer<QObject>> m_modalWindows;
    QString m_helpFile;
    HelpHandler m_helpHandler;
    QList<QPointer<QObject>> m_components;
};

// The text of an exception as the messages show it.
QString exceptionMessage(std::exception_ptr error);

} // namespace pramix
