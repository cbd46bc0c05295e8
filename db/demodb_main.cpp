// pramix-demodb: creates the payroll schema and fills it with the demo data.
//   pramix-demodb [--contracts N] [--seed S] --db URL
// URL is sqlite:PATH or postgresql://USER@HOST:PORT/DB; a PostgreSQL password comes from
// PGPASSWORD or libpq's password file, never from the command line.

#include "db/DatabaseUrl.h"
#include "db/DemoGenerator.h"
#include "db/Schema.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

const char kUsage[] = "uso: pramix-demodb [--contracts N] [--seed S] --db URL\n"
                      "  URL: sqlite:RUTA o postgresql://USUARIO@SERVIDOR:PUERTO/BASE\n"
                      "  la contraseña de PostgreSQL se toma de PGPASSWORD o del archivo de contraseñas\n";

// Gives main its exit code 2 for command-line errors, distinct from 1 for a failed run. An empty
// reason, as --help passes, prints the usage text alone.
int usage(const QString &why)
{
    QTextStream err(stderr);
    if (!why.isEmpty())
        err << "pramix-demodb: " << why << '\n';
    err << QString::fromUtf8(kUsage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object must exist before arguments() is called and before Qt looks for its
    // SQL driver plugins.
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();

    pramix::db::DemoGenerator::Options options;
    QString urlText;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read it as an option. When the option comes last, it returns false and leaves out
        // unchanged.
        auto value = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == u"--contracts") {
            bool ok = false;
            // The comma expression stores the number and then yields !ok, so the range test sees
            // only text that converted: "12x" fails the conversion, "0" converts and fails the
            // range test.
            if (!value(v) || (options.contracts = v.toInt(&ok), !ok) || options.contracts < 1)
                return usage(QStringLiteral("--contracts necesita un número entero positivo"));
        } else if (a == u"--seed") {
            bool ok = false;
            if (!value(v) || (options.seed = v.toULongLong(&ok), !ok))
                return usage(QStringLiteral("--seed necesita un número entero no negativo"));
        } else if (a == u"--db") {
            if (!value(urlText))
                return usage(QStringLiteral("--db necesita una URL"));
        } else if (a == u"--help" || a == u"-h") {
            return usage(QString());
        } else {
            return usage(QStringLiteral("opción desconocida: %1").arg(a));
        }
    }
    if (urlText.isEmpty())
        return usage(QStringLiteral("falta --db"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    try {
        const auto url = pramix::db::DatabaseUrl::parse(urlText);
        if (url.engine() == pramix::db::Engine::SQLite) {
            const QFileInfo file(url.path());
            // Tested before the open, because SQLite opens an existing file as it is. A zero-byte
            // file passes, as SQLite treats it as a new database.
            if (file.exists() && file.size() > 0)
                throw pramix::DatabaseError(
                    QStringLiteral("el archivo %1 ya existe; indique un archivo nuevo").arg(url.path()));
        }
        QElapsedTimer timer;
        timer.start();
        QSqlDatabase db = url.open(QStringLiteral("pramix-demodb"));
        pramix::db::Schema::create(db);
        const auto summary = pramix::db::DemoGenerator::generate(db, options);
        qint64 rows = 0;
        for (auto it = summary.cbegin(); it != summary.cend(); ++it) {
            // The width applies to every item written until it is reset, so it goes back to 0
            // before the count. A six-letter key gets four blanks after it.
            out << qSetFieldWidth(10) << Qt::left << it.key() << qSetFieldWidth(0) << it.value() << '\n';
            rows += it.value();
        }
        // The time covers the open, the schema, the generation and the listing above; 2340 ms
        // prints as 2.3.
        out << QStringLiteral("%1 filas en %2 s en %3\n")
                   .arg(rows)
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(url.toString());
        db.close();
    } catch (const pramix::Exception &e) {
        err << "pramix-demodb: " << e.message() << '\n';
        return 1;
    }
    return 0;
}
