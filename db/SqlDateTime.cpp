#include "db/SqlDateTime.h"



namespace pramix::db {

namespace {

QDateTime wholeSeconds(const QDateTime &dt)
{
    const QTime t = dt.time();
    return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()), Qt::UTC);
}

} // namespace

QString SqlDateTime::text(const QDateTime &wallClock)
{
    return wallClock.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant SqlDateTime::bindable(Engine engine, const QDateTime &wallClock)
{
    if (!wallClock.isValid())
        return engine == Engine::SQLite ? QVariant(QMetaType::fromType<QString>())
                                        : QVariant(QMetaType::fromType<QDateTime>());
    const QDateTime dt = wholeSeconds(wallClock);
    if (engine == Engine::SQLite)
        return text(dt);
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

QVariant SqlDateTime::bindable(Engine engine, const QDate &date)
{
    return bindable(engine, date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime());
}

QDateTime SqlDateTime::fromStored(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // A timestamp column comes back as wall-clock time; keep its parts as they are.
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    const QString s = value.toString().trimmed();
    for (const QString &format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        QDateTime dt = QDateTime::fromString(s, format);
        if (dt.isValid()) {
            dt.setTimeSpec(Qt::UTC);
            return dt;
        }
    }
    return QDateTime();
}

} // namespace pramix::db
