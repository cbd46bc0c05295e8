/*
 * Keeps a DataTable in memory and moves a cursor over it. openWith() installs rows, whether from
 * fetchRows() or handed in by a subclass: it binds the fields to columns, builds the filter view
 * and then sets the state. Two numberings meet here: m_pos counts visible records, while table
 * rows are physical, and m_view maps the first to the second unless m_allVisible is set. Edits
 * write straight into the table, so edit() keeps a backup for cancel(), and moving the cursor
 * posts a pending edit first. Callbacks run regardless of disableControls(); signals are held back
 * by it.
 */
#include "platform/data/DataSet.h"

#include "platform/core/Exception.h"

#include <QLocale>

#include <algorithm>

namespace pramix {

// A parsed filter: one comparison of a field with a literal.
struct DataSet::FilterExpr
{
    enum Op { Eq, Ne, Lt, Gt, Le, Ge };
    QString field;
    Op op = Eq;
    Variant literal; // null for NULL

    // Resolved against the open rows.
    int column = -1;
    // rebuildView() fills these for the table that is open: number serves numeric and Boolean
    // columns, text serves text and binary ones, and untyped columns compare with literal itself.
    StorageKind kind = StorageKind::Variant;
    double number = 0;
    QString text;

    // Takes the sign of "cell compared with literal", so one test covers all storage kinds. A cell
    // of 3 against the literal 5 gives -1, which holds for Ne, Lt and Le.
    bool holds(int cmp) const
    {
        switch (op) {
        case Eq: return cmp == 0;
        case Ne: return cmp != 0;
        case Lt: return cmp < 0;
        case Gt: return cmp > 0;
        case Le: return cmp <= 0;
        case Ge: return cmp >= 0;
        }
        return false;
    }
};

namespace {

int sign(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// Puts the object name in front when there is one, so that a dataset named Orders reports "Orders:
// Field 'X' not found".
void DataSet::raise(const QString &message) const
{
    if (objectName().isEmpty())
        throw DatabaseError(message);
    throw DatabaseError(QStringLiteral("%1: %2").arg(objectName(), message));
}

void DataSet::checkActive() const
{
    if (!active())
        raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void DataSet::open()
{
    if (active())
        return;
    // The rows are fetched before any member changes, so a failing fetch leaves the dataset
    // closed.
    openWith(fetchRows());
}

// Common end of all ways to open. The state changes only after the steps that can fail for a
// missing field, so a failure leaves the dataset inactive. Callers that replace open rows call
// close() first.
void DataSet::openWith(DataTable rows)
{
    bindFields(std::move(rows));
    // A filter set while the dataset was closed is resolved against real columns here for the
    // first time, and may name a field these rows lack. The table and the fields made from it are
    // then dropped again.
    try {
        rebuildView();
    } catch (...) {
        m_table = DataTable();
        if (!hasPersistentFields())
            m_fields.clear();
        throw;
    }
    m_state = dsBrowse;
    // recordCount() answers 0 for an inactive dataset, so this must follow the change of state.
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    if (m_afterOpen)
        m_afterOpen(this);
    if (m_afterScroll)
        m_afterScroll(this);
    if (!controlsDisabled()) {
        emit opened();
        emit dataChanged();
        emit currentRowChanged();
    }
}

// Without persistent fields, the fields are made anew from the columns. With them, the Field
// objects stay and the table is reshaped to fit. A missing column raises before m_table is
// touched.
void DataSet::bindFields(DataTable rows)
{
    if (!hasPersistentFields()) {
        m_fields.clear();
        const FieldDefs &defs = rows.fields();
        for (qsizetype i = 0; i < defs.size(); ++i)
            m_fields.push_back(std::make_unique<Field>(this, defs[i], int(i)));
        m_table = std::move(rows);
        return;
    }
    std::vector<int> columns;
    columns.reserve(std::size_t(m_persistentDefs.size()));
    for (const FieldDef &def : m_persistentDefs) {
        const int col = rows.indexOf(def.name);
        if (col < 0)
            raise(QStringLiteral("Field '%1' not found").arg(def.name));
        columns.push_back(col);
    }
    // A persistent field's index is its place in m_persistentDefs, so the columns have to be put
    // in that order. Definitions B, A over rows with A, B, C give columns {1, 0}.
    m_table = DataTable::project(std::move(rows), m_persistentDefs, columns);
}

// Drops a pending edit instead of posting it, unlike cursor movement. The before-close callback
// runs first, while rows and current record can still be read. Fields made from the rows are
// destroyed here, so pointers to them end with the open period; persistent fields stay.
void DataSet::close()
{
    if (!active())
        return;
    if (m_beforeClose)
        m_beforeClose(this);
    if (m_state == dsEdit || m_state == dsInsert)
        cancel();
    m_state = dsInactive;
    m_table = DataTable();
    if (!hasPersistentFields())
        m_fields.clear();
    m_view.clear();
    m_allVisible = true;
    m_pos = -1;
    m_eof = m_bof = true;
    if (!controlsDisabled()) {
        emit closed();
        emit dataChanged();
    }
}

void DataSet::setActive(bool value)
{
    if (value)
        open();
    else
        close();
}

void DataSet::addField(const FieldDef &def)
{
    if (active())
        raise(QStringLiteral("Cannot change the fields of an open dataset"));
    // Without persistent definitions, any fields still held are not part of the new list; they
    // would shift the index given to the new field below.
    if (!hasPersistentFields())
        m_fields.clear();
    m_persistentDefs.append(def);
    m_fields.push_back(std::make_unique<Field>(this, def, int(m_fields.size())));
}

void DataSet::setFieldDefs(const FieldDefs &defs)
{
    if (active())
        raise(QStringLiteral("Cannot change the fields of an open dataset"));
    m_persistentDefs.clear();
    m_fields.clear();
    for (const FieldDef &def : defs)
        addField(def);
}

// The persistent definitions win even while open; otherwise the answer comes from the table, whose
// rows were last opened.
FieldDefs DataSet::fieldDefs() const
{
    if (hasPersistentFields())
        return m_persistentDefs;
    return m_table.fields();
}

Field &DataSet::field(int index)
{
    if (index < 0 || index >= fieldCount())
        throw ListIndexError(QStringLiteral("List index out of range (%1)").arg(index));
    return *m_fields[std::size_t(index)];
}

// Names match without regard to case and the first match wins. The dataset owns the Field, so the
// pointer must not be kept after the fields are rebuilt.
Field *DataSet::findField(const QString &name)
{
    for (auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &DataSet::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    raise(QStringLiteral("Field '%1' not found").arg(name));
}

QList<Field *> DataSet::fields()
{
    QList<Field *> result;
    for (auto &f : m_fields)
        result.append(f.get());
    return result;
}

// Translates the cursor into a table row, or -1 when there is none. With m_view {2, 5, 7} and
// m_pos 1 the result is 5. During an edit or insert m_editRow is used, because a new row has no
// place in m_view before it is posted.
int DataSet::currentRow() const
{
    if (m_state == dsEdit || m_state == dsInsert)
        return m_editRow;
    if (m_pos < 0 || m_pos >= recordCount())
        return -1;
    return m_allVisible ? m_pos : m_view[std::size_t(m_pos)];
}

// With no current record, as in an empty dataset, a field reads as null and does not raise.
Variant DataSet::cellValue(const Field &f) const
{
    checkActive();
    const int row = currentRow();
    if (row < 0)
        return Variant::null();
    return m_table.value(row, f.index());
}

// Writes into the table at once, not into a buffer; cancel() relies on the backup taken by edit()
// or removes the inserted row.
void DataSet::setCellValue(Field &f, const Variant &value)
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        raise(QStringLiteral("Dataset not in edit or insert mode"));
    if (f.readOnly())
        raise(QStringLiteral("Field '%1' cannot be modified").arg(f.fieldName()));
    m_table.setValue(m_editRow, f.index(), value);
}

void DataSet::scrolled()
{
    if (m_afterScroll)
        m_afterScroll(this);
    notifyRowChanged();
}

void DataSet::notifyRowChanged()
{
    if (!controlsDisabled())
        emit currentRowChanged();
}

void DataSet::notifyDataChanged()
{
    if (!controlsDisabled())
        emit dataChanged();
}

// Called before the cursor moves or a new edit starts. post() raises when a required field is
// null, and the caller then stops with the cursor and the edit still in place.
void DataSet::checkBrowse()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        post();
}

void DataSet::first()
{
    checkBrowse();
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    scrolled();
}

void DataSet::last()
{
    checkBrowse();
    // Gives -1 for an empty dataset, the value that means no current record elsewhere too.
    m_pos = recordCount() - 1;
    m_eof = true;
    m_bof = recordCount() == 0;
    scrolled();
}

// Reaching the last record does not set m_eof; the attempt to go beyond it does. With three
// records, the third next() after first() sets it, so a loop that runs until eof() still handles
// the last record. An attempt that does not move sends no scroll notice.
void DataSet::next()
{
    checkBrowse();
    if (m_pos >= 0 && m_pos + 1 < recordCount()) {
        ++m_pos;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_eof = true;
    }
}

// Mirror of next(): m_bof is set by trying to go before the first record, not by arriving there.
void DataSet::prior()
{
    checkBrowse();
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        scrolled();
    } else {
        m_bof = true;
    }
}

bool DataSet::eof() const
{
    return !active() || m_eof;
}

bool DataSet::bof() const
{
    return !active() || m_bof;
}

// Counts from 1 among the visible records; 0 means closed or no current record.
int DataSet::recNo() const
{
    if (!active() || m_pos < 0)
        return 0;
    return m_pos + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkBrowse();
    if (recNo < 1 || recNo > recordCount())
        raise(QStringLiteral("Record number %1 is out of range").arg(recNo));
    m_pos = recNo - 1;
    m_bof = m_eof = false;
    scrolled();
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    return m_allVisible ? m_table.rowCount() : int(m_view.size());
}

bool DataSet::isEmpty() const
{
    return recordCount() == 0;
}

// Reads by visible record number without moving the cursor, so a pending edit is not posted.
Variant DataSet::valueAt(int recNo, int fieldIndex) const
{
    checkActive();
    if (recNo < 1 || recNo > recordCount())
        throw ListIndexError(QStringLiteral("List index out of range (%1)").arg(recNo));
    const int row = m_allVisible ? recNo - 1 : m_view[std::size_t(recNo - 1)];
    return m_table.value(row, fieldIndex);
}

bool DataSet::locate(const QString &keyFields, const QList<Variant> &keyValues)
{
    // A single value is passed bare; several go as one array, which the other overload takes apart
    // again.
    if (keyValues.size() == 1)
        return locate(keyFields, keyValues.first());
    return locate(keyFields, Variant::arrayOf(keyValues));
}

// Converts the key values once to the storage kind of their columns, then scans the visible
// records from the start and stops at the first that matches in all fields. Rows hidden by the
// filter are not found. Without a match the cursor stays where it was, although a pending edit has
// been posted by then.
bool DataSet::locate(const QString &keyFields, const Variant &keyValues)
{
    checkBrowse();
    const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty())
        raise(QStringLiteral("Locate needs at least one field"));

    QList<Variant> values;
    if (keyValues.isArray())
        values = keyValues.toList();
    else
        values.append(keyValues);
    if (values.size() != names.size())
        raise(QStringLiteral("Locate on %1 field(s) was given %2 value(s)").arg(names.size()).arg(values.size()));

    struct Key
    {
        int column = 0;
        StorageKind kind = StorageKind::Variant;
        bool null = true;
        double number = 0;
        qint64 integer = 0;
        QString text;
        QByteArray bytes;
        Variant value;
    };
    std::vector<Key> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Trimming allows blanks around the names, as in "A; B".
        const Field &f = fieldByName(names[i].trimmed());
        const Variant &v = values[i];
        Key k;
        k.column = f.index();
        k.kind = storageKindOf(f.dataType());
        k.null = v.isEmptyOrNull();
        if (!k.null) {
            switch (k.kind) {
            case StorageKind::Int32:
            case StorageKind::Int64:
            case StorageKind::Double: k.number = v.toDouble(); break;
            case StorageKind::Boolean: k.integer = v.toBool() ? 1 : 0; break;
            case StorageKind::Text: k.text = v.toString(); break;
            case StorageKind::Bytes: k.bytes = v.toString().toLatin1(); break;
            case StorageKind::Variant: k.value = v; break;
            }
        }
        keys.push_back(std::move(k));
    }

    const int count = recordCount();
    for (int pos = 0; pos < count; ++pos) {
        const int row = m_allVisible ? pos : m_view[std::size_t(pos)];
        bool match = true;
        for (const Key &k : keys) {
            const bool cellNull = m_table.isNull(row, k.column);
            // Null matches null and nothing else; this also keeps the typed comparisons below from
            // reading a null cell.
            if (k.null || cellNull) {
                match = k.null && cellNull;
            } else {
                switch (k.kind) {
                case StorageKind::Int32:
                case StorageKind::Int64:
                case StorageKind::Double: match = m_table.value(row, k.column).toDouble() == k.number; break;
                case StorageKind::Boolean: match = m_table.value(row, k.column).toBool() == (k.integer != 0); break;
                case StorageKind::Text: match = m_table.text(row, k.column) == k.text; break;
                case StorageKind::Bytes: match = m_table.bytes(row, k.column) == k.bytes; break;
                case StorageKind::Variant: match = m_table.value(row, k.column) == k.value; break;
                }
            }
            if (!match)
                break;
        }
        if (match) {
            m_pos = pos;
            m_bof = m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// Splits the text into field, operator and literal without looking at the open rows, so a filter
// can be set while the dataset is closed. "[Unit Price] >= 10" gives the field Unit Price, Ge and
// the number 10. One comparison is all it accepts: in "A = 1 AND B = 2" the literal would be "1
// AND B = 2", which is no number and raises.
std::unique_ptr<DataSet::FilterExpr> DataSet::parseFilter(const QString &source) const
{
    const QString text = source.trimmed();
    auto bad = [&]() { raise(QStringLiteral("Invalid filter expression: %1").arg(source)); };
    auto expr = std::make_unique<FilterExpr>();
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Field name, plain or in brackets.
    if (i < n && text[i] == QLatin1Char('[')) {
        const qsizetype close = text.indexOf(QLatin1Char(']'), i);
        if (close < 0)
            bad();
        expr->field = text.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')))
            ++i;
        expr->field = text.left(i);
    }
    if (expr->field.isEmpty())
        bad();
    while (i < n && text[i].isSpace())
        ++i;
    // The two-character operators must stand first. If "<" were tried before "<=", the text "<=5"
    // would leave "=5" as its literal and be refused.
    static const std::pair<const char *, FilterExpr::Op> ops[] = {
        {"<>", FilterExpr::Ne}, {"!=", FilterExpr::Ne}, {"<=", FilterExpr::Le}, {">=", FilterExpr::Ge},
        {"=", FilterExpr::Eq},  {"<", FilterExpr::Lt},  {">", FilterExpr::Gt},
    };
    bool found = false;
    for (const auto &[token, op] : ops) {
        const QLatin1String t(token);
        if (QStringView(text).mid(i).startsWith(t)) {
            expr->op = op;
            i += t.size();
            found = true;
            break;
        }
    }
    if (!found)
        bad();
    const QString literal = text.mid(i).trimmed();
    if (literal.isEmpty())
        bad();
    if (literal.startsWith(QLatin1Char('\''))) {
        QString value;
        qsizetype j = 1;
        bool closed = false;
        while (j < literal.size()) {
            if (literal[j] == QLatin1Char('\'')) {
                // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
                if (j + 1 < literal.size() && literal[j + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    j += 2;
                    continue;
                }
                // The closing quote has to be the last character, so anything after it makes the
                // filter invalid.
                closed = j == literal.size() - 1;
                break;
            }
            value += literal[j++];
        }
        if (!closed)
            bad();
        expr->literal = Variant(value);
    } else if (literal.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        // Null has no order, so it can be tested for equality or inequality but not with < or >.
        if (expr->op != FilterExpr::Eq && expr->op != FilterExpr::Ne)
            bad();
        expr->literal = Variant::null();
    } else {
        bool ok = false;
        const double number = QLocale::c().toDouble(literal, &ok);
        if (!ok)
            bad();
        expr->literal = Variant(number);
    }
    return expr;
}

// Parses before changing anything, so bad syntax leaves the old filter in force. After the swap,
// parsed holds the former filter, ready to be put back if the new one names a field the rows lack.
// Blank text removes the filter.
void DataSet::setFilter(const QString &text)
{
    std::unique_ptr<FilterExpr> parsed;
    if (!text.trimmed().isEmpty())
        parsed = parseFilter(text);
    std::swap(m_filter, parsed);
    const QString previous = std::exchange(m_filterText, text);
    if (active() && m_filtered) {
        try {
            rebuildView();
        } catch (...) {
            std::swap(m_filter, parsed);
            m_filterText = previous;
            throw;
        }
        notifyDataChanged();
        // The new view may not contain the old position, so the cursor returns to the start.
        first();
    }
}

void DataSet::setFiltered(bool value)
{
    if (value == m_filtered)
        return;
    m_filtered = value;
    if (active()) {
        try {
            rebuildView();
        } catch (...) {
            // rebuildView() raises before it touches the view, so putting the flag back is enough
            // to restore the former state.
            m_filtered = !value;
            throw;
        }
        notifyDataChanged();
        first();
    }
}

// Needs a filter that rebuildView() has resolved: column, kind and the converted literal are taken
// as they stand.
bool DataSet::rowVisible(int row) const
{
    const FilterExpr &f = *m_filter;
    const bool cellNull = m_table.isNull(row, f.column);
    // For "= NULL" a null cell shows, for "<> NULL" a filled one does: a null cell under "<>"
    // compares true with false and is hidden.
    if (f.literal.isNull())
        return cellNull == (f.op == FilterExpr::Eq);
    // A null cell fails every comparison with a value, even "<>", so X <> 5 hides rows where X is
    // null.
    if (cellNull)
        return false;
    switch (f.kind) {
    case StorageKind::Int32:
    case StorageKind::Int64:
    case StorageKind::Double:
    case StorageKind::Boolean: return f.holds(sign(m_table.value(row, f.column).toDouble(), f.number));
    case StorageKind::Text: return f.holds(m_table.text(row, f.column).compare(f.text));
    case StorageKind::Bytes: return f.holds(QString::fromLatin1(m_table.bytes(row, f.column)).compare(f.text));
    case StorageKind::Variant: {
        const VarCompare c = m_table.value(row, f.column).compare(f.literal);
        // The values differ but have no order, so neither "<" nor ">" can hold.
        if (c == VarCompare::NotEqual)
            return f.op == FilterExpr::Ne;
        return f.holds(c == VarCompare::Less ? -1 : (c == VarCompare::Greater ? 1 : 0));
    }
    }
    return false;
}

// Resolves the filter against the current columns and lists the matching rows in table order. It
// raises for an unknown field before changing m_view, which the rollbacks in setFilter() and
// setFiltered() count on. The cursor is left alone, so callers must set m_pos afterwards.
void DataSet::rebuildView()
{
    if (!m_filtered || !m_filter) {
        m_allVisible = true;
        m_view.clear();
        return;
    }
    FilterExpr &f = *m_filter;
    const int col = m_table.indexOf(f.field);
    if (col < 0)
        raise(QStringLiteral("Field '%1' not found").arg(f.field));
    f.column = col;
    f.kind = storageKindOf(m_table.fields()[col].dataType);
    // Converted once here, not for each row.
    if (!f.literal.isNull()) {
        if (f.kind == StorageKind::Text || f.kind == StorageKind::Bytes)
            f.text = f.literal.toString();
        else if (f.kind != StorageKind::Variant)
            f.number = f.literal.toDouble();
    }
    // Built aside and moved in when complete, so a failing comparison leaves the old view whole.
    std::vector<int> view;
    for (int row = 0; row < m_table.rowCount(); ++row)
        if (rowVisible(row))
            view.push_back(row);
    m_view = std::move(view);
    m_allVisible = false;
}

// The row enters the table at once but joins a filtered view only in post(). m_pos is not moved,
// so cancel() falls back to the record that was current before.
void DataSet::append()
{
    checkBrowse();
    m_editRow = m_table.appendRow();
    m_state = dsInsert;
    notifyRowChanged();
}

void DataSet::edit()
{
    // Must come before currentRow(): posting a pending edit can move the cursor or hide its row.
    checkBrowse();
    const int row = currentRow();
    if (row < 0)
        raise(QStringLiteral("Cannot edit: the dataset has no current record"));
    // The whole row is saved, because setCellValue() overwrites the table and cancel() has no
    // other source for the old values.
    m_editBackup.clear();
    for (int col = 0; col < m_table.columnCount(); ++col)
        m_editBackup.push_back(m_table.value(row, col));
    m_editRow = row;
    m_state = dsEdit;
}

// Ends an edit or insert; in browse state it does nothing. A null in a required field raises while
// the state is still edit or insert, so the user can fill it in and post again.
void DataSet::post()
{
    checkActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    for (const auto &f : m_fields)
        if (f->required() && m_table.isNull(m_editRow, f->index()))
            raise(QStringLiteral("Field '%1' must have a value").arg(f->fieldName()));
    const bool inserted = m_state == dsInsert;
    const int row = m_editRow;
    // Runs before the state changes, so an override that throws leaves the edit open.
    rowPosted(row, inserted);
    m_state = dsBrowse;
    m_editRow = -1;
    m_editBackup.clear();
    if (m_allVisible) {
        // Without a filter, record positions and table rows are the same numbers.
        m_pos = row;
    } else if (inserted) {
        // A new row that fails the filter stays in the table but out of the view, and the cursor
        // stays on its former record.
        if (rowVisible(row)) {
            m_view.push_back(row);
            m_pos = int(m_view.size()) - 1;
        }
    } else {
        // The edit may have changed the filtered field, so the row can drop out. Then the cursor
        // keeps its position, limited to the new end: with view {1, 4, 6}, m_pos 2 and row 6 gone,
        // it becomes 1.
        rebuildView();
        const auto it = std::find(m_view.begin(), m_view.end(), row);
        if (it != m_view.end())
            m_pos = int(it - m_view.begin());
        else
            m_pos = std::min(m_pos, recordCount() - 1);
    }
    m_bof = m_eof = false;
    if (recordCount() == 0) {
        m_pos = -1;
        m_bof = m_eof = true;
    }
    notifyDataChanged();
    notifyRowChanged();
}

// Takes back an insert by removing its row, and an edit by writing the backup over it. The
// inserted row was appended last, so its removal leaves the row numbers in m_view valid.
void DataSet::cancel()
{
    if (m_state == dsInsert) {
        m_table.removeRow(m_editRow);
    } else if (m_state == dsEdit) {
        for (int col = 0; col < int(m_editBackup.size()); ++col)
            m_table.setValue(m_editRow, col, m_editBackup[std::size_t(col)]);
    } else {
        return;
    }
    m_state = dsBrowse;
    m_editRow = -1;
    m_editBackup.clear();
    notifyRowChanged();
}

void DataSet::emptyDataSet()
{
    checkActive();
    // Cancelled before the table is cleared, as cancel() still needs the row at m_editRow.
    if (m_state == dsEdit || m_state == dsInsert)
        cancel();
    m_table.clear();
    rebuildView();
    m_pos = -1;
    m_bof = m_eof = true;
    notifyDataChanged();
    notifyRowChanged();
}

void DataSet::disableControls()
{
    // A counter, so that calls can nest; signals resume when the outermost pair is closed.
    ++m_disableCount;
}

// Sends one pair of signals in place of those held back. A call without a matching
// disableControls() is ignored, which keeps the count from going below zero.
void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0) {
        emit dataChanged();
        emit currentRowChanged();
    }
}

// Hook for subclasses, called by post() with the table row and whether it was inserted; here it
// does nothing.
void DataSet::rowPosted(int, bool) {}

// Takes a table row, not a record number. Rows after it move down by one, so the view is rebuilt
// in full. Deleting the last of three records at m_pos 2 leaves m_pos at 1; deleting the only one
// leaves -1 with both end flags set.
void DataSet::removeRow(int row)
{
    checkActive();
    m_table.removeRow(row);
    rebuildView();
    m_pos = std::min(m_pos, recordCount() - 1);
    m_eof = m_bof = recordCount() == 0;
    notifyDataChanged();
    notifyRowChanged();
}

} // namespace pramix
