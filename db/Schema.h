#pragma once

#include "db/DatabaseUrl.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace pramix::db {

// Kinds of column the payroll schema uses; the engines' own type names come from the DDL.
enum class ColumnType { SmallInt, Integer, Double, VarChar, Text, DateTime, Blob };

struct SchemaColumn
{
    QString name;          // lower case, as in the DDL
    ColumnType type = ColumnType::VarChar;
    int size = 0;          // characters, for VarChar; 0 otherwise
    bool required = false; // declared not null
};

struct SchemaTable
{
    QString name;
    QList<SchemaColumn> columns;
    QStringList primaryKey;
};

// The payroll database: the tables that the report module's SQL reads and writes plus the
// stand-in application server's own. One DDL text serves both engines; only a few type names
// are substituted per engine. Identifiers are lower case and unquoted, so SQL written in upper
// or lower case runs unchanged on both.
class Schema
{
public:
    // The DDL with its per-engine placeholders ({double}, {timestamp}, {blob}, {autoid}).
    static QString ddlText();
    // The statements (tables, then indexes) with the engine's type names, without ";".
    static QStringList statements(Engine engine);
    // Creates every table and index in one transaction; throws DatabaseError and creates
    // nothing when a statement fails (an existing table, for one).
    static void create(QSqlDatabase &db);

    static const QList<SchemaTable> &tables();
    static const SchemaTable *table(const QString &name);
    // The column of a table, names matched without regard to case; null when absent.
    static const SchemaColumn *column(const QString &table, const QString &column);
    // The first column of that name in any table. A column name has one type across the
    // schema, so a result column can be typed by its name alone (SQLite keeps dates as text).
    static const SchemaColumn *columnNamed(const QString &name);
};

} // namespace pramix::db
