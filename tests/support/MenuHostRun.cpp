#include "support/MenuHostRun.h"

#include "support/SuiteHomeGuard.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace pramix::test {

MenuHostRun MenuHostRun::run(const QStringList &args, const SuiteHomeGuard &suite)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PRAMIX_HOME"), suite.home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), suite.configHome());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PRAMIX_BINARY_DIR "/bin/pramix-menu"), args);
    MenuHostRun r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace pramix::test
