/*
 * Checks that a table written as an XML data packet reads back unchanged, that malformed packets
 * are refused, and that datasets can save and load packets as files. The first test compares the
 * table before and after, column by column and then cell by cell. The dataset test shows that
 * loading goes through the receiving dataset's own fields, and that a failed load leaves its rows
 * alone.
 */
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataPacket.h"
#include "support/FakeServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pramix;

namespace {

TEST(DataPacket, RoundTripKeepsFieldsAndValues)
{
    // This field sets every attribute compared later, and its label holds angle brackets and an
    // accent, which the XML must escape and encode.
    FieldDef fixed(QStringLiteral("COD_PROG"), ftFixedChar, 8);
    fixed.fixed = true;
    fixed.required = true;
    fixed.displayLabel = QStringLiteral("Programa <código>");
    const FieldDefs fields = {
        fixed,
        {QStringLiteral("COD_EMPR"), ftSmallint},
        {QStringLiteral("RMT_LOGP"), ftLargeint},
        {QStringLiteral("VAL"), ftFloat},
        {QStringLiteral("FEC_PROC"), ftDateTime},
        {QStringLiteral("ACTIVO"), ftBoolean},
        {QStringLiteral("TXT_ERRO"), ftMemo},
        {QStringLiteral("BMP_REPO"), ftBlob},
        {QStringLiteral("LIBRE"), ftUnknown},
    };
    const DateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 7, 250);
    // The values are picked to be hard to carry in XML: an integer beyond 32 bits, repeated
    // blanks, line breaks, markup, a control character that XML 1.0 does not allow, and bytes with
    // a zero among them. The second row mixes nulls with an empty text, which must not turn into
    // one another, and has a date before day zero.
    const DataTable source = test::makeTable(
        fields, {
                    {Variant(QStringLiteral("NOMINA")), Variant(short(-3)), Variant(qint64(1) << 40), Variant(0.1),
                     Variant::fromDateTime(when), Variant(true),
                     Variant(QStringLiteral("<b>15</b>  línea & más\r\n\tsegunda\x01")),
                     Variant(QString::fromLatin1(QByteArray("\x89PNG\0\xff", 6))), Variant(2.5)},
                    {Variant(QStringLiteral("X")), Variant::null(), Variant::null(), Variant::null(),
                     Variant::fromDateTime(-1.25), Variant(false), Variant(QString()), Variant::null(),
                     Variant(QStringLiteral("texto"))},
                });

    const DataTable back = DataPacket::read(DataPacket::write(source));
    // Fatal, because the loops below index both field lists up to this count.
    ASSERT_EQ(back.columnCount(), fields.size());
    for (int c = 0; c < back.columnCount(); ++c) {
        SCOPED_TRACE(fields[c].name.toStdString());
        EXPECT_EQ(back.fields()[c].name, fields[c].name);
        EXPECT_EQ(back.fields()[c].dataType, fields[c].dataType);
        EXPECT_EQ(back.fields()[c].size, fields[c].size);
        EXPECT_EQ(back.fields()[c].fixed, fields[c].fixed);
        EXPECT_EQ(back.fields()[c].required, fields[c].required);
        EXPECT_EQ(back.fields()[c].displayLabel, fields[c].displayLabel);
    }
    ASSERT_EQ(back.rowCount(), 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < back.columnCount(); ++c) {
            SCOPED_TRACE(QStringLiteral("row %1 column %2").arg(r).arg(fields[c].name).toStdString());
            EXPECT_EQ(back.isNull(r, c), source.isNull(r, c));
            // The type and text are compared only for cells with a value; for nulls, the line
            // above is the whole check.
            if (!source.isNull(r, c)) {
                EXPECT_EQ(back.value(r, c).basicType(), source.value(r, c).basicType());
                EXPECT_EQ(back.text(r, c), source.text(r, c));
            }
        }
    // Compares the numbers themselves, since equal texts could hide a loss in the milliseconds or
    // the last digits.
    EXPECT_EQ(back.value(0, 4).toDateTime(), when);
    EXPECT_EQ(back.value(1, 4).toDateTime(), -1.25);
    // The length is given because the text has a zero byte in it and would otherwise end there.
    EXPECT_EQ(back.bytes(0, 7), QByteArray("\x89PNG\0\xff", 6));
    EXPECT_EQ(back.value(0, 3).toDouble(), 0.1);
}

TEST(DataPacket, InvalidPacketsAreRefused)
{
    // The list goes from no XML at all to small faults in a nearly good packet: no field list, an
    // unknown type, a nameless field, "12x" as an integer, more or fewer values than fields, month
    // 13, and a tag left open.
    const char *packets[] = {
        "",
        "not xml",
        "<OTHER/>",
        "<DATAPACKET Version=\"1\"><ROWDATA/></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftNothing\"/></FIELDS></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Type=\"ftString\"/></FIELDS></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftInteger\"/></FIELDS>"
        "<ROWDATA><ROW><V>12x</V></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftInteger\"/></FIELDS>"
        "<ROWDATA><ROW><V>1</V><V>2</V></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftInteger\"/></FIELDS>"
        "<ROWDATA><ROW></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftDateTime\"/></FIELDS>"
        "<ROWDATA><ROW><V>2024-13-01T00:00:00.000</V></ROW></ROWDATA></DATAPACKET>",
        "<DATAPACKET><FIELDS><FIELD Name=\"A\" Type=\"ftString\"/></FIELDS>"
        "<ROWDATA><ROW><V>unclosed</ROW></ROWDATA></DATAPACKET>",
    };
    for (const char *p : packets) {
        SCOPED_TRACE(p);
        // Parsing, structure and conversion faults must all surface as the same exception type, so
        // callers need one handler.
        EXPECT_THROW(DataPacket::read(QByteArray(p)), DatabaseError);
    }
}

TEST(DataPacket, DatasetSavesAndLoads)
{
    ClientDataSet cds;
    cds.addField(FieldDef(QStringLiteral("TEX_EROR"), ftMemo));
    cds.createDataSet();
    for (const char *line : {"uno", "dos", "tres"}) {
        cds.append();
        cds.field(0).setAsString(QString::fromUtf8(line));
        cds.post();
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("errores.xml"));
    cds.saveToFile(file);

    ClientDataSet other;
    // Same name in another case, but a different type and a size of 2. The loaded values are
    // fitted to this field, so "uno" becomes "un".
    other.addField(FieldDef(QStringLiteral("tex_eror"), ftString, 2));
    other.createDataSet();
    other.loadFromFile(file);
    EXPECT_EQ(other.recordCount(), 3);
    // Read without a move, so loading leaves the first row current.
    EXPECT_EQ(other.field(0).asString(), QStringLiteral("un"));

    // A bad packet leaves what was loaded.
    EXPECT_THROW(other.setXmlData(QStringLiteral("<DATAPACKET/>")), DatabaseError);
    EXPECT_TRUE(other.active());
    EXPECT_EQ(other.recordCount(), 3);
    // A file that cannot be opened raises a different exception from a packet that cannot be read.
    EXPECT_THROW(other.loadFromFile(dir.filePath(QStringLiteral("missing.xml"))), InOutError);
}

} // namespace
