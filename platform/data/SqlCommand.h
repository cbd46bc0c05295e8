#pragma once

#include "platform/data/Param.h"
#include "platform/data/SqlLines.h"

namespace pramix {

// SQL lines and the parameter list that follows them. The list is brought in step with the text
// when it is next read, so clearing the lines and adding them again one by one keeps the type,
// direction and value of every parameter whose name is still in the text.
class SqlCommand
{
public:
    SqlCommand() : m_lines([this] { m_dirty = true; }) {}
    SqlCommand(const SqlCommand &) = delete;
    SqlCommand &operator=(const SqlCommand &) = delete;

    SqlLines &lines() { return m_lines; }
    const SqlLines &lines() const { return m_lines; }
    QString text() const { return m_lines.text(); }
    void setText(const QString &text) { m_lines.setText(text); }

    Params &params()
    {
        sync();
        return m_params;
    }

private:
    void sync();

    SqlLines m_lines;
    Params m_params;
    bool m_dirty = false;
};

} // namespace pramix
