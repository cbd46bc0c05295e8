#include "platform/ui/WrappingMenuBar.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace pramix {

WrappingMenuBar::WrappingMenuBar(QWidget *parent) : QWidget(parent)
{
    // Not fixed: a fixed height would make the height at the width of the moment a minimum.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_measure = new QMenuBar(this);
    m_measure->setNativeMenuBar(false);
    m_measure->hide();
    // Every item laid out on one line: only the items' own sizes and spacing are read from it.
    m_measure->resize(1 << 20, 32);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_rows.append(newRow());
}

QMenu *WrappingMenuBar::addMenu(const QString &title)
{
    auto *menu = new QMenu(title, this);
    addAction(menu->menuAction());
    return menu;
}

QMenuBar *WrappingMenuBar::newRow()
{
    auto *row = new QMenuBar(this);
    row->setNativeMenuBar(false);
    m_layout->addWidget(row);
    return row;
}

QList<QList<QAction *>> WrappingMenuBar::distribute(int width) const
{
    const QStyle *style = m_measure->style();
    const int margin = style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, m_measure) +
                       style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, m_measure);
    QList<QList<QAction *>> rows{{}};
    int offset = -1; // where a row's first item starts
    int start = -1;  // where the current row's first item sits on the measuring line
    for (QAction *item : actions()) {
        const QRect r = m_measure->actionGeometry(item);
        // A hidden item or one without text takes no room.
        if (!r.isEmpty()) {
            if (offset < 0)
                offset = r.left();
            if (start < 0) {
                start = r.left();
            } else if (offset + r.left() + r.width() - start > width - margin) {
                rows.append(QList<QAction *>());
                start = r.left();
            }
        }
        rows.last().append(item);
    }
    return rows;
}

int WrappingMenuBar::rowHeight() const
{
    return m_measure->sizeHint().height();
}

int WrappingMenuBar::heightForWidth(int width) const
{
    return int(distribute(width).size()) * rowHeight();
}

QSize WrappingMenuBar::sizeHint() const
{
    int right = 0;
    for (QAction *item : actions()) {
        const QRect r = m_measure->actionGeometry(item);
        if (!r.isEmpty())
            right = r.left() + r.width();
    }
    const QStyle *style = m_measure->style();
    right += style->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, m_measure) +
             style->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, m_measure);
    return {right, rowHeight()};
}

QSize WrappingMenuBar::minimumSizeHint() const
{
    return {0, rowHeight()};
}

void WrappingMenuBar::relayout(int width)
{
    const QList<QList<QAction *>> rows = distribute(width);
    while (m_rows.size() < rows.size())
        m_rows.append(newRow());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        QMenuBar *row = m_rows[i];
        const QList<QAction *> items = i < rows.size() ? rows[i] : QList<QAction *>();
        const QList<QAction *> shown = row->actions();
        // Not QList's ==: on two empty lists it may hand memcmp a null pointer.
        if (!std::equal(shown.cbegin(), shown.cend(), items.cbegin(), items.cend())) {
            for (QAction *item : shown)
                row->removeAction(item);
            row->addActions(items);
        }
        row->setVisible(i == 0 || !items.isEmpty());
    }
}

void WrappingMenuBar::actionEvent(QActionEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionAdded:
        m_measure->insertAction(event->before(), event->action());
        break;
    case QEvent::ActionRemoved:
        m_measure->removeAction(event->action());
        for (QMenuBar *row : std::as_const(m_rows))
            row->removeAction(event->action());
        break;
    case QEvent::ActionChanged: {
        // The measuring bar hears of the change only after this widget: tell it first.
        QActionEvent changed(QEvent::ActionChanged, event->action());
        QCoreApplication::sendEvent(m_measure, &changed);
        break;
    }
    default:
        break;
    }
    relayout(width());
    updateGeometry();
}

void WrappingMenuBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout(width());
}

void WrappingMenuBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The rows and the measuring bar take the new font or style after this widget.
        QMetaObject::invokeMethod(
            this,
            [this] {
                relayout(width());
                updateGeometry();
            },
            Qt::QueuedConnection);
    }
}

} // namespace pramix
