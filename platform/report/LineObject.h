#pragma once

#include "platform/report/ReportObject.h"

#include <QColor>

namespace pramix::report {

// A line from (left, top) to (left + width, top + height): a vertical line has width 0. The
// script sets its height to draw a column rule down a band whose height it chose.
class LineObject : public ReportObject
{
public:
    explicit LineObject(const QString &name) : ReportObject(ObjectKind::Line, name) {}

    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double mm) { m_lineWidth = mm; }
    QRgb color() const { return m_color; }
    void setColor(QRgb color) { m_color = color; }

    std::unique_ptr<ReportObject> clone() const override { return std::unique_ptr<ReportObject>(new LineObject(*this)); }

private:
    LineObject(const LineObject &) = default;
    double m_lineWidth = 0.26;
    QRgb m_color = 0xff000000;
};

} // namespace pramix::report
