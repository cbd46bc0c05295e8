/*
 * Holds the colours and outline width of one report rectangle, with clone() as the way to copy it.
 */
#pragma once

#include "platform/report/ReportObject.h"

#include <QColor>

#include <optional>

namespace pramix::report {

// A rectangle, filled or not, with or without its outline.
class RectObject : public ReportObject
{
public:
    explicit RectObject(const QString &name) : ReportObject(ObjectKind::Rect, name) {}

    const std::optional<QRgb> &fill() const { return m_fill; }
    void setFill(std::optional<QRgb> fill) { m_fill = fill; }
    const std::optional<QRgb> &outline() const { return m_outline; }
    void setOutline(std::optional<QRgb> color) { m_outline = color; }
    double outlineWidth() const { return m_outlineWidth; }
    void setOutlineWidth(double mm) { m_outlineWidth = mm; }

    // make_unique cannot reach the private copy constructor, so the copy is made with new inside
    // the class.
    std::unique_ptr<ReportObject> clone() const override { return std::unique_ptr<ReportObject>(new RectObject(*this)); }

private:
    RectObject(const RectObject &) = default;
    // An empty optional means no fill; a new rectangle starts unfilled, with an opaque black
    // outline.
    std::optional<QRgb> m_fill;
    std::optional<QRgb> m_outline = 0xff000000;
    double m_outlineWidth = 0.26;
};

} // namespace pramix::report
