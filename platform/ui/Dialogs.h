#pragma once

#include <QColor>
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pramix {

enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButton { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)

// A save-file request: the dialog's title, the extension added to a bare name, the file types
// as (description, mask) pairs and the proposed name.
struct SaveFileRequest {
    QString title;
    QString defaultExtension;
    QList<std::pair<QString, QString>> filters;
    QString fileName;
};

// Every dialog the forms show goes through this seam, so that tests and the scripted host can
// answer them without a user. Message boxes answer the button pressed; colour and file dialogs
// answer nothing when cancelled.
class Dialogs {
public:
    virtual ~Dialogs();
    virtual MessageButton message(const QString &caption, const QString &text, MessageIcon icon,
                                  MessageButtons buttons, MessageButton defaultButton) = 0;
    virtual std::optional<QColor> color(const QString &caption, const QColor &initial) = 0;
    virtual std::optional<QString> saveFile(const SaveFileRequest &request) = 0;
};

// The dialogs in force for the process (the Qt ones unless replaced).
Dialogs &dialogs();
void setDialogs(Dialogs *dialogs);

// Replaces the dialogs in force for its lifetime.
class ScopedDialogs {
public:
    explicit ScopedDialogs(Dialogs &replacement);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs &) = delete;
    ScopedDialogs &operator=(const ScopedDialogs &) = delete;

private:
    Dialogs *m_previous;
};

// The usual forms. Their caption is the application's title.
void showMessage(const QString &text);
MessageButton messageDlg(const QString &text, MessageIcon icon, MessageButtons buttons);
MessageButton messageBox(const QString &text, const QString &caption, MessageIcon icon,
                         MessageButtons buttons = MessageButton::Ok);

// Real dialogs: modal Qt windows without a parent, so that disabling a form while they run
// never disables them.
class QtDialogs : public Dialogs {
public:
    MessageButton message(const QString &caption, const QString &text, MessageIcon icon, MessageButtons buttons,
                          MessageButton defaultButton) override;
    std::optional<QColor> color(const QString &caption, const QColor &initial) override;
    std::optional<QString> saveFile(const SaveFileRequest &request) override;
};

// Dialogs without windows: answers are taken from queues in order, and everything shown is
// recorded. An unanswered message gets its default button (the first of its buttons when it has
// none); an unanswered colour or file dialog is cancelled. Each dialog counts as a modal window.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Color, SaveFile };
    struct Shown {
        Kind kind = Kind::Message;
        QString caption;
        QString text;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons;
        MessageButton answer = MessageButton::None;
    };

    void queueAnswer(MessageButton answer) { m_answers.append(answer); }
    void queueColor(std::optional<QColor> color) { m_colors.append(color); }
    void queueFile(std::optional<QString> file) { m_files.append(file); }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

    // Called for each dialog after it is recorded.
    std::function<void(const Shown &)> onShown;

    MessageButton message(const QString &caption, const QString &text, MessageIcon icon, MessageButtons buttons,
                          MessageButton defaultButton) override;
    std::optional<QColor> color(const QString &caption, const QColor &initial) override;
    std::optional<QString> saveFile(const SaveFileRequest &request) override;

private:
    void record(const Shown &shown);

    QList<MessageButton> m_answers;
    QList<std::optional<QColor>> m_colors;
    QList<std::optional<QString>> m_files;
    QList<Shown> m_shown;
};

} // namespace pramix
