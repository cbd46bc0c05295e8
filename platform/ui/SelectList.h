#pragma once

#include <QHash>
#include <QString>

namespace pramix {

// The output columns of a SELECT text and the expression each stands for, so that a condition
// on a dataset's field can be written against the query's own tables: "A.COD_EMPL" gives
// COD_EMPL -> A.COD_EMPL, "x + y AS TOTAL" gives TOTAL -> x + y. Keys are upper case. Items the
// text does not name (an expression without alias, "*") are left out.
QHash<QString, QString> selectListExpressions(const QString &sql);

} // namespace pramix
