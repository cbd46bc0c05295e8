/*
 * Runs a program to its end and collects its exit code and both outputs. The host's run adds an
 * environment that points it at the test's folders and lets it work without a display.
 */
#include "support/MenuHostRun.h"

#include "support/SuiteHomeGuard.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace pramix::test {

ProgramRun ProgramRun::run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                           int timeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to go before QProcess is destroyed; code keeps its default
        // of -1.
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    // exitCode means something only after a normal exit, so a crash gets its own -2.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

MenuHostRun MenuHostRun::run(const QStringList &args, const SuiteHomeGuard &suite)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PRAMIX_HOME"), suite.home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), suite.configHome());
    MenuHostRun r;
    // Fills the base part; MenuHostRun has no fields of its own.
    static_cast<ProgramRun &>(r) =
        ProgramRun::run(QStringLiteral(PRAMIX_BINARY_DIR "/bin/pramix-menu"), args, env, 120000);
    return r;
}

} // namespace pramix::test
