/*
 * Starts the module in a host window and either runs the steps against it or leaves it to the
 * user. The dialogs are set before the host exists and taken away after it is gone, so messages
 * from loading, steps and unloading can all reach them. The process ends with 2 for bad arguments,
 * 1 when an error was shown and 0 otherwise.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "suite/menu/ConsoleDialogs.h"
#include "suite/menu/MenuHost.h"
#include "suite/menu/MenuOptions.h"
#include "suite/menu/StepRunner.h"

#include <QApplication>

#include <cstdio>

namespace {

void fail(ConsoleDialogs &dialogs, const QString &why)
{
    ConsoleDialogs::print(QStringLiteral("error"), QStringLiteral("pramix-menu"), why);
    dialogs.noteError();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString error;
    const std::optional<MenuOptions> options = MenuOptions::parse(app.arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "pramix-menu: %s\n%s", qUtf8Printable(error), qUtf8Printable(MenuOptions::usage()));
        return 2;
    }
    if (!options->db.isEmpty())
        qputenv("PRAMIX_DB", options->db.toUtf8());

    // With steps nobody answers: dialogs are printed and answered at once. Without, the user
    // answers real dialogs, which are printed too.
    const bool scripted = !options->steps.isEmpty();
    pramix::QtDialogs qtDialogs;
    ConsoleDialogs dialogs(scripted ? nullptr : &qtDialogs);
    pramix::setDialogs(&dialogs);
    pramix::Application &application = pramix::Application::instance();

    int code = 0;
    {
        MenuHost host;
        if (!host.loadModule(MenuHost::defaultModulePath(), &error) || !host.start(*options, &error)) {
            fail(dialogs, error);
        } else if (scripted) {
            host.show();
            // Lives only in this branch, so it has put the previous preview hook back before
            // host.unload() runs.
            StepRunner runner(host.form());
            runner.setCloseStrayDialogs(true);
            for (const MenuStep &step : options->steps) {
                // Events left by the step before are handled first, so a termination it asked for
                // is seen before the next step runs.
                application.processMessages();
                if (application.terminated())
                    break;
                if (!runner.run(step, &error)) {
                    fail(dialogs, error);
                    break;
                }
            }
            // One last turn for a preview still waiting to open. A pending file is reported only
            // when no error was shown, since a failed step may be the reason no preview came.
            application.processMessages();
            if (!runner.pendingPdf().isEmpty() && !dialogs.errorShown())
                fail(dialogs, QStringLiteral("no preview opened for --pdf %1").arg(runner.pendingPdf()));
        } else {
            // A login that asked to terminate ends the loop as soon as it runs.
            host.show();
            app.exec();
        }
        host.unload();
        // Read after unload, so an error shown while the module ends still counts.
        code = dialogs.errorShown() ? 1 : 0;
    }
    pramix::setDialogs(nullptr);
    return code;
}
