/*
 * Keeps an indexed list of guarded pointers: Add returns the index that Items and SetItems take
 * later, and both raise ListIndexError outside the list.
 */
#include "platform/ui/TZListComponents.h"

#include "platform/core/Exception.h"

namespace pramix {

TZListComponents *gRntmComps = nullptr;

int TZListComponents::Add(QObject *component)
{
    m_items.append(component);
    return int(m_items.size()) - 1;
}

QObject *TZListComponents::Items(int index) const
{
    if (index < 0 || index >= m_items.size())
        throw ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    // Null for an empty slot, so callers must test the result.
    return m_items[index].data();
}

void TZListComponents::SetItems(int index, QObject *component)
{
    if (index < 0 || index >= m_items.size())
        throw ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_items[index] = component;
}

} // namespace pramix
