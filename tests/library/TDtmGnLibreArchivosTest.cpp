/*
 * Tests the file helpers of TDtmGnLibre on real files in a temporary folder: whether a file is in
 * use, the next numbered name, a random name, and a version number read from the suite's settings.
 * HeldFile plays the other process by locking a file through a descriptor of its own, and its
 * scope decides how long the file counts as taken. The name tests create and lock candidates to
 * steer which one is picked or to use them all up.
 */
#include "library/TDtmGnLibre.h"

#include "LibraryTestSupport.h"
#include "support/SuiteHomeGuard.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <memory>
#include <vector>

using namespace pramix;
using librarytest::messageOf;

namespace {

// Another holder of a file: an open descriptor with an exclusive lock, as a process that has
// the file open without sharing.
class HeldFile
{
public:
    // The file must exist already, as it is opened without O_CREAT. An flock lock belongs to the
    // open file description, so it also conflicts with another opening in the same process.
    explicit HeldFile(const QString &path)
    {
        // O_CLOEXEC keeps the descriptor out of programs started meanwhile, which would otherwise
        // keep the lock alive after this object is gone.
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        EXPECT_GE(m_fd, 0);
        // LOCK_NB makes a lock held elsewhere fail the test at once instead of blocking it.
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    // Closing the only descriptor also releases the lock.
    ~HeldFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time and end the lock early.
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

private:
    int m_fd = -1;
};

class LibraryFiles : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.path() + u'/' + name; }
    // Creates the file or replaces its content, and returns the full path. The file is closed on
    // return, so it does not count as held.
    QString touch(const QString &name, const QByteArray &content = "x") const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    // A file that cannot be opened gives the same empty result as an empty one.
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    TDtmGnLibre lib;
};

} // namespace

TEST_F(LibraryFiles, ArchivoenUsoTellsAFileHeldByAnother)
{
    EXPECT_FALSE(lib.ArchivoenUso(path(QStringLiteral("nada.txt"))));
    const QString f = touch(QStringLiteral("plan.txt"), "datos");
    EXPECT_FALSE(lib.ArchivoenUso(f));
    {
        HeldFile held(f);
        EXPECT_TRUE(lib.ArchivoenUso(f));
    }
    EXPECT_FALSE(lib.ArchivoenUso(f));
    EXPECT_EQ(read(QStringLiteral("plan.txt")), QByteArray("datos")); // the test leaves it untouched
}

TEST_F(LibraryFiles, NumberedNameSkipsFilesInUse)
{
    const QString plan = path(QStringLiteral("plan.txt"));
    // plan.txt itself does not exist; only the numbered candidates are looked at.
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, false), path(QStringLiteral("plan_001.txt")));
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, true), path(QStringLiteral("plan_001.txt")));

    const QString first = touch(QStringLiteral("plan_001.txt"));
    // Present and free: reused only when asked to.
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, true), first);
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, false), path(QStringLiteral("plan_002.txt")));
    {
        HeldFile held(first);
        // 001 is held and 002 does not exist yet, so 002 is offered even when reuse is allowed.
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, true), path(QStringLiteral("plan_002.txt")));
        const QString second = touch(QStringLiteral("plan_002.txt"));
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, true), second);
        // Without reuse, being present is enough to be skipped: 001 is held, 002 is free, and both
        // are passed over.
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, false), path(QStringLiteral("plan_003.txt")));
    }
}

TEST_F(LibraryFiles, NumberedNameCandidates)
{
    const struct
    {
        const char *name, *expected;
    } cases[] = {
        {"plan.txt", "plan_001.txt"},
        {"plan", "_001"},                     // no extension, no base
        {"datos.tar.gz", "datos.tar_001.gz"}, // the extension is the last one
        {"a.txt.b.txt", "a_001.txt"},         // the base ends where the extension first occurs
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is created here, so each case gets number 001.
        EXPECT_EQ(lib.GenerarSecuenciaArchivo(path(QString::fromLatin1(c.name)), false),
                  path(QString::fromLatin1(c.expected)));
    }
}

TEST_F(LibraryFiles, NumberedNameGivesUpAfter999Candidates)
{
    // Takes plan_001.txt to plan_999.txt, padded to three digits as the library writes them.
    for (int n = 1; n <= 999; ++n)
        touch(QStringLiteral("plan_%1.txt").arg(n, 3, 10, QChar(u'0')));
    const QString plan = path(QStringLiteral("plan.txt"));
    EXPECT_EQ(messageOf<InOutError>([&] { lib.GenerarSecuenciaArchivo(plan, false); }),
              QStringLiteral("No se encontró un nombre de archivo libre para %1").arg(plan));
    // Once one is free again it is found.
    QFile::remove(path(QStringLiteral("plan_500.txt")));
    EXPECT_EQ(lib.GenerarSecuenciaArchivo(plan, false), path(QStringLiteral("plan_500.txt")));
}

TEST_F(LibraryFiles, RandomNameIsOneOfAHundred)
{
    const QString prefix = path(QStringLiteral("error"));
    // Numbers run from 000 to 099. The prefix is escaped because a folder path can hold characters
    // with a meaning in a pattern.
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("0[0-9]{2}\\.log")));
    QString name;
    lib.GenerarSecuenciaArchivo(prefix, QStringLiteral("log"), name);
    EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
    // The name is only proposed; the file is not left behind.
    EXPECT_FALSE(QFile::exists(name));

    // With all hundred present and writable, an existing one is reused and kept as it is.
    for (int n = 0; n < 100; ++n)
        touch(QStringLiteral("error%1.log").arg(n, 3, 10, QChar(u'0')), "previo");
    lib.GenerarSecuenciaArchivo(prefix, QStringLiteral("log"), name);
    EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
    // The old content shows that trying the file for writing did not truncate it.
    EXPECT_EQ(read(QFileInfo(name).fileName()), QByteArray("previo"));
}

TEST_F(LibraryFiles, RandomNameGivesUpWhenAllAreHeld)
{
    // Held through pointers because HeldFile cannot be copied; the locks last until the test ends.
    std::vector<std::unique_ptr<HeldFile>> held;
    for (int n = 0; n < 100; ++n)
        held.push_back(std::make_unique<HeldFile>(touch(QStringLiteral("error%1.log").arg(n, 3, 10, QChar(u'0')))));
    const QString prefix = path(QStringLiteral("error"));
    QString name = QStringLiteral("sin cambio");
    EXPECT_EQ(messageOf<InOutError>([&] { lib.GenerarSecuenciaArchivo(prefix, QStringLiteral("log"), name); }),
              QStringLiteral("No se encontró un nombre de archivo libre para %1").arg(prefix));
    // On failure the output argument keeps what the caller had in it.
    EXPECT_EQ(name, QStringLiteral("sin cambio"));
}

TEST_F(LibraryFiles, VersionMSSQLFromTheSuiteSettings)
{
    test::SuiteHomeGuard home;
    // 65 is the fallback, also used below for a value that is no number, an empty value and a
    // missing section.
    EXPECT_EQ(lib.VersionMSSQL(), 65); // no file
    const struct
    {
        const char *content;
        qint16 expected;
    } cases[] = {
        {"[VERSION]\nMSSQL=80\n", 80},
        {"[version]\nmssql= 2008 \n", 2008},
        {"[VERSION]\nMSSQL=abc\n", 65},
        {"[VERSION]\nMSSQL=\n", 65},
        {"[OTRA]\nMSSQL=90\n", 65},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        // The same library object sees each new content, so the setting is read again on every
        // call.
        home.writeFile(QStringLiteral("Version/textos.ini"), c.content);
        EXPECT_EQ(lib.VersionMSSQL(), c.expected);
    }
}
