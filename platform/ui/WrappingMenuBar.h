#pragma once

#include <QList>
#include <QWidget>

class QMenu;
class QMenuBar;
class QVBoxLayout;

namespace pramix {

// A form's main menu whose items wrap onto further rows when the form is too narrow for them, as
// the suite's menus always have; Qt's menu bar would hide them behind an overflow button instead.
// The items are this widget's own actions, in order (menus through addMenu, plain items through
// addAction); each row is a QMenuBar that shows the items that fit, so popups, mnemonics and
// shortcuts are Qt's. Meant for QLayout::setMenuBar, which asks heightForWidth.
class WrappingMenuBar : public QWidget {
    Q_OBJECT
public:
    explicit WrappingMenuBar(QWidget *parent = nullptr);

    QMenu *addMenu(const QString &title);
    using QWidget::addAction;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void actionEvent(QActionEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The items of each row at that width; an item wider than the row still gets a row of its own.
    QList<QList<QAction *>> distribute(int width) const;
    int rowHeight() const;
    void relayout(int width);
    QMenuBar *newRow();

    // Never shown: it measures the items with the style's own metrics.
    QMenuBar *m_measure;
    QVBoxLayout *m_layout;
    QList<QMenuBar *> m_rows;
};

} // namespace pramix
