// Run by the tests under other file names: prints the program code that the log's start
// ("log DATABASE") or the flags' start ("banderas FOLDER") takes from the executable's name.
#include "library/TDtmGnLibre.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    TDtmGnLibre dtm;
    pramix::SDatabase db;
    QString salida;
    try {
        if (args[1] == QLatin1String("log")) {
            db.setParam(QStringLiteral("DATABASE"), args[2]);
            dtm.InicLog(QString(), 1, 1, &db, QStringLiteral("ADMIN"), 0, QString(), 0);
        } else {
            dtm.InicBanderas(QDir(args[2]).filePath(QStringLiteral("banderas.txt")), &db, QStringLiteral("ADMIN"), 0);
        }
        salida = QStringLiteral("codigo=") + dtm.gStCodProg;
    } catch (const pramix::Exception &e) {
        salida = QStringLiteral("error=") + e.message();
    }
    std::fputs(salida.toUtf8().constData(), stdout);
    return 0;
}
