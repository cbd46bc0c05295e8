#pragma once

#include "platform/report/ReportObject.h"

namespace pramix::report {

// A picture read from a blob field of a report dataset (BMP, PNG or JPEG). Fitted: scaled to
// the frame, keeping its proportions unless told otherwise; centred in what is left over.
class PictureObject : public ReportObject
{
public:
    explicit PictureObject(const QString &name) : ReportObject(ObjectKind::Picture, name) {}

    const QString &dataset() const { return m_dataset; }
    const QString &field() const { return m_field; }
    void setSource(const QString &dataset, const QString &field)
    {
        m_dataset = dataset;
        m_field = field;
    }
    bool isCentered() const { return m_center; }
    void setCentered(bool on) { m_center = on; }
    bool isFitted() const { return m_fit; }
    void setFitted(bool on) { m_fit = on; }
    bool keepsAspect() const { return m_keepAspect; }
    void setKeepAspect(bool on) { m_keepAspect = on; }

    std::unique_ptr<ReportObject> clone() const override { return std::unique_ptr<ReportObject>(new PictureObject(*this)); }

private:
    PictureObject(const PictureObject &) = default;
    QString m_dataset;
    QString m_field;
    bool m_center = true;
    bool m_fit = true;
    bool m_keepAspect = true;
};

} // namespace pramix::report
