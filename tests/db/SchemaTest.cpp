/*
 * Compares the schema's table list with itself and with what SQLite and PostgreSQL report after
 * creating it. The first two tests read only Schema::table() and Schema::tables() and open no
 * database. The others come in pairs, one for each engine: both halves open a named TestDb and
 * pass it to a shared helper, which chooses its catalogue query and its expected type names by
 * engine(). The helpers call createSchema() first, since the catalogue has nothing to compare
 * before that.
 */
#include "DbFixtures.h"

#include "db/Schema.h"
#include "platform/core/Exception.h"
#include "support/PgCluster.h"

#include <QHash>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::test;
using db::ColumnType;
using db::Schema;

namespace {

// Every table that the report module's SQL reads or writes, and the stand-in server's own.
const char *const kRequiredTables[] = {
    "nm_contr", "bi_emple", "nm_entid", "gn_ccost", "nm_noved", "gn_anive", "gn_nivel", "bi_cargo", "gn_empre",
    "nm_preno", "nm_acumu", "nm_conce", "nm_parco", "nm_cuent", "nm_encar", "nm_tprot", "nm_proto", "gn_paise",
    "gn_divip", "gn_dloge", "gn_logpr", "gn_rgpro", "gn_progr", "gn_dlogf", "gn_cormt", "gn_notas", "sv_usuar",
    "sv_usemp", "sv_usprg", "sv_param", "sv_sesio",
};

// The check goes one way: a listed table that the schema lacks fails, but a schema table that is
// not listed passes.
TEST(Schema, DescribesEveryRequiredTable)
{
    // EXPECT rather than ASSERT, so one run reports every missing name.
    for (const char *name : kRequiredTables)
        EXPECT_NE(Schema::table(QString::fromLatin1(name)), nullptr) << name;
}

TEST(Schema, AColumnNameHasOneKindInEveryTable)
{
    // The server types SQLite result columns by name, so a name must mean one kind everywhere.
    auto kind = [](ColumnType t) {
        // Widths and lengths are folded together: SmallInt in one table and Integer in another
        // both give 0 and agree, while Integer and Double give 0 and 1 and fail.
        switch (t) {
        case ColumnType::SmallInt:
        case ColumnType::Integer:
            return 0;
        case ColumnType::Double:
            return 1;
        case ColumnType::VarChar:
        case ColumnType::Text:
            return 2;
        case ColumnType::DateTime:
            return 3;
        case ColumnType::Blob:
            return 4;
        }
        return -1;
    };
    // Maps a column name to the kind and table of its first occurrence. Later occurrences are
    // compared with that first one, and the table name serves only the failure message.
    QHash<QString, QPair<int, QString>> seen;
    for (const db::SchemaTable &t : Schema::tables()) {
        for (const db::SchemaColumn &c : t.columns) {
            const auto it = seen.constFind(c.name);
            if (it == seen.constEnd())
                seen.insert(c.name, {kind(c.type), t.name});
            else
                EXPECT_EQ(it->first, kind(c.type)) << qPrintable(c.name) << " in " << qPrintable(t.name)
                                                   << " and " << qPrintable(it->second);
        }
    }
}

// The engine's own description of each column must match the schema's, which the server uses
// to type results.
void expectColumnsAsDescribed(TestDb &t)
{
    t.createSchema();
    for (const db::SchemaTable &table : Schema::tables()) {
        SCOPED_TRACE(qPrintable(table.name));
        QSqlQuery q(t.db());
        if (t.engine() == db::Engine::SQLite) {
            ASSERT_TRUE(q.exec(QStringLiteral("pragma table_info(%1)").arg(table.name)));
        } else {
            // Rows are matched to table.columns by position, hence the explicit order.
            ASSERT_TRUE(q.exec(QStringLiteral("select column_name, data_type, character_maximum_length "
                                              "from information_schema.columns where table_name = '%1' "
                                              "order by ordinal_position")
                                   .arg(table.name)));
        }
        int i = 0;
        while (q.next()) {
            // Stops at a surplus database column before the next line would index past the end of
            // the list.
            ASSERT_LT(i, table.columns.size());
            const db::SchemaColumn &c = table.columns[i++];
            QString name, type;
            if (t.engine() == db::Engine::SQLite) {
                // In table_info rows, column 0 is the position, 1 the name and 2 the type as
                // declared, length included.
                name = q.value(1).toString();
                type = q.value(2).toString();
            } else {
                name = q.value(0).toString();
                type = q.value(1).toString();
                // PostgreSQL gives the length apart from the type: "character varying" and 80
                // become "character varying(80)". It is null for types without a length, which
                // keep the bare name.
                if (!q.value(2).isNull())
                    type += QStringLiteral("(%1)").arg(q.value(2).toInt());
            }
            EXPECT_EQ(name, c.name);
            const bool pg = t.engine() == db::Engine::PostgreSQL;
            QString expected;
            switch (c.type) {
            case ColumnType::SmallInt:
                expected = QStringLiteral("smallint");
                break;
            case ColumnType::Integer:
                expected = QStringLiteral("integer");
                break;
            case ColumnType::Double:
                expected = pg ? QStringLiteral("double precision") : QStringLiteral("real");
                break;
            case ColumnType::VarChar:
                expected = (pg ? QStringLiteral("character varying(%1)") : QStringLiteral("varchar(%1)")).arg(c.size);
                break;
            case ColumnType::Text:
                expected = QStringLiteral("text");
                break;
            case ColumnType::DateTime:
                expected = pg ? QStringLiteral("timestamp without time zone") : QStringLiteral("timestamp");
                break;
            case ColumnType::Blob:
                expected = pg ? QStringLiteral("bytea") : QStringLiteral("blob");
                break;
            }
            EXPECT_EQ(type.toLower(), expected) << qPrintable(c.name);
        }
        // Catches the opposite case, a table with fewer columns than described, where the loop
        // ends early.
        EXPECT_EQ(i, table.columns.size());
    }
}

TEST(SchemaOnSQLite, CreatesEveryColumnAsDescribed)
{
    auto t = TestDb::sqlite(QStringLiteral("schema-sqlite"));
    expectColumnsAsDescribed(*t);
}

TEST(SchemaOnPostgreSQL, CreatesEveryColumnAsDescribed)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto t = TestDb::postgres(QStringLiteral("schema-pg"));
    expectColumnsAsDescribed(*t);
}

void expectSecondCreateChangesNothing(TestDb &t)
{
    t.createSchema();
    // This row is a marker: if the second create dropped and rebuilt the table, the final count
    // would be 0 instead of 1. That count also fails if this insert does not succeed.
    QSqlQuery(t.db()).exec(QStringLiteral("insert into gn_progr (cod_prog, nom_prog) values ('ZNmTalqo', 'x')"));
    const QString tables = t.engine() == db::Engine::SQLite
                               ? QStringLiteral("select count(*) from sqlite_master where type = 'table'")
                               : QStringLiteral("select count(*) from information_schema.tables "
                                                "where table_schema = 'public'");
    const qint64 before = count(t.db(), tables);
    EXPECT_THROW(Schema::create(t.db()), DatabaseError);
    // An attempt that stopped halfway and left new tables behind would raise this number.
    EXPECT_EQ(count(t.db(), tables), before);
    EXPECT_EQ(count(t.db(), QStringLiteral("select count(*) from gn_progr")), 1);
}

TEST(SchemaOnSQLite, CreatingItAgainFailsAndLeavesTheDatabaseAsItWas)
{
    auto t = TestDb::sqlite(QStringLiteral("schema-twice-sqlite"));
    expectSecondCreateChangesNothing(*t);
}

TEST(SchemaOnPostgreSQL, CreatingItAgainFailsAndLeavesTheDatabaseAsItWas)
{
    PRAMIX_REQUIRE_PG(cluster);
    auto t = TestDb::postgres(QStringLiteral("schema-twice-pg"));
    expectSecondCreateChangesNothing(*t);
}

} // namespace
