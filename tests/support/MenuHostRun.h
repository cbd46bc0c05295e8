#pragma once

#include <QString>
#include <QStringList>

namespace pramix::test {

class SuiteHomeGuard;

// One run of the host, build/bin/pramix-menu, as a separate process on the offscreen platform,
// in the suite folder and user settings of `suite`. A run that takes more than two minutes is
// killed and reported as "timed out"; a crash gives code -2.
struct MenuHostRun
{
    int code = -1;
    QString out;
    QString err;

    static MenuHostRun run(const QStringList &args, const SuiteHomeGuard &suite);
};

} // namespace pramix::test
