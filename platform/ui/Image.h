#pragma once

#include <QLabel>

namespace pramix {

// A picture that reacts to a click (the forms' logos).
class Image : public QLabel {
    Q_OBJECT
public:
    explicit Image(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace pramix
