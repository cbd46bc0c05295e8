/*
 * Carries values between Qt Sql and the platform's tables, variants and dates. On the way in, bind
 * matches parameters to marker positions and toSqlValue turns each into a driver value. On the way
 * out, read first describes the columns, then fills a table row by row, converting by the type
 * each value arrives with. Dates are a count of days with the time as a fraction, and both
 * directions use the same day zero. For SQLite the native handles are also used, to learn declared
 * column types and to add a CHR function.
 */
#include "platform/data/SqlRows.h"

#include "platform/core/Exception.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <sqlite3.h>

namespace pramix {

namespace {

// Day zero of DateTime: 1900-01-01 is day 2, and earlier dates are negative.
const QDate kEpoch(1899, 12, 30);

// Before the epoch the fraction still counts forward from midnight.
DateTime fromParts(const QDate &date, const QTime &time)
{
    const qint64 day = kEpoch.daysTo(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // The fraction is subtracted on negative days so that its size still tells the time:
    // 1899-12-29 06:00 is day -1 with fraction 0.25, stored as -1.25 and not -0.75.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

// SQL function CHR(code): answers the character for a Unicode code point as UTF-8 text. NULL gives
// NULL.
void chrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const sqlite3_int64 code = sqlite3_value_int64(argv[0]);
    // Beyond 0x10FFFF there is no code point, and 0xD800 to 0xDFFF are surrogates, which are not
    // characters by themselves. The check runs on the 64-bit value, before the narrowing cast
    // could turn a large number into a valid code.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        sqlite3_result_error(context, "CHR: the character code is out of range", -1);
        return;
    }
    const char32_t c = char32_t(code);
    const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the byte array is gone when
    // this function returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// SQLite keeps any value in any column; the declared type says what the schema meant.
FieldType sqliteFieldType(const QByteArray &declared, int &size)
{
    // The tests look for parts of the declaration, so their order decides: "smallint" and "bigint"
    // both contain "int" and must be tried before it. Lower-casing makes the match independent of
    // how the schema was written.
    const QByteArray decl = declared.toLower();
    size = 0;
    if (decl.contains("date") || decl.contains("time"))
        return ftDateTime;
    if (decl.contains("bool"))
        return ftBoolean;
    if (decl.contains("smallint"))
        return ftSmallint;
    if (decl.contains("bigint"))
        return ftLargeint;
    if (decl.contains("int"))
        return ftInteger;
    if (decl.contains("char") || decl.contains("text") || decl.contains("clob")) {
        // VARCHAR(40) gives size 40. Without brackets, or with something other than a number in
        // them, the size is 0.
        const qsizetype open = decl.indexOf('('), close = decl.indexOf(')');
        if (open > 0 && close > open)
            size = decl.mid(open + 1, close - open - 1).trimmed().toInt();
        // Only a declaration that begins with "char" or "nchar" is fixed length; "varchar(10)"
        // contains "char" too but becomes ftString.
        return decl.startsWith("char") || decl.startsWith("nchar") ? ftFixedChar : ftString;
    }
    if (decl.contains("blob") || decl.contains("bytea") || decl.contains("binary"))
        return ftBlob;
    if (decl.contains("real") || decl.contains("floa") || decl.contains("doub") || decl.contains("numeric") ||
        decl.contains("decimal") || decl.contains("money"))
        return ftFloat;
    return ftVariant;
}

// Chooses the column type from the driver's metatype; describe keeps this answer for engines other
// than SQLite.
FieldType fieldTypeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::Int: return ftInteger;
    // An unsigned 32-bit value can exceed the signed Int32 range, so it takes the 64-bit type,
    // while the 16-bit unsigned type above fits an int.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    case QMetaType::QString: return ftString;
    default: return ftVariant;
    }
}

} // namespace

SqlRows::Dialect SqlRows::dialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Dialect::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return Dialect::PostgreSQL;
    return Dialect::Other;
}

QString SqlRows::dateText(DateTime value)
{
    // Date and time apart: a local QDateTime would move a midnight that daylight saving skips.
    const DateTimeParts parts = SplitDateTime(value);
    // 1.5 becomes "1899-12-31 12:00:00". The format ends at seconds, so milliseconds are not
    // written.
    return kEpoch.addDays(parts.day).toString(QStringLiteral("yyyy-MM-dd")) +
           QTime::fromMSecsSinceStartOfDay(int(parts.msecs)).toString(QStringLiteral(" HH:mm:ss"));
}

// Reads "yyyy-MM-dd", alone or followed by a blank or "T" and a time. On failure it answers false
// and leaves value untouched, so callers must check the result.
bool SqlRows::parseDateText(const QString &text, DateTime &value)
{
    const QString t = text.trimmed();
    QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (t.size() > 10) {
        const QString rest = t.mid(11);
        if (t[10] != QLatin1Char(' ') && t[10] != QLatin1Char('T'))
            return false;
        // The length of the time part picks the format: "07:30" has 5 characters and is read as
        // HH:mm, "07:30:15" has 8 and includes seconds, and anything longer must have
        // milliseconds. A time zone suffix matches none of these and is refused.
        time = QTime::fromString(rest, rest.size() > 8   ? QStringLiteral("HH:mm:ss.zzz")
                                       : rest.size() > 5 ? QStringLiteral("HH:mm:ss")
                                                         : QStringLiteral("HH:mm"));
        if (!time.isValid())
            return false;
    }
    value = fromParts(date, time);
    return true;
}

// Answers false for NULL and for invalid dates or times, without touching value. Types other than
// the three Qt date and time types are read through their text.
bool SqlRows::toDateTime(const QVariant &stored, DateTime &value)
{
    if (stored.isNull())
        return false;
    switch (stored.metaType().id()) {
    case QMetaType::QDateTime: {
        // A timestamp comes back as wall-clock time: its parts are the value, and they hold even
        // where the local zone skips that moment (the QDateTime itself is then invalid).
        const QDateTime dt = stored.toDateTime();
        if (!dt.date().isValid() || !dt.time().isValid())
            return false;
        value = fromParts(dt.date(), dt.time());
        return true;
    }
    case QMetaType::QDate: {
        const QDate d = stored.toDate();
        if (!d.isValid())
            return false;
        value = double(kEpoch.daysTo(d));
        return true;
    }
    case QMetaType::QTime: {
        const QTime t = stored.toTime();
        if (!t.isValid())
            return false;
        // A time alone is a fraction of day zero: 06:00 gives 0.25.
        value = t.msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    default: return parseDateText(stored.toString(), value);
    }
}

// Makes the value to bind, guided by the declared parameter type. Empty and null variants both
// become an invalid QVariant, which Qt Sql binds as NULL; arrays raise.
QVariant SqlRows::toSqlValue(const Variant &value, FieldType type)
{
    if (value.isEmptyOrNull())
        return QVariant();
    if (value.isArray())
        throw DatabaseError(QStringLiteral("An array cannot be bound as a query parameter"));
    // Without a declared type the variant's own type decides. Whole numbers go as 64-bit so that
    // none is cut, and what is left goes as text.
    if (type == ftUnknown || type == ftVariant) {
        switch (value.basicType()) {
        case varDate: type = ftDateTime; break;
        case varBoolean: type = ftBoolean; break;
        case varSingle:
        case varDouble:
        case varCurrency: type = ftFloat; break;
        default: type = value.isOrdinal() ? ftLargeint : ftString; break;
        }
    }
    switch (storageKindOf(type)) {
    case StorageKind::Int32: return QVariant(type == ftSmallint ? int(value.toSmallInt()) : value.toInt());
    case StorageKind::Int64: return QVariant(value.toInt64());
    case StorageKind::Double:
        // Dates share the Double storage kind with floating-point numbers, so they must be picked
        // out here; they are sent as text that parseDateText can read back.
        if (isDateTimeType(type))
            return QVariant(dateText(value.toDateTime()));
        return QVariant(value.toDouble());
    case StorageKind::Boolean: return QVariant(value.toBool() ? 1 : 0);
    // Binary data travels in the variant as a string with one character per byte; Latin-1 turns
    // characters 0 to 255 back into the same byte values.
    case StorageKind::Bytes: return QVariant(value.toString().toLatin1());
    case StorageKind::Text:
    case StorageKind::Variant: break;
    }
    // An empty text is a value: Qt Sql would bind a null QString as NULL.
    const QString text = VarToStr(value);
    return QVariant(text.isNull() ? QString(QLatin1String("")) : text);
}

// Walks the markers and not the parameters, so a name that appears twice in the text is bound at
// both positions. Names match without regard to case, the first match wins, and unused parameters
// are ignored. A marker with no parameter raises.
void SqlRows::bind(QSqlQuery &query, const QStringList &markerNames, const QList<ProviderParam> &params)
{
    for (qsizetype i = 0; i < markerNames.size(); ++i) {
        const ProviderParam *found = nullptr;
        for (const ProviderParam &p : params)
            if (p.name.compare(markerNames[i], Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        if (!found)
            throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(markerNames[i]));
        query.bindValue(int(i), toSqlValue(found->value, found->dataType));
    }
}

// Builds the column definitions for a query. SQLite reports declared types only through its own
// statement handle, so that handle is fetched from the Qt result; other engines rely on the record
// Qt supplies.
FieldDefs SqlRows::describe(QSqlQuery &query, Dialect dialect)
{
    const QSqlRecord record = query.record();
    sqlite3_stmt *stmt = nullptr;
    if (dialect == Dialect::SQLite) {
        const QVariant handle = query.driver() ? query.result()->handle() : QVariant();
        // The variant holds a pointer to the statement, and the type name is checked before the
        // cast because constData() is untyped. If it does not match, stmt stays null and the
        // SQLite columns become ftVariant.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt *const *>(handle.constData());
    }
    FieldDefs fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        QByteArray declared;
        if (stmt)
            if (const char *d = sqlite3_column_decltype(stmt, i))
                declared = d;
        FieldDef def(f.name(), fieldTypeOf(f));
        if (dialect == Dialect::SQLite) {
            // Without a declared type (an expression) the values say what the column is.
            // SQLite does not hold texts to their declared size, so none is set: nothing is cut.
            int size = 0;
            def.dataType = declared.isEmpty() ? ftVariant : sqliteFieldType(declared, size);
        } else if (isTextType(def.dataType) && f.length() > 0) {
            def.size = f.length();
        }
        fields.append(def);
    }
    return fields;
}

// Appends the remaining rows of the query to a table whose fields are in the same order as the
// query's columns, as describe builds them.
void SqlRows::readRows(QSqlQuery &query, DataTable &table)
{
    const FieldDefs &fields = table.fields();
    while (query.next()) {
        const int row = table.appendRow();
        for (int col = 0; col < fields.size(); ++col) {
            const QVariant v = query.value(col);
            // The cell of the new row is left unset for NULL.
            if (v.isNull())
                continue;
            const FieldType type = fields[col].dataType;
            // Switches on the type of this value and not of the column, because SQLite may return
            // a different type in each row. The column type then chooses between a typed cell and
            // a variant.
            switch (v.metaType().id()) {
            case QMetaType::QDateTime:
            case QMetaType::QDate:
            case QMetaType::QTime: {
                DateTime dt = 0;
                if (!toDateTime(v, dt))
                    throw DatabaseError(QStringLiteral("'%1' is not a valid date in column %2").arg(v.toString(), fields[col].name));
                if (type == ftVariant)
                    table.setValue(row, col, Variant::fromDateTime(dt));
                else
                    table.setDouble(row, col, dt);
                continue;
            }
            case QMetaType::QByteArray: table.setBytes(row, col, v.toByteArray()); continue;
            case QMetaType::Bool: table.setBool(row, col, v.toBool()); continue;
            case QMetaType::Double:
            case QMetaType::Float:
                if (type == ftVariant)
                    table.setValue(row, col, Variant(v.toDouble()));
                else
                    table.setDouble(row, col, v.toDouble());
                continue;
            case QMetaType::Int:
            case QMetaType::Short:
            case QMetaType::UShort:
                if (type == ftVariant)
                    table.setValue(row, col, Variant(v.toInt()));
                else
                    table.setInt(row, col, v.toInt());
                continue;
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::ULongLong: {
                const qint64 n = v.toLongLong();
                // Small numbers are stored as a plain int in variant columns: 5 becomes an int,
                // while 3000000000 is above INT_MAX and stays 64-bit.
                if (type == ftVariant)
                    table.setValue(row, col, n >= INT_MIN && n <= INT_MAX ? Variant(int(n)) : Variant(n));
                else
                    table.setInt(row, col, n);
                continue;
            }
            default: break;
            }
            const QString text = v.toString();
            // A date column can deliver text, as SQLite has no date storage type of its own. Text
            // that cannot be parsed raises with the column name instead of leaving a wrong date.
            if (isDateTimeType(type)) {
                DateTime dt = 0;
                if (!parseDateText(text, dt))
                    throw DatabaseError(QStringLiteral("'%1' is not a valid date in column %2").arg(text, fields[col].name));
                table.setDouble(row, col, dt);
            } else if (type == ftVariant) {
                table.setValue(row, col, Variant(text));
            } else {
                table.setText(row, col, text);
            }
        }
    }
}

DataTable SqlRows::read(QSqlQuery &query, Dialect dialect)
{
    DataTable table(describe(query, dialect));
    readRows(query, table);
    // next() answers false both at the end of the rows and on an error, so the error must be
    // checked after the loop; otherwise a broken read would pass for a complete, shorter result.
    if (query.lastError().isValid())
        throw DatabaseError(query.lastError().text());
    return table;
}

// SQLite keeps added functions per connection, so this has to run for each newly opened one. It
// raises if the driver's handle is not an sqlite3 pointer or the registration fails.
void SqlRows::registerSqliteFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("The SQLite connection has no native handle"));
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLITE_DETERMINISTIC promises the same result for the same argument, which chrFunction keeps
    // as it uses nothing but its argument; SQLite may then call it less often.
    if (sqlite3_create_function(h, "CHR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, chrFunction, nullptr,
                                nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Cannot add CHR to the SQLite connection: %1")
                                .arg(QString::fromUtf8(sqlite3_errmsg(h))));
}

} // namespace pramix
