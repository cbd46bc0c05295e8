#pragma once

#include "db/DatabaseUrl.h"

#include <QDateTime>
#include <QVariant>

namespace pramix::db {

// How date-times travel to and from the payroll database. SQLite keeps them as the text
// 'YYYY-MM-DD HH:MM:SS' (sortable, so comparisons with bound values are correct); PostgreSQL
// keeps timestamps, bound as UTC values on sessions that run in UTC (DatabaseUrl::open), so
// the wall-clock time given is the one stored. Milliseconds are dropped on both engines.
class SqlDateTime
{
public:
    // The value to bind for a wall-clock date-time; a null QDateTime gives a null value.
    static QVariant bindable(Engine engine, const QDateTime &wallClock);
    static QVariant bindable(Engine engine, const QDate &date);
    // The stored text form: "2024-07-31 00:00:00".
    static QString text(const QDateTime &wallClock);
    // A value read back (text on SQLite, QDateTime on PostgreSQL) as a wall-clock date-time,
    // held in UTC so that no daylight-saving rule moves it; null or unreadable values give an
    // invalid QDateTime.
    static QDateTime fromStored(const QVariant &value);
};

} // namespace pramix::db
