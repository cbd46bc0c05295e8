#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTable.h"
#include "platform/data/Field.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace pramix {

class DataSet;
using DataSetEvent = std::function<void(DataSet *)>;

// Base of every dataset: rows held in memory, a cursor over them, fields, the client-side filter,
// Locate and the events and notifications. Subclasses say where the rows come from (fetchRows);
// the component name (objectName) names the dataset in messages.
//
// Events are single handlers, like the original's event properties; an exception thrown by one
// reaches whoever opened, closed or moved the dataset. The signals are for data-aware controls
// and are emitted after the events (not at all while controls are disabled).
//
// Move events: AfterScroll runs after every move of the cursor: first() and last() (also when
// already there), a next() or prior() that moves, a successful locate() or setRecNo(), and the
// move to the first row when the dataset opens (after AfterOpen, also on an empty result).
// A next() at the last row or a prior() at the first only sets EOF or BOF.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    State state() const { return m_state; }
    bool active() const { return m_state != dsInactive; }
    // A failed open leaves the dataset closed and raises the error.
    void open();
    void close();
    void setActive(bool active);

    // Persistent fields. When a dataset has them, opening maps the answer's columns to them by
    // name (a missing one raises "Field 'x' not found") and the others are left out; without
    // them, the fields are those of the answer, made anew at each open.
    void addField(const FieldDef &def);
    void setFieldDefs(const FieldDefs &defs);
    FieldDefs fieldDefs() const;
    bool hasPersistentFields() const { return !m_persistentDefs.isEmpty(); }

    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index);
    // Found without regard to case.
    Field *findField(const QString &name);
    Field &fieldByName(const QString &name);
    QList<Field *> fields();

    // Cursor.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    // Position of the current row among the visible rows, from 1; 0 when there is none.
    int recNo() const;
    void setRecNo(int recNo);
    // Rows that pass the filter.
    int recordCount() const;
    bool isEmpty() const;

    // Moves to the first visible row whose fields (names separated by ";") hold exactly the
    // values (one value, or an array with one value per field): texts compared with letter case,
    // numbers by value, a null value matching only null. Answers false and stays put when no row
    // matches.
    bool locate(const QString &keyFields, const Variant &keyValues);
    bool locate(const QString &keyFields, const QList<Variant> &keyValues);

    // Client-side filter: one comparison "field op literal", op one of = <> != < > <= >=,
    // the literal a number, a quoted text ('it''s') or NULL (with = or <> only). Rows whose field
    // is null pass no comparison with a value. A text that is not such a comparison raises
    // DatabaseError when set.
    QString filter() const { return m_filterText; }
    void setFilter(const QString &filter);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // Editing rows in memory: append() adds a row and makes it current; post() keeps it
    // (a required field left null raises "Field 'x' must have a value"), cancel() drops it.
    // edit() changes the current row.
    void append();
    void edit();
    void post();
    void cancel();
    // Removes every row; the dataset stays open.
    void emptyDataSet();

    // While controls are disabled the signals stay quiet; enabling them again tells the controls
    // that everything may have changed. Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    void setAfterOpen(DataSetEvent handler) { m_afterOpen = std::move(handler); }
    void setBeforeClose(DataSetEvent handler) { m_beforeClose = std::move(handler); }
    void setAfterScroll(DataSetEvent handler) { m_afterScroll = std::move(handler); }

    // The value of a field in the visible row recNo (from 1), without moving the cursor: what a
    // grid shows. Raises ListIndexError outside the rows or fields.
    Variant valueAt(int recNo, int fieldIndex) const;

    // The rows, for readers that walk many rows quickly; row indexes are those of the table,
    // not the visible positions.
    const DataTable &table() const { return m_table; }

signals:
    void opened();
    void closed();
    void currentRowChanged();
    void dataChanged();

protected:
    // Where the rows come from; called by open(). Raises to refuse the open.
    virtual DataTable fetchRows() = 0;
    // Runs after a row was posted (inserted true for an appended row).
    virtual void rowPosted(int row, bool inserted);
    // Removes a row of the table (not the row being edited).
    void removeRow(int row);
    // Opens on rows already at hand (in-memory creation, loading a data packet).
    void openWith(DataTable rows);
    [[noreturn]] void raise(const QString &message) const;
    void checkActive() const;

private:
    friend class Field;
    struct FilterExpr;

    Variant cellValue(const Field &field) const;
    void setCellValue(Field &field, const Variant &value);
    int currentRow() const;
    bool rowVisible(int row) const;
    void rebuildView();
    void bindFields(DataTable rows);
    void scrolled();
    void notifyRowChanged();
    void notifyDataChanged();
    void checkBrowse();
    std::unique_ptr<FilterExpr> parseFilter(const QString &text) const;

    State m_state = dsInactive;
    FieldDefs m_persistentDefs;
    std::vector<std::unique_ptr<Field>> m_fields;
    DataTable m_table;
    bool m_allVisible = true;
    std::vector<int> m_view; // visible table rows when filtered
    int m_pos = -1;          // position in the visible rows
    bool m_eof = true;
    bool m_bof = true;
    int m_editRow = -1;
    std::vector<Variant> m_editBackup;

    QString m_filterText;
    bool m_filtered = false;
    std::unique_ptr<FilterExpr> m_filter;

    int m_disableCount = 0;
    DataSetEvent m_afterOpen;
    DataSetEvent m_beforeClose;
    DataSetEvent m_afterScroll;
};

} // namespace pramix
