/*
 * Looks up, adds and copies the objects a band owns. Both new objects and the clones made by
 * cloneUnlinked() enter through addObject(), which sets the object's pointer back to its band.
 */
#include "platform/report/Band.h"

#include "platform/report/ReportError.h"

namespace pramix::report {

ReportObject &Band::object(int index) const
{
    if (index < 0 || index >= objectCount())
        throw ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return *m_objects[std::size_t(index)];
}

std::vector<ReportObject *> Band::objects() const
{
    std::vector<ReportObject *> out;
    out.reserve(m_objects.size());
    for (const auto &o : m_objects)
        out.push_back(o.get());
    return out;
}

ReportObject *Band::findObject(const QString &name) const
{
    // When several names differ only in letter case, the first in drawing order is found.
    for (const auto &o : m_objects)
        if (o->name().compare(name, Qt::CaseInsensitive) == 0)
            return o.get();
    return nullptr;
}

ReportObject &Band::addObject(std::unique_ptr<ReportObject> object)
{
    object->m_band = this;
    m_objects.push_back(std::move(object));
    return *m_objects.back();
}

// The copy's master, footer and child stay null and its line number 0. The fields are copied one
// by one, so a new member of Band needs a line here.
std::unique_ptr<Band> Band::cloneUnlinked() const
{
    auto b = std::make_unique<Band>(m_kind, m_name);
    b->m_height = m_height;
    b->m_visible = m_visible;
    b->m_stretch = m_stretch;
    b->m_allowSplit = m_allowSplit;
    b->m_startNewPage = m_startNewPage;
    b->m_dataset = m_dataset;
    b->m_condition = m_condition;
    b->m_beforePrint = m_beforePrint;
    b->m_afterPrint = m_afterPrint;
    for (const auto &o : m_objects)
        b->addObject(o->clone());
    return b;
}

} // namespace pramix::report
