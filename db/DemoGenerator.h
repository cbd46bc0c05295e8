#pragma once

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>

class QSqlDatabase;

namespace pramix::db {

// Fills an empty payroll database (schema already created) with a deterministic demo: three
// companies with logos, cost centres, the organisation tree "BI", positions, entities and
// accounts, a Colombian payroll's concepts, contracts in every payment form (active and
// inactive, some employees with two), pre-payroll rows for the demo month and posted payroll
// rows for the months before it, novelties of the balance concepts, and the stand-in server's
// demo users. The same options always give the same rows.
class DemoGenerator
{
public:
    struct Options
    {
        int contracts = 200;
        quint64 seed = 1;
    };

    // Rows written per table.
    using Summary = QMap<QString, qint64>;

    // Writes everything in one transaction; throws DatabaseError (and writes nothing) when a
    // statement fails, or when contracts is below 1.
    static Summary generate(QSqlDatabase &db, const Options &options);

    // The demo month: the pre-payroll rows (nm_preno) fall within it.
    static QDate demoPeriodStart() { return QDate(2024, 7, 1); }
    static QDate demoPeriodEnd() { return QDate(2024, 7, 31); }

    // The company logo as PNG data (a small drawing, different per company).
    static QByteArray logoPng(int company);
};

} // namespace pramix::db
