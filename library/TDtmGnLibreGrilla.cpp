// The grid helper of TDtmGnLibre, apart from the other services because it needs the widgets.
#include "library/TDtmGnLibre.h"

#include "platform/core/Exception.h"
#include "platform/ui/DataSetModel.h"
#include "platform/ui/TPramixDBgrid.h"

using namespace pramix;

qint32 TDtmGnLibre::NumeroColumna(TPramixDBgrid *Grilla, const QString &NomCampo) const
{
    const auto *modelo = qobject_cast<const DataSetModel *>(Grilla->model());
    const QStringList campos = modelo ? modelo->shownFields() : QStringList();
    for (qint32 i = 0;; ++i) {
        // Walking past the last column fails as the column list does.
        if (i >= campos.size())
            throw ListIndexError(QStringLiteral("List index out of bounds (%1)").arg(i));
        if (campos[i] == NomCampo)
            return i;
    }
}
