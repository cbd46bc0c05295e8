#pragma once

#include <QString>

#include <memory>

namespace pramix::report {

class Band;

enum class ObjectKind { Text, Line, Rect, Picture };

// An object of a band: position and size in millimetres from the band's top-left corner. The
// script may change any of these while the report runs; each run starts from the template.
class ReportObject
{
public:
    virtual ~ReportObject() = default;

    ObjectKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    Band *band() const { return m_band; }

    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setLeft(double mm) { m_left = mm; }
    void setTop(double mm) { m_top = mm; }
    void setWidth(double mm) { m_width = mm; }
    void setHeight(double mm) { m_height = mm; }
    void setGeometry(double left, double top, double width, double height)
    {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    virtual std::unique_ptr<ReportObject> clone() const = 0;

protected:
    ReportObject(ObjectKind kind, const QString &name) : m_kind(kind), m_name(name) {}
    ReportObject(const ReportObject &) = default;

private:
    friend class Band;
    ObjectKind m_kind;
    QString m_name;
    Band *m_band = nullptr;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_visible = true;
};

} // namespace pramix::report
