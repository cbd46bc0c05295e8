/*
 * Sends dialog requests to one replaceable object. The free functions add the caption and default
 * button and go through dialogs(), which yields the installed replacement or, without one, a Qt
 * implementation built on first use. The Qt version runs modal windows and translates buttons in
 * both directions; the scripted one records each request and answers from queues. The replacement
 * is a process-wide pointer that is not owned, so its installer must keep it alive while it is in
 * force.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace pramix {

namespace {

Dialogs *s_dialogs = nullptr;

Dialogs &qtDialogs()
{
    static QtDialogs instance;
    return instance;
}

// The order decides the default button as well as the order in which buttons are added: for Cancel
// and Yes together, firstOf() gives Yes.
const MessageButton kButtonOrder[] = {MessageButton::Ok,    MessageButton::Yes,   MessageButton::No,
                                      MessageButton::Cancel, MessageButton::Abort, MessageButton::Retry,
                                      MessageButton::Ignore};

QMessageBox::StandardButton toQt(MessageButton b)
{
    switch (b) {
    case MessageButton::Ok: return QMessageBox::Ok;
    case MessageButton::Cancel: return QMessageBox::Cancel;
    case MessageButton::Yes: return QMessageBox::Yes;
    case MessageButton::No: return QMessageBox::No;
    case MessageButton::Abort: return QMessageBox::Abort;
    case MessageButton::Retry: return QMessageBox::Retry;
    case MessageButton::Ignore: return QMessageBox::Ignore;
    case MessageButton::None: break;
    }
    return QMessageBox::NoButton;
}

// Looks for the button whose forward translation matches, so toQt() remains the single mapping to
// maintain. A value that matches nothing counts as Cancel.
MessageButton fromQt(int b)
{
    for (MessageButton m : kButtonOrder)
        if (toQt(m) == b)
            return m;
    return MessageButton::Cancel;
}

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// An empty set gives Ok, the same button that QtDialogs::message() adds when none was asked for.
MessageButton firstOf(MessageButtons buttons)
{
    for (MessageButton m : kButtonOrder)
        if (buttons.testFlag(m))
            return m;
    return MessageButton::Ok;
}

} // namespace

Dialogs::~Dialogs() = default;

Dialogs &dialogs()
{
    return s_dialogs ? *s_dialogs : qtDialogs();
}

void setDialogs(Dialogs *dialogs)
{
    // Null brings the Qt dialogs back.
    s_dialogs = dialogs;
}

// Saves the raw pointer, null included, rather than the result of dialogs(). Nested scopes must
// end in reverse order of creation, as local variables do, or an outer replacement would be
// restored wrongly.
ScopedDialogs::ScopedDialogs(Dialogs &replacement)
    : m_previous(s_dialogs)
{
    s_dialogs = &replacement;
}

ScopedDialogs::~ScopedDialogs()
{
    s_dialogs = m_previous;
}

void showMessage(const QString &text)
{
    dialogs().message(Application::instance().title(), text, MessageIcon::None, MessageButton::Ok, MessageButton::Ok);
}

MessageButton messageDlg(const QString &text, MessageIcon icon, MessageButtons buttons)
{
    return dialogs().message(Application::instance().title(), text, icon, buttons, firstOf(buttons));
}

MessageButton messageBox(const QString &text, const QString &caption, MessageIcon icon, MessageButtons buttons)
{
    return dialogs().message(caption, text, icon, buttons, firstOf(buttons));
}

MessageButton QtDialogs::message(const QString &caption, const QString &text, MessageIcon icon, MessageButtons buttons,
                                 MessageButton defaultButton)
{
    // Texts break lines with a carriage return as well.
    QString shown = text;
    // The pair is replaced first. The other way round, "a\r\nb" would become "a\n\nb" and show an
    // empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(toQt(icon), caption, shown);
    if (!buttons)
        buttons = MessageButton::Ok;
    for (MessageButton m : kButtonOrder)
        if (buttons.testFlag(m))
            box.addButton(toQt(m));
    if (defaultButton != MessageButton::None)
        box.setDefaultButton(toQt(defaultButton));
    return fromQt(box.exec());
}

std::optional<QColor> QtDialogs::color(const QString &caption, const QColor &initial)
{
    QColorDialog dlg(initial);
    dlg.setWindowTitle(caption);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.selectedColor();
}

std::optional<QString> QtDialogs::saveFile(const SaveFileRequest &request)
{
    QFileDialog dlg(nullptr, request.title);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The forms replace an existing file without a further question.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dlg.setDefaultSuffix(request.defaultExtension);
    QStringList filters;
    // The pair ("Text", "*.txt") becomes "Text (*.txt)"; Qt takes the mask from the parentheses.
    for (const auto &[description, mask] : request.filters)
        filters.append(QStringLiteral("%1 (%2)").arg(description, mask));
    if (!filters.isEmpty())
        dlg.setNameFilters(filters);
    if (!request.fileName.isEmpty())
        dlg.selectFile(request.fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out.append(s.text);
    return out;
}

void ScriptedDialogs::record(const Shown &shown)
{
    // Stands for a modal window: the application's modal events fire around it.
    Application &app = Application::instance();
    app.modalStarted();
    // Appended before the callback runs, so onShown already finds this dialog as the last entry of
    // shown().
    m_shown.append(shown);
    if (onShown)
        onShown(shown);
    app.modalFinished();
}

MessageButton ScriptedDialogs::message(const QString &caption, const QString &text, MessageIcon icon,
                                       MessageButtons buttons, MessageButton defaultButton)
{
    Shown s;
    s.kind = Kind::Message;
    s.caption = caption;
    s.text = text;
    s.icon = icon;
    s.buttons = buttons;
    // The answer is settled before record(), so the recorded entry carries it. An answer queued
    // from within onShown therefore serves the next message, not this one.
    if (!m_answers.isEmpty())
        s.answer = m_answers.takeFirst();
    else
        s.answer = defaultButton != MessageButton::None ? defaultButton : firstOf(buttons);
    record(s);
    return s.answer;
}

std::optional<QColor> ScriptedDialogs::color(const QString &caption, const QColor &initial)
{
    Shown s;
    s.kind = Kind::Color;
    s.caption = caption;
    // The proposed colour is recorded as text in the form "#rrggbb", so pure red reads "#ff0000".
    s.text = initial.name();
    record(s);
    // The queue is read after record(), unlike for messages, so onShown can still queue the answer
    // to this very dialog. A queued empty value cancels just as an empty queue does.
    return m_colors.isEmpty() ? std::nullopt : m_colors.takeFirst();
}

std::optional<QString> ScriptedDialogs::saveFile(const SaveFileRequest &request)
{
    Shown s;
    s.kind = Kind::SaveFile;
    s.caption = request.title;
    s.text = request.fileName;
    record(s);
    // Also read after record(), so onShown may supply the file name.
    return m_files.isEmpty() ? std::nullopt : m_files.takeFirst();
}

} // namespace pramix
