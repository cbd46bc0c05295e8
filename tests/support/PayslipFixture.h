#pragma once

#include "platform/data/SDCOMConnection.h"
#include "platform/data/SqlConnection.h"
#include "support/FakeServer.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pramix::test {

// A small payroll database with made-up rows for the payslip's queries, on a SQLite file or
// on a database of the process's PostgreSQL cluster.
//
// Company 7 (company 3 has one contract of its own, so that the company condition shows):
//   employee 1001 ANA GOMEZ, contracts C1 (active, pays by G) and C2 (active, D)
//   employee 1002 LUIS PEREZ, C3 (inactive, E); 1003 EVA RUIZ, C4 (active, C);
//   1004 JOSE DIAZ, C5 (active, D); company 3: employee 1001, C9 (active, D)
// Concepts: 10 SUELDO (I), 20 and 21 overtime (I) accumulated into 25 HORAS EXTRA, 40
// BONIFICACION (I), 50 PRESTAMO (D, shows a balance), 60 AUXILIO (I), 90 RETENCION (D, the
// withholding concept of nm_parco).
// Pre-payroll of C1, July 2024: 10 on 1 July and on 31 July (both bounds, N) plus one row on
// 30 June and one on 1 August (outside); 20 and 21 on 15 July (N); 40 only as payroll type V;
// 50, 60 (type E) and 90 (quantity 4.5) on 15 July. C2 has one row of concept 10 in July.
// Posted payroll of C1: 10 and 90 (quantity 3) on 15 June 2024, 70 only there.
// Novelties: C1 concept 50, balances 300000 and 200000. Accounts: C1 BAN 7 "123-456" and
// AFP 2; C2 COR 3 "999-1". Level: tree 1 "BI", level 2, code 300 GERENCIA (also a node of the
// tree). Cost centres 10 and 20, positions GER and AUX, entities BAN 7, AFP 2 and COR 3.
class PayslipDb
{
public:
    static std::unique_ptr<PayslipDb> sqlite();
    // Null when the cluster cannot run (the caller checked PRAMIX_REQUIRE_PG first).
    static std::unique_ptr<PayslipDb> postgres();

    SqlConnection &connection() { return m_connection; }
    // Where the database is, as the application server takes it: sqlite:PATH or postgresql://...
    const QString &url() const { return m_url; }
    void exec(const QString &sql) { m_connection.execSQL(sql); }

private:
    PayslipDb() = default;
    void fill();

    QTemporaryDir m_dir;
    SqlConnection m_connection;
    QString m_url;
};

// The application server as the payslip data module sees it: every provider of the module
// runs the dataset's text on the database; requests are counted per provider.
class PayslipServer
{
public:
    explicit PayslipServer(PayslipDb &db);

    FakeServer &server() { return m_fake.server(); }
    // A connection that reaches this server.
    SDCOMConnection &connection() { return m_connection; }
    int requests(const QString &provider) const;
    void clearRequests() { m_fake.server().clearRequests(); }

private:
    FakeServerRegistration m_fake;
    SDCOMConnection m_connection;
};

// The current company (the application's Tag) for the lifetime of the object.
class CompanyGuard
{
public:
    explicit CompanyGuard(int company);
    ~CompanyGuard();
    CompanyGuard(const CompanyGuard &) = delete;
    CompanyGuard &operator=(const CompanyGuard &) = delete;

private:
    int m_saved;
};

} // namespace pramix::test
