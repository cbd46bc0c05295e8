#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The host's command line:
//   pramix-menu [--db URL] [--protocol T] [--login1 T] [--computer T] [--user T] [--login2 T]
//               [--permissions T] [--conditions T] [--version T] [--no-token] [STEP]...
// Steps run in order against the embedded window: --set NAME=VALUE, --check NAME, --click NAME,
// --select-all, --pdf FILE, --print NAME.
struct MenuStep {
    enum class Kind { Set, Check, Click, SelectAll, Pdf, Print };
    Kind kind;
    QString name;  // component name, or the file of --pdf
    QString value; // --set only
};

struct MenuOptions {
    QString db; // empty: the server's own settings (the demo database)
    QString protocol = QStringLiteral("TCP");
    QString login1;
    QString computer = QStringLiteral("localhost");
    QString user = QStringLiteral("DEMOA");
    QString login2;
    QString permissions = QStringLiteral("1A0000S");
    QString conditions;
    std::optional<QString> version; // default: the platform's version and the current date-time
    bool token = true;
    QList<MenuStep> steps;

    // Parses the arguments after the program name; on a mistake returns nothing and says why.
    static std::optional<MenuOptions> parse(const QStringList &args, QString *error);
    static QString usage();
};
