#pragma once

#include <QObject>

namespace pramix {

// The suite's provider component; the library creates one and never uses it.
class SProvider : public QObject
{
    Q_OBJECT
public:
    explicit SProvider(QObject *parent = nullptr) : QObject(parent) {}
};

} // namespace pramix
