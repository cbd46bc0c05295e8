#pragma once

#include <QColor>
#include <QLabel>

namespace pramix {

// A status or caption panel: a text on a background colour that the forms set.
class Panel : public QLabel {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

    QString caption() const { return text(); }
    void setCaption(const QString &caption) { setText(caption); }

    QColor color() const;
    void setColor(const QColor &color);
};

} // namespace pramix
