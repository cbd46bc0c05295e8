#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "platform/data/RemoteServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace pramix {

// Moving values between Qt Sql and the platform's types, the same way on every engine that runs
// here. Dates and times are bound as texts: 'yyyy-MM-dd HH:mm:ss' on SQLite (the payroll schema
// stores them so, and they then compare correctly), with milliseconds elsewhere, where the
// timestamp column takes the text as written whatever the time zone. On reading, a SQLite
// column whose declared type names a date or a time comes back as a date-time.
class SqlRows
{
public:
    enum class Dialect { SQLite, PostgreSQL, Other };
    static Dialect dialectOf(const QSqlDatabase &db);

    // The value to bind for a parameter of declared type `type` (ftUnknown: by the value's
    // kind). Raises the variant conversion error when the value has no form of that type.
    static QVariant toSqlValue(const Variant &value, FieldType type, Dialect dialect);

    // Binds `params` by name to a query prepared from SqlParamParser::toPositional(): one value
    // per marker, in marker order. A marker without a parameter raises DatabaseError.
    static void bind(QSqlQuery &query, const QStringList &markerNames, const QList<ProviderParam> &params,
                     Dialect dialect);

    // Reads every row of an executed query, with field descriptions from its record.
    static DataTable read(QSqlQuery &query, Dialect dialect);

    // Adds CHR(n), the character with code n, to a SQLite connection (SQLite has none).
    static void registerSqliteFunctions(const QSqlDatabase &db);

    // "yyyy-MM-dd HH:mm:ss" and back (a date alone is read as midnight).
    static QString sqliteDateText(DateTime value);
    static bool parseSqliteDate(const QString &text, DateTime &value);
};

} // namespace pramix
