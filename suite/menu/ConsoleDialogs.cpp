/*
 * Writes each dialog request to standard error and then has it answered by the interactive
 * dialogs, or by the scripted ones when the constructor was given a null pointer. An error message
 * also sets a flag that is not cleared again. The interactive object is neither owned nor deleted
 * here, so it has to outlive this one.
 */
#include "suite/menu/ConsoleDialogs.h"

#include <cstdio>

ConsoleDialogs::ConsoleDialogs(pramix::Dialogs *interactive)
    : m_interactive(interactive)
{
}

void ConsoleDialogs::print(const QString &kind, const QString &caption, const QString &text)
{
    QString t = text;
    // The pair goes first; in the other order each "\r\n" would end up as two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString line = caption.isEmpty() ? QStringLiteral("%1: %2\n").arg(kind, t)
                                           : QStringLiteral("%1: %2: %3\n").arg(kind, caption, t);
    std::fputs(line.toUtf8().constData(), stderr);
    // Flushed so that the line is out before a modal dialog starts to wait.
    std::fflush(stderr);
}

pramix::MessageButton ConsoleDialogs::message(const QString &caption, const QString &text, pramix::MessageIcon icon,
                                              pramix::MessageButtons buttons, pramix::MessageButton defaultButton)
{
    // Remains the label for MessageIcon::None, which has no kind of its own.
    const char *kind = "message";
    switch (icon) {
    case pramix::MessageIcon::Error:
        kind = "error";
        m_errorShown = true;
        break;
    case pramix::MessageIcon::Warning: kind = "warning"; break;
    case pramix::MessageIcon::Information: kind = "information"; break;
    case pramix::MessageIcon::Question: kind = "question"; break;
    case pramix::MessageIcon::None: break;
    }
    print(QLatin1String(kind), caption, text);
    pramix::Dialogs &answer = m_interactive ? *m_interactive : m_scripted;
    return answer.message(caption, text, icon, buttons, defaultButton);
}

std::optional<QColor> ConsoleDialogs::color(const QString &caption, const QColor &initial)
{
    print(QStringLiteral("color"), caption, initial.name());
    return m_interactive ? m_interactive->color(caption, initial) : m_scripted.color(caption, initial);
}

std::optional<QString> ConsoleDialogs::saveFile(const pramix::SaveFileRequest &request)
{
    print(QStringLiteral("save file"), request.title, request.fileName);
    return m_interactive ? m_interactive->saveFile(request) : m_scripted.saveFile(request);
}
