#pragma once

#include "platform/data/ClientDataSet.h"

namespace pramix {

// The suite's client dataset: a ClientDataSet with its own SQL list, the maker's company
// property and the audit-fields switch (neither changes what the dataset does here).
class SClientDataSet : public ClientDataSet
{
    Q_OBJECT
public:
    explicit SClientDataSet(QObject *parent = nullptr) : ClientDataSet(parent) {}

    SqlLines &SQL() { return sql(); }
    int Company() const { return m_company; }
    void setCompany(int company) { m_company = company; }
    bool SAuditFields() const { return m_auditFields; }
    void setSAuditFields(bool on) { m_auditFields = on; }

private:
    int m_company = 0;
    bool m_auditFields = false;
};

} // namespace pramix
