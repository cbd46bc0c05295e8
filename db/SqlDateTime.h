#pragma once

#include <QDateTime>
#include <QVariant>

namespace pramix::db {

// Date-times of the payroll database as Qt's types, for the writers that bind QVariants
// themselves (the demo generator, test fixtures). They travel as SqlRows moves them: bound as
// the text 'YYYY-MM-DD HH:MM:SS' on every engine (milliseconds dropped), read back as wall-clock
// time whatever the time zone.
class SqlDateTime
{
public:
    // The value to bind for a wall-clock date-time; a null QDateTime gives a null value.
    static QVariant bindable(const QDateTime &wallClock);
    static QVariant bindable(const QDate &date);
    // The stored text form: "2024-07-31 00:00:00".
    static QString text(const QDateTime &wallClock);
    // A value read back (text on SQLite, QDateTime on PostgreSQL) as a wall-clock date-time,
    // held in UTC so that no daylight-saving rule moves it; null or unreadable values give an
    // invalid QDateTime.
    static QDateTime fromStored(const QVariant &value);
};

} // namespace pramix::db
