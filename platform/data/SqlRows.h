#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "platform/data/RemoteServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace pramix {

// Moving values between Qt Sql and the platform's types, the same way for the direct connection
// and the stand-in server, on every engine that runs here. Dates and times are bound as the text
// 'yyyy-MM-dd HH:mm:ss' on every engine: SQLite stores them so (and they then compare
// correctly), and a PostgreSQL timestamp takes the text as written whatever the time zone of
// the client or of the session. Booleans are bound as 1 and 0, the form of the payroll schema's
// flags. On reading, a date-time column takes QDate/QDateTime values by their parts (never
// through the local time zone) and texts in the stored form.
class SqlRows
{
public:
    enum class Dialect { SQLite, PostgreSQL, Other };
    static Dialect dialectOf(const QSqlDatabase &db);

    // The value to bind for a parameter of declared type `type` (ftUnknown or ftVariant: by the
    // value's kind). Empty and null bind as NULL, an empty text as ''. Raises the variant
    // conversion error when the value has no form of that type, DatabaseError for an array.
    static QVariant toSqlValue(const Variant &value, FieldType type);

    // Binds `params` by name to a query prepared from SqlParamParser::toPositional(): one value
    // per marker, in marker order. A marker without a parameter raises DatabaseError.
    static void bind(QSqlQuery &query, const QStringList &markerNames, const QList<ProviderParam> &params);

    // Field descriptions of an executed query's record: on SQLite from the columns' declared
    // types, elsewhere from the driver's types.
    static FieldDefs describe(QSqlQuery &query, Dialect dialect);
    // Appends every remaining row of an executed query to `table`, each value converted to its
    // column's type. A date-time column holding a text that is no date raises DatabaseError.
    static void readRows(QSqlQuery &query, DataTable &table);
    // describe() and readRows(); a driver error after the rows raises DatabaseError.
    static DataTable read(QSqlQuery &query, Dialect dialect);

    // Adds CHR(n), the character with code n, to a SQLite connection (SQLite has none).
    static void registerSqliteFunctions(const QSqlDatabase &db);

    // "yyyy-MM-dd HH:mm:ss" (milliseconds dropped) and back. Reading also takes a 'T' for the
    // blank, milliseconds, hours and minutes alone, or a date alone (midnight).
    static QString dateText(DateTime value);
    static bool parseDateText(const QString &text, DateTime &value);
    // A stored date-time as the driver gives it (QDateTime, QDate, QTime or text); false for a
    // value that is none.
    static bool toDateTime(const QVariant &stored, DateTime &value);
};

} // namespace pramix
