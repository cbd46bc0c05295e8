#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace pramix {

// Finds the ":name" parameter markers of an SQL text. Markers inside quoted literals or
// quoted identifiers do not count, and a doubled colon ("::", a PostgreSQL cast) is never a marker.
class SqlParamParser
{
public:
    struct Marker
    {
        QString name;  // without the colon
        qsizetype start = 0;  // position of the colon
        qsizetype length = 0; // colon included
    };

    // Every marker in text order, repeated names included.
    static QList<Marker> markers(const QString &sql);

    // Distinct names (compared without regard to case) in order of first appearance.
    static QStringList names(const QString &sql);

    // The text with every marker replaced by "?", and the marker names in that order, for
    // drivers that bind by position.
    struct Positional
    {
        QString sql;
        QStringList names;
    };
    static Positional toPositional(const QString &sql);
};

} // namespace pramix
