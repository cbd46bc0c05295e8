/*
 * Turns the arguments after the program name into a MenuOptions in one pass from left to right,
 * starting from the defaults in the struct. Options that carry a plain text go through a table of
 * member pointers, and the rest are matched by name. Steps are appended in the order given, which
 * is the order they run in. The first mistake ends the parse with no result and a reason that main
 * prints above the usage text.
 */
#include "suite/menu/MenuOptions.h"

std::optional<MenuOptions> MenuOptions::parse(const QStringList &args, QString *error)
{
    MenuOptions o;
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const std::pair<const char *, QString MenuOptions::*> texts[] = {
        {"--db", &MenuOptions::db},           {"--protocol", &MenuOptions::protocol},
        {"--login1", &MenuOptions::login1},   {"--computer", &MenuOptions::computer},
        {"--user", &MenuOptions::user},       {"--login2", &MenuOptions::login2},
        {"--permissions", &MenuOptions::permissions}, {"--conditions", &MenuOptions::conditions},
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the argument after the current one and moves i onto it, so the main loop passes
        // over it. The value is not examined: --user --no-token gives the user name --no-token and
        // leaves the token on.
        auto next = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        bool matched = false;
        // a stays bound to the option itself even after next has moved i, so the remaining names
        // are still compared with the option and not with its value.
        for (const auto &[name, member] : texts) {
            if (a == QLatin1String(name)) {
                if (!next(&(o.*member)))
                    return fail(QStringLiteral("%1 needs a value").arg(a));
                matched = true;
            }
        }
        if (matched)
            continue;
        QString value;
        if (a == QLatin1String("--version")) {
            if (!next(&value))
                return fail(QStringLiteral("--version needs a value"));
            // Set even for an empty value, which keeps --version "" apart from an option that was
            // not given.
            o.version = value;
        } else if (a == QLatin1String("--no-token")) {
            o.token = false;
        } else if (a == QLatin1String("--set")) {
            if (!next(&value))
                return fail(QStringLiteral("--set needs NAME=VALUE"));
            const qsizetype eq = value.indexOf(QLatin1Char('='));
            // The first = splits the step: Edit1=a=b gives the name Edit1 and the value a=b, and
            // Edit1= gives an empty value. Index 0 means an empty name and -1 means there is no =
            // at all.
            if (eq <= 0)
                return fail(QStringLiteral("--set needs NAME=VALUE, not '%1'").arg(value));
            o.steps.append({MenuStep::Kind::Set, value.left(eq), value.mid(eq + 1)});
        } else if (a == QLatin1String("--check") || a == QLatin1String("--click") || a == QLatin1String("--print")
                   || a == QLatin1String("--pdf")) {
            // An empty text is refused too: for --pdf, StepRunner reads an empty pending file as
            // no export waiting.
            if (!next(&value) || value.isEmpty())
                return fail(QStringLiteral("%1 needs a %2").arg(a, a == QLatin1String("--pdf") ? QStringLiteral("file")
                                                                                             : QStringLiteral("name")));
            const MenuStep::Kind kind = a == QLatin1String("--check")   ? MenuStep::Kind::Check
                                        : a == QLatin1String("--click") ? MenuStep::Kind::Click
                                        : a == QLatin1String("--print") ? MenuStep::Kind::Print
                                                                        : MenuStep::Kind::Pdf;
            o.steps.append({kind, value, {}});
        } else if (a == QLatin1String("--select-all")) {
            o.steps.append({MenuStep::Kind::SelectAll, {}, {}});
        } else {
            return fail(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    return o;
}

QString MenuOptions::usage()
{
    return QStringLiteral(
        "usage: pramix-menu [--db URL] [--protocol T] [--login1 T] [--computer T] [--user T] [--login2 T]\n"
        "                   [--permissions T] [--conditions T] [--version T] [--no-token] [STEP]...\n"
        "  URL: sqlite:PATH or postgresql://USER@HOST:PORT/DB (default: the demo database)\n"
        "  steps, run in order against the embedded window:\n"
        "    --set NAME=VALUE   edit text, combo box or radio group index, check box 0/1\n"
        "    --check NAME       check a check box\n"
        "    --click NAME       click a button or a menu item\n"
        "    --select-all       run the selection button with an empty condition\n"
        "    --pdf FILE         when the next preview opens, export it to FILE and close it\n"
        "    --print NAME       print NAME= and the component's text, caption or items\n"
        "  Messages shown while the steps run go to standard error; the exit code is 1 when an error\n"
        "  was shown. Without steps the window stays open until it is closed.\n");
}
