/*
 * Reads and replaces the box's texts as one list and finds the code at the chosen item's index.
 */
#include "platform/ui/TZsCmbCodigo.h"

namespace pramix {

TZsCmbCodigo::TZsCmbCodigo(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
}

QStringList TZsCmbCodigo::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TZsCmbCodigo::setItems(const QStringList &items)
{
    clear();
    addItems(items);
}

QString TZsCmbCodigo::CodigoSeleccionado() const
{
    const int i = currentIndex();
    // The upper bound covers a code list shorter than the items.
    return i >= 0 && i < m_codigos.size() ? m_codigos[i] : QString();
}

} // namespace pramix
