#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace pramix::test {

// A throw-away PostgreSQL cluster for tests: initdb and pg_ctl on a free loopback port under a
// temporary folder, run as the postgres user when the tests run as root. One cluster serves a
// whole test process: it starts on first use and stops (its folder removed) when the process
// ends. Tests take it through PRAMIX_REQUIRE_PG, which skips only when the server binaries are
// absent and fails when they are present but the cluster does not start.
class PgCluster
{
public:
    // The process's cluster, or null (with unavailableReason() set) when it cannot run.
    static PgCluster *shared();
    static bool binariesAbsent();
    static QString unavailableReason();

    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("postgres"); }

    // Creates an empty database with a name unique in this process and returns that name.
    QString createDatabase(const QString &prefix = QStringLiteral("t"));
    // postgresql://postgres@127.0.0.1:PORT/DATABASE
    QString url(const QString &database) const;
    // Ends every other session on the database, as a lost server connection would.
    void terminateConnections(const QString &database);

private:
    PgCluster() = default;
    bool start(QString &why);
    void stop();
    bool admin(const QString &sql, QString &why);

    QString m_bin;
    QString m_dir;
    int m_port = 0;
    int m_counter = 0;
};

} // namespace pramix::test

#define PRAMIX_REQUIRE_PG(cluster)                                                                 \
    ::pramix::test::PgCluster *cluster = ::pramix::test::PgCluster::shared();                      \
    if (!cluster) {                                                                                \
        if (::pramix::test::PgCluster::binariesAbsent())                                           \
            GTEST_SKIP() << "PostgreSQL server binaries not installed (/usr/lib/postgresql/*/bin)"; \
        FAIL() << qPrintable(::pramix::test::PgCluster::unavailableReason());                      \
    }
