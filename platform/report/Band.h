#pragma once

#include "platform/report/Expression.h"
#include "platform/report/ReportObject.h"

#include <QString>

#include <memory>
#include <vector>

namespace pramix::report {

enum class BandKind { PageHeader, ColumnHeader, PageFooter, GroupHeader, GroupFooter, MasterData, DetailData, Child };

// A band of a layout: a horizontal strip of objects printed whole at the current position.
// Master data bands print once per row of their dataset, detail data bands once per row of
// theirs after each master row; a group header prints when its condition's value changes
// (an outer group's change restarts the inner ones) and its footer after the group's last row,
// while that row is still current. A linked child band prints after its parent.
class Band
{
public:
    Band(BandKind kind, const QString &name) : m_kind(kind), m_name(name) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    bool isDataBand() const { return m_kind == BandKind::MasterData || m_kind == BandKind::DetailData; }

    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // Grows to hold its objects (texts that grow, objects moved down by them).
    bool stretches() const { return m_stretch; }
    void setStretches(bool on) { m_stretch = on; }
    // May be cut at a page end between text lines instead of moving whole to the next page.
    bool allowsSplit() const { return m_allowSplit; }
    void setAllowsSplit(bool on) { m_allowSplit = on; }
    // Group headers: start a new page unless nothing but headers is on the current one.
    bool startsNewPage() const { return m_startNewPage; }
    void setStartsNewPage(bool on) { m_startNewPage = on; }

    // Data bands: the dataset by its report name. Detail bands and group headers: the master.
    const QString &dataset() const { return m_dataset; }
    void setDataset(const QString &name) { m_dataset = name; }
    Band *master() const { return m_master; }
    void setMaster(Band *band) { m_master = band; }
    // Group headers: the condition whose change starts a new group, and the group's footer. To
    // find a group's last row the condition is read on the next row through its dataset's
    // fields, without moving; variables in a condition are read as they stand.
    const Expression &condition() const { return m_condition; }
    void setCondition(const Expression &e) { m_condition = e; }
    Band *footer() const { return m_footer; }
    void setFooter(Band *band) { m_footer = band; }

    // The child band printed after this one, or none; the script may link and unlink it.
    Band *child() const { return m_child; }
    void setChild(Band *band) { m_child = band; }

    const QString &onBeforePrint() const { return m_beforePrint; }
    const QString &onAfterPrint() const { return m_afterPrint; }
    void setOnBeforePrint(const QString &procedure) { m_beforePrint = procedure; }
    void setOnAfterPrint(const QString &procedure) { m_afterPrint = procedure; }

    // Objects in drawing order.
    int objectCount() const { return int(m_objects.size()); }
    ReportObject &object(int index) const;
    std::vector<ReportObject *> objects() const;
    ReportObject *findObject(const QString &name) const;
    ReportObject &addObject(std::unique_ptr<ReportObject> object);

    // Data bands: the line number of the row being printed, from 1, restarting each time the
    // band's walk starts (for a detail band, at each master row). Other bands: 0.
    int lineNo() const { return m_lineNo; }
    void setLineNo(int line) { m_lineNo = line; }

    // A copy without the links between bands (the template copy sets those again).
    std::unique_ptr<Band> cloneUnlinked() const;

private:
    BandKind m_kind;
    QString m_name;
    double m_height = 0;
    bool m_visible = true;
    bool m_stretch = false;
    bool m_allowSplit = false;
    bool m_startNewPage = false;
    QString m_dataset;
    Band *m_master = nullptr;
    Expression m_condition;
    Band *m_footer = nullptr;
    Band *m_child = nullptr;
    QString m_beforePrint;
    QString m_afterPrint;
    std::vector<std::unique_ptr<ReportObject>> m_objects;
    int m_lineNo = 0;
};

} // namespace pramix::report
