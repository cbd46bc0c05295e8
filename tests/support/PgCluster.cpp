/*
 * Starts one PostgreSQL server for the process and hands out databases on it. The first call to
 * shared() finds the newest installed binaries, prepares a folder, runs initdb and then pg_ctl,
 * and remembers the outcome, so a failed start is not tried again and its reason stays readable.
 * Programs run through fork and exec, while SQL goes through a short-lived QPSQL connection.
 * stop() undoes whatever start() got done, so it serves a failed start and the destructor alike.
 */
#include "support/PgCluster.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVersionNumber>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pramix::test {

namespace {

QString g_reason;
// Tells a machine without PostgreSQL, where tests skip, from a broken start, where they fail.
bool g_binariesAbsent = false;

QString findBinaries()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString &v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (!QFile::exists(bin + QStringLiteral("/initdb")) || !QFile::exists(bin + QStringLiteral("/pg_ctl")))
            continue;
        // Compared as numbers, not text: 16 beats 9.6, although the string "9.6" sorts after "16".
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (best.isEmpty() || version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

// Binds a loopback socket to port 0 so that the kernel picks a free port, then reads the choice
// back. Returns 0 on failure. The port is released before the server takes it, so another process
// may grab it in between; start() answers that by trying again with a new one.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Runs a program to its end with its output appended to logFile; as root, as the postgres user.
// fork and exec directly: this also runs while the process ends, when Qt is gone.
int run(const QStringList &args, const QString &logFile)
{
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
        argv = {"/usr/sbin/runuser", "-u", "postgres", "--"};
    }
    for (const QString &a : args)
        argv.push_back(a.toStdString());
    // The pointers refer into the strings of argv, so argv must be complete first: a later
    // push_back could move them.
    std::vector<char *> cargv;
    for (std::string &a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const std::string log = logFile.toStdString();

    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        ::execv(cargv[0], cargv.data());
        ::_exit(127);
    }
    // A child whose exec failed ends with 127 through _exit, which skips the parent's exit
    // handlers; a failed fork or a child killed by a signal gives -1. Callers need only test for
    // 0.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString tail(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray all = f.readAll();
    return QString::fromUtf8(all.right(2000));
}

} // namespace

PgCluster *PgCluster::shared()
{
    static std::unique_ptr<PgCluster> cluster;
    static bool tried = false;
    if (!tried) {
        tried = true;
        // If start() fails, c is destroyed at the end of this block and its destructor clears up
        // the folder.
        std::unique_ptr<PgCluster> c(new PgCluster);
        QString why;
        if (c->start(why))
            cluster = std::move(c);
        else
            g_reason = why;
    }
    return cluster.get();
}

bool PgCluster::binariesAbsent()
{
    shared();
    return g_binariesAbsent;
}

QString PgCluster::unavailableReason()
{
    shared();
    return g_reason;
}

bool PgCluster::start(QString &why)
{
    m_bin = findBinaries();
    if (m_bin.isEmpty()) {
        g_binariesAbsent = true;
        why = QStringLiteral("PostgreSQL server binaries not installed (/usr/lib/postgresql/*/bin)");
        return false;
    }
    QTemporaryDir tmp(QDir::tempPath() + QStringLiteral("/pramix-pg-XXXXXX"));
    if (!tmp.isValid()) {
        why = QStringLiteral("cannot create a temporary folder for PostgreSQL");
        return false;
    }
    // The folder must outlive tmp; from here on m_dir names it and stop() removes it.
    tmp.setAutoRemove(false);
    m_dir = tmp.path();
    if (::geteuid() == 0) {
        // initdb refuses to run as root: the cluster belongs to the postgres user.
        const passwd *pw = ::getpwnam("postgres");
        if (!pw) {
            why = QStringLiteral("running as root, but there is no postgres user to run the server");
            return false;
        }
        // The temporary folder is open to its owner alone, so the postgres user could not enter
        // root's.
        if (::chown(QFile::encodeName(m_dir).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            why = QStringLiteral("cannot hand %1 to the postgres user").arg(m_dir);
            return false;
        }
    }
    const QString data = m_dir + QStringLiteral("/data");
    const QString log = m_dir + QStringLiteral("/setup.log");
    if (run({m_bin + QStringLiteral("/initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"),
             QStringLiteral("postgres"), QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
             QStringLiteral("UTF8"), QStringLiteral("--no-locale"), QStringLiteral("--no-sync")},
            log)
        != 0) {
        why = QStringLiteral("initdb failed:\n") + tail(log);
        stop();
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // The socket goes into the private folder rather than the default one. Turning off fsync
        // and its companions gives up crash safety for speed, which suits data that is thrown
        // away.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                               "-c synchronous_commit=off -c full_page_writes=off")
                                    .arg(m_port)
                                    .arg(m_dir);
        // With -w, pg_ctl returns once the server accepts connections or 60 seconds have passed,
        // so 0 means ready.
        if (run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                 m_dir + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
                 QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                log)
            == 0)
            return true;
    }
    why = QStringLiteral("pg_ctl could not start the server:\n") + tail(log) + tail(m_dir + QStringLiteral("/server.log"));
    stop();
    return false;
}

void PgCluster::stop()
{
    if (m_dir.isEmpty())
        return;
    const QString data = m_dir + QStringLiteral("/data");
    // The pid file appears once the server gets going; after a failed initdb there is nothing to
    // stop. Immediate mode skips the closing checkpoint, and -w waits for the server to be gone
    // before its folder is removed.
    if (QFile::exists(data + QStringLiteral("/postmaster.pid")))
        run({m_bin + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            QStringLiteral("/dev/null"));
    QDir(m_dir).removeRecursively();
    m_dir.clear();
}

PgCluster::~PgCluster()
{
    stop();
}

QString PgCluster::url(const QString &database) const
{
    return QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(database);
}

bool PgCluster::admin(const QString &sql, QString &why)
{
    const QString name = QStringLiteral("pramix-pgcluster-admin");
    bool ok = false;
    {
        // The inner block makes db and q go away before removeDatabase, which Qt requires; the
        // fixed connection name is then free for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(host());
        db.setPort(m_port);
        db.setUserName(user());
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                why = q.lastError().text();
        } else {
            why = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString PgCluster::createDatabase(const QString &prefix)
{
    // The process id and counter give names such as t_4321_1 and t_4321_2. The name goes into the
    // SQL unquoted, where PostgreSQL folds it to lower case, so the prefix must be a plain
    // lower-case identifier to match what url() uses.
    const QString name = QStringLiteral("%1_%2_%3").arg(prefix).arg(::getpid()).arg(++m_counter);
    QString why;
    if (!admin(QStringLiteral("CREATE DATABASE %1").arg(name), why))
        ADD_FAILURE() << "cannot create database " << qPrintable(name) << ": " << qPrintable(why);
    return name;
}

void PgCluster::terminateConnections(const QString &database)
{
    QString why;
    if (!admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                   .arg(database),
               why))
        ADD_FAILURE() << "cannot end the sessions of " << qPrintable(database) << ": " << qPrintable(why);
}

} // namespace pramix::test
