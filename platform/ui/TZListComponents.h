#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace pramix {

// The list of components created at run time that the suite's forms share. It holds slots, each
// empty or referring to a component; it owns none of them, and a freed component leaves its slot
// empty.
class TZListComponents {
public:
    // Appends a slot and returns its index.
    int Add(QObject *component = nullptr);
    int Count() const { return int(m_items.size()); }
    QObject *Items(int index) const;
    void SetItems(int index, QObject *component);

private:
    QList<QPointer<QObject>> m_items;
};

// The shared list; the base report form creates it and frees it.
extern TZListComponents *gRntmComps;

} // namespace pramix
