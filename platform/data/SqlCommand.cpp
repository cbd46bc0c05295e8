/*
 * Parses the SQL for parameter names only when its lines have changed.
 */
#include "platform/data/SqlCommand.h"

#include "platform/data/SqlParamParser.h"

namespace pramix {

void SqlCommand::sync()
{
    if (!m_dirty)
        return;
    m_params.rebuild(SqlParamParser::names(m_lines.text()));
    // Cleared last, so a parse that throws is tried again on the next read.
    m_dirty = false;
}

} // namespace pramix
