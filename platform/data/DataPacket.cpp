/*
 * Turns a DataTable into XML text and back. write() streams the fields and then the rows, choosing
 * the text form of a value by the storage kind of its column. read() pulls the same elements,
 * builds the table from the fields and hands each non-null value to storeValue(), which reverses
 * that form. Values are matched to fields by position, so the fields have to come first.
 * Rejections go through invalid() as DatabaseError, and since the table is local to read(), a
 * failure hands nothing half filled to the caller.
 */
#include "platform/data/DataPacket.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace pramix {

namespace {

// Day zero of a DateTime value: 1899-12-31 is day 1 and 1900-01-01 is day 2. Both conversions
// below count from it, so they must share it.
const QDate kEpoch(1899, 12, 30);
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QString dateTimeText(DateTime value)
{
    const DateTimeParts parts = SplitDateTime(value);
    const QDate date = kEpoch.addDays(parts.day);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(parts.msecs));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

// Reads what dateTimeText() writes. Without a "T" the time is midnight; with one, the time must
// have all its parts down to the milliseconds, so "10:30" alone is refused. On failure result
// keeps its former value. Examples: 1900-01-01T12:00:00.000 is day 2 plus 0.5, giving 2.5;
// 1899-12-29T06:00:00.000 is day -1 with fraction 0.25, giving -1.25.
bool parseDateTime(const QString &text, DateTime &result)
{
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    const QDate date = QDate::fromString(t < 0 ? text : text.left(t), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (t >= 0) {
        time = QTime::fromString(text.mid(t + 1), QStringLiteral("HH:mm:ss.zzz"));
        if (!time.isValid())
            return false;
    }
    const qint64 day = kEpoch.daysTo(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction still counts forward from midnight.
    result = day >= 0 ? double(day) + fraction : double(day) - fraction;
    return true;
}

// Tells whether the text survives a trip through XML unchanged. A carriage return is refused too,
// since an XML parser turns it into a line feed. A high surrogate followed by a low one passes as
// a pair and both units are skipped; a half on its own fails.
bool xmlSafe(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Being noreturn, it lets callers go on after a failed check without a return of their own;
// readBool() ends in it for that reason.
[[noreturn]] void invalid(const QString &why)
{
    throw DatabaseError(QStringLiteral("Invalid data packet: %1").arg(why));
}

} // namespace

// Writes the rows in table order with one V per column, nulls included, because read() finds the
// field of a value by counting the V elements. Attributes of a V must be written before its
// characters: QXmlStreamWriter takes them only straight after the start element, which is why the
// text is prepared first and written last.
QByteArray DataPacket::write(const DataTable &table)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &f : table.fields()) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("Name"), f.name);
        xml.writeAttribute(QStringLiteral("Type"), fieldTypeName(f.dataType));
        xml.writeAttribute(QStringLiteral("Size"), QString::number(f.size));
        xml.writeAttribute(QStringLiteral("Fixed"), boolText(f.fixed));
        xml.writeAttribute(QStringLiteral("Required"), boolText(f.required));
        xml.writeAttribute(QStringLiteral("ReadOnly"), boolText(f.readOnly));
        xml.writeAttribute(QStringLiteral("Label"), f.displayLabel);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (int row = 0; row < table.rowCount(); ++row) {
        xml.writeStartElement(QStringLiteral("ROW"));
        for (int col = 0; col < table.columnCount(); ++col) {
            const FieldDef &f = table.fields()[col];
            // A null needs its own mark, since an empty V in a text column stands for an empty
            // text.
            if (table.isNull(row, col)) {
                xml.writeEmptyElement(QStringLiteral("V"));
                xml.writeAttribute(QStringLiteral("Null"), QStringLiteral("true"));
                continue;
            }
            xml.writeStartElement(QStringLiteral("V"));
            const StorageKind kind = storageKindOf(f.dataType);
            QString text;
            switch (kind) {
            case StorageKind::Int32:
            case StorageKind::Int64: text = QString::number(table.value(row, col).toInt64()); break;
            case StorageKind::Double: {
                const double d = table.value(row, col).toDouble();
                // Seventeen significant digits bring any double back to the same bits, where the
                // shorter default form would round it. 0.1 is written as 0.10000000000000001.
                text = isDateTimeType(f.dataType) ? dateTimeText(d) : QString::number(d, 'g', 17);
                break;
            }
            case StorageKind::Boolean: text = boolText(table.value(row, col).toBool()); break;
            case StorageKind::Bytes: text = QString::fromLatin1(table.bytes(row, col).toBase64()); break;
            case StorageKind::Text: text = table.text(row, col); break;
            case StorageKind::Variant: {
                const Variant v = table.value(row, col);
                // The column does not say what an untyped value holds, so its type code goes along
                // and storeValue() uses it to rebuild the value.
                xml.writeAttribute(QStringLiteral("VarType"), QString::number(v.basicType()));
                text = v.basicType() == varDate ? dateTimeText(v.toDateTime())
                       : (v.basicType() == varDouble || v.basicType() == varSingle || v.basicType() == varCurrency)
                           ? QString::number(v.toDouble(), 'g', 17)
                           : VarToStr(v);
                break;
            }
            }
            if (xmlSafe(text)) {
                xml.writeCharacters(text);
            } else {
                // Fallback for text XML cannot hold: the UTF-16 units go out low byte first, then
                // as base64. A single U+0001 becomes the bytes 01 00 and is written as "AQA=". The
                // byte order is spelled out by hand, so the packet does not depend on the machine.
                xml.writeAttribute(QStringLiteral("Encoding"), QStringLiteral("utf16le-base64"));
                QByteArray raw;
                raw.reserve(text.size() * 2);
                for (QChar ch : text) {
                    raw.append(char(ch.unicode() & 0xFF));
                    raw.append(char(ch.unicode() >> 8));
                }
                xml.writeCharacters(QString::fromLatin1(raw.toBase64()));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

namespace {

// A missing or empty attribute counts as false, which makes the flags optional. The comparison is
// exact, so "True" or "1" is refused.
bool readBool(const QXmlStreamAttributes &a, const QString &name)
{
    const QStringView v = a.value(name);
    if (v.isEmpty() || v == QLatin1String("false"))
        return false;
    if (v == QLatin1String("true"))
        return true;
    invalid(QStringLiteral("attribute %1 is \"%2\", not true or false").arg(name, v.toString()));
}

// Converts the text by the storage kind of the column and stores it in the cell. The caller has
// already undone the base64 form of unsafe text and skipped null values. Text that does not parse
// ends in bad(), which throws, so nothing is stored for it.
void storeValue(DataTable &table, int row, int col, const QString &text, const QXmlStreamAttributes &attrs)
{
    const FieldDef &f = table.fields()[col];
    const StorageKind kind = storageKindOf(f.dataType);
    auto bad = [&]() { invalid(QStringLiteral("\"%1\" is not a value of field %2").arg(text, f.name)); };
    // An empty element leaves the cell as appendRow() made it; text columns go on, because there
    // an empty string is a real value.
    if (text.isEmpty() && kind != StorageKind::Text)
        return;
    bool ok = true;
    switch (kind) {
    case StorageKind::Int32:
    case StorageKind::Int64: {
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            bad();
        table.setInt(row, col, v);
        break;
    }
    case StorageKind::Double: {
        double d = 0;
        if (isDateTimeType(f.dataType))
            ok = parseDateTime(text, d);
        else
            d = QLocale::c().toDouble(text, &ok);
        if (!ok)
            bad();
        table.setDouble(row, col, d);
        break;
    }
    case StorageKind::Boolean:
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            bad();
        table.setBool(row, col, text == QLatin1String("true"));
        break;
    case StorageKind::Bytes: {
        // The strict option makes a stray character an error; by default Qt skips such characters
        // and would decode damaged data without notice.
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            bad();
        table.setBytes(row, col, *decoded);
        break;
    }
    case StorageKind::Text: table.setText(row, col, text); break;
    case StorageKind::Variant: {
        const VarType vt = VarType(attrs.value(QStringLiteral("VarType")).toUInt());
        // Starts as the plain text, so a type code with no case below keeps the value as a string.
        Variant v(text);
        switch (vt) {
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord: v = Variant(text.toInt(&ok)); break;
        case varLongWord:
        case varInt64:
        case varUInt64: v = Variant(text.toLongLong(&ok)); break;
        case varSingle:
        case varDouble:
        case varCurrency: v = Variant(QLocale::c().toDouble(text, &ok)); break;
        case varDate: {
            double d = 0;
            ok = parseDateTime(text, d);
            v = Variant::fromDateTime(d);
            break;
        }
        case varBoolean: v = Variant(text == QLatin1String("true")); break;
        default: break;
        }
        if (!ok)
            bad();
        table.setValue(row, col, v);
        break;
    }
    }
}

} // namespace

// Walks the elements with nested readNextStartElement() loops. Each loop ends at the closing tag
// of its parent or at an XML error, so leaving a loop does not by itself mean success; hasError()
// is asked afterwards. Elements under the root other than FIELDS and ROWDATA are skipped.
DataTable DataPacket::read(const QByteArray &data)
{
    QXmlStreamReader xml(data);
    // Malformed XML and a wrong root both land here; the reader's own message is preferred when it
    // has one.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("DATAPACKET"))
        invalid(xml.hasError() ? xml.errorString() : QStringLiteral("the root element is not DATAPACKET"));

    FieldDefs fields;
    DataTable table;
    bool haveFields = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("FIELDS")) {
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("FIELD"))
                    invalid(QStringLiteral("unexpected element %1 among the fields").arg(xml.name().toString()));
                const QXmlStreamAttributes a = xml.attributes();
                FieldDef f;
                f.name = a.value(QStringLiteral("Name")).toString();
                const QString type = a.value(QStringLiteral("Type")).toString();
                f.dataType = fieldTypeFromName(type);
                if (f.name.isEmpty())
                    invalid(QStringLiteral("a field has no name"));
                // ftUnknown is a legal type and also the result for a name that is not recognised.
                // Comparing with the written name tells the two apart.
                if (f.dataType == ftUnknown && type != QLatin1String("ftUnknown"))
                    invalid(QStringLiteral("field %1 has the unknown type \"%2\"").arg(f.name, type));
                bool ok = true;
                const QStringView size = a.value(QStringLiteral("Size"));
                f.size = size.isEmpty() ? 0 : size.toInt(&ok);
                if (!ok || f.size < 0)
                    invalid(QStringLiteral("field %1 has the size \"%2\"").arg(f.name, size.toString()));
                f.fixed = readBool(a, QStringLiteral("Fixed"));
                f.required = readBool(a, QStringLiteral("Required"));
                f.readOnly = readBool(a, QStringLiteral("ReadOnly"));
                f.displayLabel = a.value(QStringLiteral("Label")).toString();
                fields.append(f);
                // Moves past the end of this FIELD, so that the next readNextStartElement() finds
                // its sibling and not something inside it.
                xml.skipCurrentElement();
            }
            // The columns must exist before the first row is appended, so the table is built as
            // soon as FIELDS ends.
            table = DataTable(fields);
            haveFields = true;
        } else if (xml.name() == QLatin1String("ROWDATA")) {
            if (!haveFields)
                invalid(QStringLiteral("the rows come before the fields"));
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("ROW"))
                    invalid(QStringLiteral("unexpected element %1 among the rows").arg(xml.name().toString()));
                const int row = table.appendRow();
                int col = 0;
                while (xml.readNextStartElement()) {
                    // Catches a surplus value before it is stored out of range; the check after
                    // the loop catches missing ones. With three fields, a fourth V fails here and
                    // a row of two fails there.
                    if (xml.name() != QLatin1String("V") || col >= table.columnCount())
                        invalid(QStringLiteral("row %1 does not hold one value per field").arg(row + 1));
                    // Copied now, because readElementText() moves the reader to the end tag, where
                    // the attributes are gone.
                    const QXmlStreamAttributes a = xml.attributes();
                    const bool isNull = readBool(a, QStringLiteral("Null"));
                    const QString encoding = a.value(QStringLiteral("Encoding")).toString();
                    QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    if (xml.hasError())
                        break;
                    if (encoding == QLatin1String("utf16le-base64")) {
                        const auto raw =
                            QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
                        // Each UTF-16 unit takes two bytes, so an odd count means the data was cut
                        // or damaged.
                        if (!raw || raw.decoded.size() % 2)
                            invalid(QStringLiteral("row %1 holds a badly encoded text").arg(row + 1));
                        const QByteArray &bytes = raw.decoded;
                        text.resize(bytes.size() / 2);
                        // Joins low and high byte again. The quint8 casts matter where char is
                        // signed: byte 0xE9 would otherwise widen to -23 and set the bits of the
                        // high byte as well.
                        for (qsizetype k = 0; k < text.size(); ++k)
                            text[k] = QChar(char16_t(quint8(bytes[2 * k]) | (quint8(bytes[2 * k + 1]) << 8)));
                    } else if (!encoding.isEmpty()) {
                        invalid(QStringLiteral("unknown encoding \"%1\"").arg(encoding));
                    }
                    if (!isNull)
                        storeValue(table, row, col, text, a);
                    // Nulls count as well, or the values after them would land one field too far
                    // left.
                    ++col;
                }
                // Skipped after an XML error, as a row cut short would be reported as a wrong
                // value count instead of the real cause.
                if (!xml.hasError() && col != table.columnCount())
                    invalid(QStringLiteral("row %1 does not hold one value per field").arg(row + 1));
            }
        } else {
            xml.skipCurrentElement();
        }
        if (xml.hasError())
            break;
    }
    // Errors that merely broke the loops above are raised here, before a partly filled table could
    // be returned.
    if (xml.hasError())
        invalid(xml.errorString());
    if (!haveFields)
        invalid(QStringLiteral("it has no fields"));
    return table;
}

} // namespace pramix
