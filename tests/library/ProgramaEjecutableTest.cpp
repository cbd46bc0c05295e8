// The program code that the log's and the flags' starts take from the running executable's name,
// with a small program started under the file names of the cases.
#include "ProcLogFixture.h"

#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace pramix;

namespace {

const QString kPrograma = QStringLiteral(PRAMIX_BINARY_DIR "/bin/proclog-programa");

// A link when the folders share a file system, else a copy: either way the process sees the
// name of the case as its own.
bool ponerComo(const QString &destino)
{
    std::error_code error;
    std::filesystem::create_hard_link(kPrograma.toStdString(), destino.toStdString(), error);
    return !error || (QFile::copy(kPrograma, destino) &&
                      QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

TEST(ProgramaDelEjecutable, CodeFromTheExecutableName)
{
    struct Case
    {
        const char *archivo;
        const char *modo;
        const char *salida;
    };
    const Case cases[] = {
        {"NOMINA.EXE", "log", "codigo=NOMINA"},
        // The log then looks the code up: the master's form wins, and a code it lacks is dropped.
        {"nomina.exe", "log", "codigo=NOMINA"},
        {"ZNmTalqo.exe.EXE", "log", "codigo=ZNmTalqo"},
        {"sinmaestro", "log", "codigo="},
        {".exe", "log",
         "error=Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de "
         "programas."},
        // The flags take the name as it is.
        {"Nomina.EXE", "banderas", "codigo=Nomina"},
    };
    test::SuiteHomeGuard home;
    std::unique_ptr<proclogtest::LogDb> db = proclogtest::LogDb::make(db::Engine::SQLite);
    ASSERT_TRUE(db);
    QTemporaryDir dir(QStringLiteral(PRAMIX_BINARY_DIR "/proclog-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.archivo);
        const QString carpeta = dir.filePath(QString::fromLatin1(c.archivo) + QStringLiteral(".d"));
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString programa = QDir(carpeta).filePath(QString::fromLatin1(c.archivo));
        ASSERT_TRUE(ponerComo(programa));
        QProcess p;
        p.start(programa, {QString::fromLatin1(c.modo),
                           QLatin1String(c.modo) == QLatin1String("log") ? db->url().path() : carpeta});
        ASSERT_TRUE(p.waitForFinished(30000)) << qPrintable(p.errorString());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(c.salida));
    }
}

} // namespace
