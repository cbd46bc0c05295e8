// Fills a dataset as a provider answers the employee query (100,000 rows of 33 columns by
// default), opens it, walks it reading every field as the report does, and prints the time of
// each step, the bytes the rows take and the process's peak memory.
//
//   pramix-bench-dataset [ROWS]

#include "platform/data/ClientDataSet.h"
#include "platform/data/DCOMConnection.h"
#include "platform/data/RemoteServerRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace pramix;

namespace {

// Column names, types and sizes that makeRows() follows; the size stays 0 where none is given.
FieldDefs employeeFields()
{
    FieldDefs f;
    auto add = [&](const char *name, FieldType type, int size = 0) { f.append(FieldDef(QString::fromLatin1(name), type, size)); };
    add("cod_empr", ftSmallint);
    add("cod_empl", ftFloat);
    add("nom_empl", ftString, 25);
    add("ape_empl", ftString, 25);
    add("nro_cont", ftString, 12);
    add("ind_acti", ftString, 1);
    add("cod_tnom", ftSmallint);
    add("cod_ccos", ftSmallint);
    add("cod_cenp", ftSmallint);
    add("cod_gpro", ftSmallint);
    add("sue_basi", ftFloat);
    add("con_fij1", ftFloat);
    add("con_fij2", ftFloat);
    add("con_fij3", ftFloat);
    add("cod_inte", ftString, 6);
    add("cod_carg", ftString, 6);
    for (const char *n : {"cod_niv1", "cod_niv2", "cod_niv3", "cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7", "rmt_nive"})
        add(n, ftInteger);
    add("act_esta", ftString, 1);
    add("act_usua", ftString, 8);
    add("act_hora", ftDateTime);
    add("fec_ingr", ftDateTime);
    add("tip_rete", ftFixedChar, 1);
    add("tel_trab", ftFixedChar, 20);
    add("dir_part", ftFixedChar, 50);
    add("cod_arbo", ftSmallint);
    add("ide_arbo", ftFixedChar, 2);
    return f;
}

// Values depend only on the row and column, so each run fills the same table. Columns of a storage
// kind not handled below stay as appendRow() made them.
DataTable makeRows(int count)
{
    DataTable t(employeeFields());
    t.reserve(count);
    for (int r = 0; r < count; ++r) {
        t.appendRow();
        for (int c = 0; c < t.columnCount(); ++c) {
            const FieldDef &f = t.fields()[c];
            switch (storageKindOf(f.dataType)) {
            // Stays within 0 to 499, which also fits the smallint columns: row 100 of column 0
            // gives 700 % 500 = 200.
            case StorageKind::Int32: t.setInt(r, c, (r * 7 + c) % 500); break;
            case StorageKind::Double: t.setDouble(r, c, 40000.0 + r * 0.5 + c); break;
            case StorageKind::Text: {
                const QString text = QStringLiteral("Texto %1 de la columna %2 del empleado").arg(r).arg(c);
                // Cut to the declared size, or to 20 characters when there is none: row 0 of
                // nro_cont, size 12, holds "Texto 0 de l".
                t.setText(r, c, QStringView(text).left(f.size > 0 ? f.size : 20));
                break;
            }
            default: break;
            }
        }
    }
    return t;
}

// Answers any provider and query with freshly made rows, so the open time measured in main()
// includes generating them.
class BenchServer : public RemoteServer
{
public:
    explicit BenchServer(int rows) : m_rows(rows) {}
    Variant invoke(const QString &, std::span<Variant>) override { return Variant(); }
    DataTable fetch(const QString &, const QString &, const QList<ProviderParam> &) override { return makeRows(m_rows); }

private:
    int m_rows;
};

// The figure is a high-water mark, in KiB on Linux, and does not fall when memory is released;
// main() therefore takes a first reading before any rows exist.
long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const long before = peakKiB();

    auto server = std::make_shared<BenchServer>(rows);
    // Hands out the same server for each request. The name has to match the one set on the
    // connection, and the registration has to be alive when the dataset opens.
    RemoteServerRegistration reg(QStringLiteral("Bench.Server"), [server](const ServerIdentity &) { return server; });
    DCOMConnection connection;
    connection.setServerName(QStringLiteral("Bench.Server"));
    ClientDataSet ds;
    ds.setRemoteServer(&connection);
    ds.setProviderName(QStringLiteral("DtsPNmContr"));

    QElapsedTimer timer;
    timer.start();
    ds.open();
    // restart() returns the elapsed time and begins timing the next step at once.
    const qint64 openMs = timer.restart();

    // Sums what the walks read, so that the reads have a used result; it also decides the exit
    // code.
    qint64 chars = 0;
    QList<Field *> fields = ds.fields();
    for (ds.first(); !ds.eof(); ds.next())
        for (Field *f : fields)
            chars += f->asString().size();
    const qint64 walkMs = timer.restart();

    // Looks the fields up again on each row, to show the cost of access by name against the field
    // pointers kept above.
    for (ds.first(); !ds.eof(); ds.next())
        chars += ds.fieldByName(QStringLiteral("NRO_CONT")).asString().size() +
                 qint64(ds.fieldByName(QStringLiteral("cod_empl")).asFloat());
    const qint64 byNameMs = timer.restart();

    std::printf("rows %d, columns %d\n", ds.recordCount(), ds.fieldCount());
    std::printf("open (fill + bind): %lld ms\n", static_cast<long long>(openMs));
    // 330 ms over 100,000 rows of 33 columns, 3.3 million cells, prints as 100.0 ns per cell.
    std::printf("walk, every field as text: %lld ms (%.1f ns per cell)\n", static_cast<long long>(walkMs),
                walkMs * 1e6 / (double(rows) * ds.fieldCount()));
    std::printf("walk, two fields by name: %lld ms\n", static_cast<long long>(byNameMs));
    std::printf("rows held: %.1f MiB (%.0f bytes per row)\n", ds.table().memoryUsage() / 1048576.0,
                double(ds.table().memoryUsage()) / rows);
    std::printf("peak memory: %ld KiB (before: %ld KiB)\n", peakKiB(), before);
    return chars > 0 ? 0 : 1;
}
