#include "platform/core/Version.h"

#include <QTextStream>

int main()
{
    QTextStream(stdout) << "pramix-menu " << pramix::platformVersion() << Qt::endl;
    return 0;
}
