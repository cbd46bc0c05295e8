#pragma once

#include "platform/core/Variant.h"

#include <QByteArray>
#include <QString>

namespace pramix::report {

// A dataset as the report engine walks it, found by its report name. The engine moves it only
// with first() and next(), once per row, and reads the current row at the moment it needs a
// value: a detail dataset that the caller re-opens whenever its master moves is walked as it
// then stands. Field names are matched without regard to letter case. Errors of the dataset
// (a closed dataset, a server failure while it moves) propagate unchanged.
class DataSource
{
public:
    virtual ~DataSource() = default;

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // Position of the current row from 1, and the number of rows.
    virtual int recNo() const = 0;
    virtual int recordCount() const = 0;
    virtual bool isEmpty() const = 0;

    virtual bool hasField(const QString &name) const = 0;
    virtual Variant fieldValue(const QString &name) const = 0;
    // The bytes of a blob field (a picture); empty for null.
    virtual QByteArray blobValue(const QString &name) const = 0;
    // A field of the row after the current one, without moving; false on the last row. Group
    // conditions read the next row through it, so that a group footer prints while the group's
    // last row is current and every row is visited once.
    virtual bool peekNext(const QString &name, Variant &value) const = 0;
};

} // namespace pramix::report
