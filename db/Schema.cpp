/*
 * Keeps the database schema as one annotated DDL text and serves it in two forms: executable
 * statements for SQLite or PostgreSQL, and parsed table descriptions for lookups by name. For
 * execution, the placeholders in braces are first replaced by the engine's own types, then the
 * text is cut into statements that run in one transaction. For lookups, the same text is parsed
 * with its placeholders still in place, so the descriptions don't depend on an engine. That parse
 * runs once, on first use, and the lookups return pointers into its static result. Both paths read
 * the DDL line by line, so its layout matters: one column per line, comments on lines of their
 * own, and a semicolon at the end of a statement's last line.
 */
#include "db/Schema.h"

#include "platform/core/Exception.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace pramix::db {

namespace {

// Texts are varchar on both engines: PostgreSQL would pad char(n) with blanks, and values must
// read the same on SQLite and PostgreSQL (codes are located by exact value across tables).
// Dates are {timestamp}: timestamps on PostgreSQL, texts 'YYYY-MM-DD HH:MM:SS' on SQLite.
const char16_t *const kDdl = uR"sql(
-- Companies, with the report logo and the texts of the amount in words.
create table gn_empre (
  cod_empr smallint not null,
  ini_empr varchar(10) not null,
  nom_empr varchar(80) not null,
  nit_empr {double} not null,
  pai_empr smallint,
  bmp_repo {blob},
  uni_dade varchar(20),
  uni_dads varchar(20),
  cen_tavo varchar(20),
  ter_mina varchar(20),
  for_ctvo varchar(20),
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr)
);

create table gn_paise (
  cod_pais smallint not null,
  nom_pais varchar(40) not null,
  abr_pais varchar(8),
  ind_pais integer,
  cod_mone smallint,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_pais)
);

-- Political divisions: a department has cod_mpio 0, a municipality cod_loca 0.
create table gn_divip (
  cod_pais smallint not null,
  cod_dpto smallint not null,
  cod_mpio smallint not null,
  cod_loca smallint not null,
  nom_mpio varchar(30) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_pais, cod_dpto, cod_mpio, cod_loca)
);

create table gn_ccost (
  cod_empr smallint not null,
  cod_ccos smallint not null,
  nom_ccos varchar(90) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_ccos)
);

-- Organisation tree: one row per node (rmt_aniv), rmt_ante is the parent node.
create table gn_anive (
  cod_empr smallint not null,
  rmt_aniv integer not null,
  cod_arbo smallint not null,
  ide_arbo varchar(2) not null,
  num_nive smallint not null,
  cod_nive integer not null,
  ide_nive varchar(5) not null,
  rmt_ante integer,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, rmt_aniv)
);

create table gn_nivel (
  cod_empr smallint not null,
  cod_arbo smallint not null,
  ide_arbo varchar(2) not null,
  num_nive smallint not null,
  cod_nive integer not null,
  ide_nive varchar(5) not null,
  nom_nive varchar(40) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_arbo, ide_arbo, num_nive, cod_nive, ide_nive)
);

create table bi_cargo (
  cod_empr smallint not null,
  cod_carg varchar(6) not null,
  nom_carg varchar(40) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_carg)
);

create table bi_emple (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nom_empl varchar(25) not null,
  ape_empl varchar(25) not null,
  cod_inte varchar(6),
  tel_trab varchar(20),
  dir_part varchar(50),
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_empl)
);

-- Contracts: payment form G, E, D, C; activity indicator A or I.
create table nm_contr (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nro_cont varchar(12) not null,
  ind_acti varchar(1) not null,
  cod_tnom smallint,
  cod_ccos smallint,
  cod_cenp smallint,
  cod_gpro smallint,
  sue_basi {double},
  con_fij1 {double},
  con_fij2 {double},
  con_fij3 {double},
  cod_carg varchar(6),
  cod_niv1 integer,
  cod_niv2 integer,
  cod_niv3 integer,
  cod_niv4 integer,
  cod_niv5 integer,
  cod_niv6 integer,
  cod_niv7 integer,
  rmt_nive integer,
  fec_ingr {timestamp},
  tip_rete varchar(1),
  cod_arbo smallint,
  ide_arbo varchar(2),
  for_pago varchar(1) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_empl, nro_cont)
);

-- Entities: BAN and COR pay, AFP, EPS and AFC are the pension, health and severance funds.
create table nm_entid (
  cod_empr smallint not null,
  tip_enti varchar(3) not null,
  cod_enti smallint not null,
  cod_sucu smallint not null,
  nom_enti varchar(40) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, tip_enti, cod_enti, cod_sucu)
);

create table nm_cuent (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nro_cont varchar(12) not null,
  tip_enti varchar(3) not null,
  cod_enti smallint not null,
  nro_cuen varchar(20),
  fec_inic {timestamp},
  ant_enti varchar(5),
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_empl, nro_cont, tip_enti, cod_enti)
);

-- Concepts: tip_conc I is an earning, anything else a deduction; res_sald S shows a balance.
create table nm_conce (
  cod_empr smallint not null,
  cod_conc smallint not null,
  nom_conc varchar(40) not null,
  tip_conc varchar(1) not null,
  res_sald varchar(1),
  uni_conc varchar(15),
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_conc)
);

-- Payroll parameters: the health, pension, fund, severance and withholding concepts.
create table nm_parco (
  cod_empr smallint not null,
  cod_salu smallint,
  cod_pens smallint,
  cod_fons smallint,
  cod_cesa smallint,
  cod_rete smallint,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr)
);

-- Payroll rows: pre-payroll (nm_preno) and posted payroll (nm_acumu) share one layout; the key
-- starts with the concept-row query's path (company, employee, contract, date).
create table nm_preno (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nro_cont varchar(12) not null,
  fec_acum {timestamp} not null,
  tip_nomi varchar(1) not null,
  cod_conc smallint not null,
  cod_acum smallint not null,
  num_dias {double},
  can_acum {double},
  val_acum {double},
  primary key (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc)
);

create table nm_acumu (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nro_cont varchar(12) not null,
  fec_acum {timestamp} not null,
  tip_nomi varchar(1) not null,
  cod_conc smallint not null,
  cod_acum smallint not null,
  num_dias {double},
  can_acum {double},
  val_acum {double},
  primary key (cod_empr, cod_empl, nro_cont, fec_acum, tip_nomi, cod_conc)
);

-- Novelties: the outstanding balance of a balance concept is the sum of sal_nove.
create table nm_noved (
  cod_empr smallint not null,
  cod_empl {double} not null,
  nro_cont varchar(12) not null,
  cod_conc smallint not null,
  rmt_nove integer not null,
  fec_nove {timestamp},
  val_nove {double},
  sal_nove {double},
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_empl, nro_cont, cod_conc, rmt_nove)
);

-- Dependants of an employee.
create table nm_encar (
  cod_empr smallint not null,
  cod_empl {double} not null,
  rmt_enca integer not null,
  nom_enca varchar(50) not null,
  par_enca varchar(2),
  fec_naci {timestamp},
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_empl, rmt_enca)
);

-- Prototype types, and the concepts of each prototype group (nm_contr.cod_gpro).
create table nm_tprot (
  cod_empr smallint not null,
  cod_tpro smallint not null,
  nom_tpro varchar(40) not null,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_tpro)
);

create table nm_proto (
  cod_empr smallint not null,
  cod_gpro smallint not null,
  cod_conc smallint not null,
  cod_tpro smallint,
  val_prot {double},
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, cod_gpro, cod_conc)
);

-- Process log: rmt_erro is numbered by the database.
create table gn_dloge (
  act_usua varchar(8) not null,
  act_hora {timestamp} not null,
  act_esta varchar(1) not null,
  cod_empr smallint not null,
  rmt_logp integer not null,
  cod_usua varchar(8) not null,
  cod_prog varchar(8) not null,
  fec_proc {timestamp} not null,
  rmt_erro {autoid},
  rmt_thrd integer not null,
  txt_erro text
);

create table gn_logpr (
  cod_empr smallint not null,
  rmt_logp integer not null,
  cod_usua varchar(8) not null,
  cod_prog varchar(8) not null,
  fec_proc {timestamp},
  hor_inic {timestamp},
  hor_fina {timestamp},
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, rmt_logp, cod_usua, cod_prog)
);

create table gn_rgpro (
  cod_empr smallint not null,
  rmt_ipro integer not null,
  cod_usua varchar(8) not null,
  cod_prog varchar(8) not null,
  fec_proc {timestamp},
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_empr, rmt_ipro, cod_usua, cod_prog)
);

-- Program master.
create table gn_progr (
  cod_prog varchar(8) not null,
  nom_prog varchar(60),
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (cod_prog)
);

create table gn_dlogf (
  act_usua varchar(8) not null,
  act_hora {timestamp} not null,
  act_esta varchar(1) not null,
  cod_empr smallint not null,
  rmt_logp integer not null,
  cod_usua varchar(8) not null,
  cod_prog varchar(8) not null,
  fec_proc {timestamp} not null,
  rmt_flag integer not null,
  txt_flag text,
  primary key (cod_empr, rmt_flag)
);

-- Consecutive numbers: inserted by position, so exactly these three columns in this order.
create table gn_cormt (
  cod_empr smallint not null,
  nom_tabl varchar(30) not null,
  rmt_maxi integer,
  primary key (cod_empr, nom_tabl)
);

-- Notes of the suite's notes button, one text per form and user.
create table gn_notas (
  nom_form varchar(60) not null,
  cod_usua varchar(8) not null,
  txt_nota text,
  act_usua varchar(8),
  act_hora {timestamp},
  act_esta varchar(1),
  primary key (nom_form, cod_usua)
);

-- Stand-in server: users (type A, D or C; per_usua holds the flags that follow the type letter
-- in the permission string; ind_acti A active or I inactive; ind_bloq S blocked, with men_bloq).
create table sv_usuar (
  cod_usua varchar(8) not null,
  nom_usua varchar(60),
  tip_usua varchar(1) not null,
  per_usua varchar(20),
  ind_acti varchar(1) not null,
  ind_bloq varchar(1) not null,
  men_bloq varchar(200),
  primary key (cod_usua)
);

-- Companies each user may use.
create table sv_usemp (
  cod_usua varchar(8) not null,
  cod_empr smallint not null,
  primary key (cod_usua, cod_empr)
);

-- Programs (of gn_progr) each user may run.
create table sv_usprg (
  cod_usua varchar(8) not null,
  cod_prog varchar(8) not null,
  primary key (cod_usua, cod_prog)
);

-- Server settings, one row (cod_para 1): short date format, version, date, trace mode
-- (S or N) and thread count, as the login answers them.
create table sv_param (
  cod_para smallint not null,
  for_fech varchar(20) not null,
  ver_serv varchar(20),
  fec_serv varchar(20),
  ind_traz varchar(1) not null,
  can_hilo smallint not null,
  primary key (cod_para)
);

-- Sessions that the menu hands over: the login is confirmed while one of the user's sessions
-- is open (fec_venc not passed, fec_sali empty).
create table sv_sesio (
  rmt_sesi {autoid},
  cod_usua varchar(8) not null,
  fec_inic {timestamp} not null,
  fec_venc {timestamp} not null,
  fec_sali {timestamp},
  cod_prog varchar(8)
);

create index gn_dloge_key on gn_dloge (cod_empr, rmt_logp, cod_usua, cod_prog, rmt_thrd);
create index nm_noved_conc on nm_noved (cod_empr, cod_empl, nro_cont, cod_conc);
create index sv_sesio_usua on sv_sesio (cod_usua);
)sql";

// Turns the neutral DDL into one engine's dialect by plain text replacement. Types without braces,
// such as smallint, varchar(n) and text, pass through unchanged, so they must be valid on both
// engines. A new placeholder needs a replacement here and a case in typeOf.
QString substituted(Engine engine)
{
    QString ddl = QString::fromUtf16(kDdl);
    const bool pg = engine == Engine::PostgreSQL;
    // The word real means different widths: 8 bytes on SQLite but 4 on PostgreSQL, which holds
    // only about six decimal digits. Employee codes and amounts in these columns would lose digits
    // there, hence double precision.
    ddl.replace(QStringLiteral("{double}"), pg ? QStringLiteral("double precision") : QStringLiteral("real"));
    // SQLite stores the text form; the declared name still tells readers of the schema (and of
    // column declarations) that the column holds dates. Such texts never read as numbers, so
    // the type's numeric affinity leaves them as they are.
    ddl.replace(QStringLiteral("{timestamp}"), QStringLiteral("timestamp"));
    ddl.replace(QStringLiteral("{blob}"), pg ? QStringLiteral("bytea") : QStringLiteral("blob"));
    // Both replacements carry the primary key clause themselves, so a table with an {autoid}
    // column must not declare another. SQLite accepts autoincrement only after "integer primary
    // key". On PostgreSQL, "by default" still lets an insert give its own number, as SQLite does.
    ddl.replace(QStringLiteral("{autoid}"),
                pg ? QStringLiteral("integer generated by default as identity primary key")
                   : QStringLiteral("integer primary key autoincrement"));
    return ddl;
}

// Cuts the DDL into single statements without comments or closing semicolons, in source order, so
// that each can be executed on its own and indexes come after their tables. Serves both create,
// through statements, and parseTables. Text after the last closing semicolon is dropped.
QStringList splitStatements(const QString &ddl)
{
    QStringList out;
    QString current;
    const QStringList lines = ddl.split(u'\n');
    for (const QString &line : lines) {
        // Only whole-line comments are recognised. Skipping them before the semicolon test means
        // that a comment ending in a semicolon can't close a statement. A comment placed after a
        // column on the same line would stay in the statement.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        // The line break is put back because parseTables later splits the statement into lines
        // again to find its columns.
        current += line + u'\n';
        // A semicolon counts only as the last character of a line, so two statements on one line
        // would come out as one.
        if (line.trimmed().endsWith(u';')) {
            // Trimming first removes the blank lines gathered since the previous statement and
            // leaves the semicolon as the last character, which the chop then takes off. The
            // result starts directly with "create", as the anchored pattern in parseTables
            // requires.
            QString stmt = current.trimmed();
            stmt.chop(1);
            out << stmt.trimmed();
            current.clear();
        }
    }
    return out;
}

// Maps a type as written in the DDL, placeholders included, to its ColumnType. The size is the
// length limit for varchar and 0 for every other type: varchar(80) gives VarChar with 80, {double}
// gives Double with 0. The comparison is exact and case-sensitive.
ColumnType typeOf(const QString &declared, int &size)
{
    size = 0;
    static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"));
    const auto m = varchar.match(declared);
    if (m.hasMatch()) {
        size = m.captured(1).toInt();
        return ColumnType::VarChar;
    }
    if (declared == u"smallint")
        return ColumnType::SmallInt;
    if (declared == u"integer" || declared == u"{autoid}")
        return ColumnType::Integer;
    if (declared == u"{double}")
        return ColumnType::Double;
    if (declared == u"{timestamp}")
        return ColumnType::DateTime;
    if (declared == u"{blob}")
        return ColumnType::Blob;
    if (declared == u"text")
        return ColumnType::Text;
    // An unknown type ends the program, because the DDL is compiled in and a type missing here is
    // a programming error rather than bad input. qFatal doesn't return, so no value is needed
    // after it.
    qFatal("schema: unknown column type %s", qPrintable(declared));
}

// Builds the table descriptions from the raw DDL, keeping tables and columns in the order they are
// written. It reads the text before substitution, since "{timestamp}" or "{autoid}" says more
// about a column than an engine's own type does.
QList<SchemaTable> parseTables()
{
    QList<SchemaTable> tables;
    static const QRegularExpression head(QStringLiteral("^create table (\\w+) \\("));
    static const QRegularExpression pk(QStringLiteral("^primary key \\(([^)]*)\\)"));
    // Three captures: name, type, and the rest of the line. The type is either a placeholder in
    // braces or one word with an optional length, so "nom_empr varchar(80) not null" gives
    // nom_empr, varchar(80) and " not null". A type of two words would be cut after the first,
    // which is why double precision goes through a placeholder.
    static const QRegularExpression col(QStringLiteral("^(\\w+) (\\{\\w+\\}|\\w+(?:\\(\\d+\\))?)(.*)$"));
    for (const QString &stmt : splitStatements(QString::fromUtf16(kDdl))) {
        const auto h = head.match(stmt);
        // Index statements come through the same split and are passed over here.
        if (!h.hasMatch())
            continue;
        SchemaTable table;
        table.name = h.captured(1);
        const QStringList lines = stmt.split(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QString line = lines[i].trimmed();
            if (line.endsWith(u','))
                line.chop(1);
            if (line.isEmpty() || line == u")")
                continue;
            // The key clause must be tested before the column pattern, which would also match it,
            // as a column "primary" of type "key", and typeOf would then stop the program.
            const auto p = pk.match(line);
            if (p.hasMatch()) {
                // Composite keys keep their declared order: "primary key (cod_empr, cod_carg)"
                // gives cod_empr, then cod_carg.
                for (const QString &k : p.captured(1).split(u','))
                    table.primaryKey << k.trimmed();
                continue;
            }
            const auto c = col.match(line);
            if (!c.hasMatch())
                qFatal("schema: cannot read column line %s", qPrintable(line));
            SchemaColumn column;
            column.name = c.captured(1);
            column.type = typeOf(c.captured(2), column.size);
            // An {autoid} column counts as required although its line has no "not null": its
            // expansion makes it the primary key. Here required means that the column holds no
            // null, not that an insert must supply a value, since the database can number it.
            column.required = c.captured(3).contains(QStringLiteral("not null"))
                              || c.captured(2) == u"{autoid}";
            // Tables such as gn_dloge have no key clause of their own, so their key is recorded
            // from the {autoid} column.
            if (c.captured(2) == u"{autoid}")
                table.primaryKey << column.name;
            table.columns << column;
        }
        tables << table;
    }
    return tables;
}

} // namespace

// Returns the DDL as written, with its comments and placeholders. It can't be executed in this
// form; statements gives the executable one.
QString Schema::ddlText()
{
    return QString::fromUtf16(kDdl);
}

QStringList Schema::statements(Engine engine)
{
    return splitStatements(substituted(engine));
}

// Creates all tables and indexes, or none: both engines can roll back DDL, so the first failing
// statement undoes those before it. The statements have no "if not exists", so a table that is
// already there makes the call fail with DatabaseError. The connection must not be inside a
// transaction when this is called.
void Schema::create(QSqlDatabase &db)
{
    const Engine engine = engineOf(db);
    if (!db.transaction())
        throw DatabaseError(QStringLiteral("No se pudo iniciar la transacción: %1").arg(db.lastError().text()));
    QSqlQuery q(db);
    for (const QString &stmt : statements(engine)) {
        if (!q.exec(stmt)) {
            // The error text is copied first, because finishing the query or rolling back can
            // replace the stored error. The query is finished before the rollback so that no
            // statement is still active when the transaction ends.
            const QString why = q.lastError().text();
            q.finish();
            db.rollback();
            throw DatabaseError(QStringLiteral("No se pudo crear el esquema: %1\n%2").arg(why, stmt));
        }
    }
    q.finish();
    // A commit can fail too. The transaction is then rolled back, so that the connection isn't
    // left inside it, and the message is again saved beforehand.
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        throw DatabaseError(QStringLiteral("No se pudo crear el esquema: %1").arg(why));
    }
}

const QList<SchemaTable> &Schema::tables()
{
    // Parsed on the first call and constant from then on. C++ makes this initialisation
    // thread-safe, and since the list is never changed, pointers to its tables and columns stay
    // valid until the program ends.
    static const QList<SchemaTable> parsed = parseTables();
    return parsed;
}

// Finds a table by name, ignoring case, or returns null when the schema has none. The pointer
// belongs to the static list and must not be deleted.
const SchemaTable *Schema::table(const QString &name)
{
    for (const SchemaTable &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Finds a column within one table, ignoring case. Null means that either the table or the column
// is unknown; the result doesn't tell which.
const SchemaColumn *Schema::column(const QString &tableName, const QString &columnName)
{
    const SchemaTable *t = table(tableName);
    if (!t)
        return nullptr;
    for (const SchemaColumn &c : t->columns) {
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

// Finds a column by name alone, for when the table isn't known. Many names recur across tables,
// and the first table in DDL order answers for all of them. The type usually agrees, but other
// details may not: act_usua is found in gn_empre, where it may be null, while gn_dloge requires
// it. Use column when such details matter.
const SchemaColumn *Schema::columnNamed(const QString &name)
{
    static const QHash<QString, const SchemaColumn *> byName = [] {
        QHash<QString, const SchemaColumn *> h;
        for (const SchemaTable &t : tables()) {
            for (const SchemaColumn &c : t.columns) {
                // Keeps the first occurrence; a plain insert would overwrite it and let the last
                // table win.
                if (!h.contains(c.name))
                    h.insert(c.name, &c);
            }
        }
        return h;
    }();
    // Keys are stored as spelled in the DDL, which is lower case, so lowering the argument makes
    // the lookup ignore case. A column declared with a capital letter could not be found here.
    return byName.value(name.toLower(), nullptr);
}

} // namespace pramix::db
