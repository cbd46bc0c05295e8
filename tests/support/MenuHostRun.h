#pragma once

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace pramix::test {

class SuiteHomeGuard;

// One run of a program as a separate process. A run that takes longer than its time is killed
// and reported as "timed out"; a crash gives code -2.
struct ProgramRun
{
    int code = -1;
    QString out;
    QString err;

    static ProgramRun run(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                          int timeoutMs);
};

// One run of the host, build/bin/pramix-menu, on the offscreen platform, in the suite folder and
// user settings of `suite`, for two minutes at the most.
struct MenuHostRun : ProgramRun
{
    static MenuHostRun run(const QStringList &args, const SuiteHomeGuard &suite);
};

} // namespace pramix::test
