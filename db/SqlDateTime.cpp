/*
 * Moves date-times through the platform's DateTime and SqlRows in both directions, so writers and
 * readers share one text format. Invalid input becomes a null on the way in and an invalid
 * QDateTime on the way out.
 */
#include "db/SqlDateTime.h"

#include "platform/core/DateTime.h"
#include "platform/data/SqlRows.h"

namespace pramix::db {

QString SqlDateTime::text(const QDateTime &wallClock)
{
    return wallClock.isValid() ? SqlRows::dateText(fromQDateTime(wallClock)) : QString();
}

QVariant SqlDateTime::bindable(const QDateTime &wallClock)
{
    // The null still carries the QString type, matching the text bound otherwise.
    if (!wallClock.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(text(wallClock));
}

QVariant SqlDateTime::bindable(const QDate &date)
{
    return bindable(date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime());
}

QDateTime SqlDateTime::fromStored(const QVariant &value)
{
    DateTime v = 0;
    if (!SqlRows::toDateTime(value, v))
        return QDateTime();
    const QDate date = toQDate(v);
    if (!date.isValid())
        return QDateTime();
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(SplitDateTime(v).msecs)), Qt::UTC);
}

} // namespace pramix::db
