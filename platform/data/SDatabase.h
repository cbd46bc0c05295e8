#pragma once

#include "platform/data/SqlConnection.h"

namespace pramix {

// The suite's connection component: an SqlConnection with the maker's transaction switch and
// isolation level (off and 0; statements then run in the connection's own autocommit).
class SDatabase : public SqlConnection
{
    Q_OBJECT
public:
    explicit SDatabase(QObject *parent = nullptr) : SqlConnection(parent) {}

    bool STransac() const { return m_transac; }
    void setSTransac(bool on) { m_transac = on; }
    int SIsolationLevel() const { return m_isolationLevel; }
    void setSIsolationLevel(int level) { m_isolationLevel = level; }

private:
    bool m_transac = false;
    int m_isolationLevel = 0;
};

} // namespace pramix
