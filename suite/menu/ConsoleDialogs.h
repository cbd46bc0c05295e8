#pragma once

#include "platform/ui/Dialogs.h"

#include <QString>

// The host's dialogs: each message, colour or file request is printed to standard error, then
// passed to the real dialogs when there are any, or answered at once (the default button, a
// cancelled colour or file) when the host runs steps without a user.
class ConsoleDialogs : public pramix::Dialogs {
public:
    explicit ConsoleDialogs(pramix::Dialogs *interactive = nullptr);

    // An error message was shown since the start.
    bool errorShown() const { return m_errorShown; }
    void noteError() { m_errorShown = true; }

    pramix::MessageButton message(const QString &caption, const QString &text, pramix::MessageIcon icon,
                                  pramix::MessageButtons buttons, pramix::MessageButton defaultButton) override;
    std::optional<QColor> color(const QString &caption, const QColor &initial) override;
    std::optional<QString> saveFile(const pramix::SaveFileRequest &request) override;

    static void print(const QString &kind, const QString &caption, const QString &text);

private:
    pramix::Dialogs *m_interactive;
    pramix::ScriptedDialogs m_scripted;
    bool m_errorShown = false;
};
