#pragma once

#include "platform/data/SqlQuery.h"

namespace pramix {

// The suite's query component: an SqlQuery with the maker's company, debug and SQL-logging
// properties (0, off, off; none of them changes what the query does here).
class SQuery : public SqlQuery
{
    Q_OBJECT
public:
    explicit SQuery(QObject *parent = nullptr) : SqlQuery(parent) {}

    int Company() const { return m_company; }
    void setCompany(int company) { m_company = company; }
    bool DebugMode() const { return m_debugMode; }
    void setDebugMode(bool on) { m_debugMode = on; }
    bool SLogSQL() const { return m_logSql; }
    void setSLogSQL(bool on) { m_logSql = on; }

private:
    int m_company = 0;
    bool m_debugMode = false;
    bool m_logSql = false;
};

} // namespace pramix
