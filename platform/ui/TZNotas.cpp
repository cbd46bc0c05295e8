/*
 * Reads and writes a note through the application server and lets the user edit it in a modal
 * dialog. A click runs MostrarNotas, which loads the text with LeerNota and, once the dialog is
 * accepted, hands it to GuardarNota; that chooses between delete, update and insert and sends the
 * statement through ejecutar. m_forma and m_usuario are the key in all of them, so they must be
 * set, along with the server, before a note is read or kept.
 */
#include "platform/ui/TZNotas.h"

#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/data/ClientDataSet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pramix {

TZNotas::TZNotas(QWidget *parent)
    : GlyphButton(parent)
{
    // First connection: the note is shown before the form's handlers run.
    connect(this, &QAbstractButton::clicked, this, [this] { MostrarNotas(); });
}

QString TZNotas::LeerNota()
{
    // Without a server there is simply no note, whereas GuardarNota raises.
    if (!m_servidor)
        return {};
    ClientDataSet cds;
    cds.setObjectName(QStringLiteral("CdsNotas"));
    cds.setRemoteServer(m_servidor);
    cds.setProviderName(QStringLiteral("DtsPTemporal"));
    cds.setCommandText(QStringLiteral("SELECT TXT_NOTA FROM GN_NOTAS WHERE NOM_FORM = :NOM_FORM AND COD_USUA = :COD_USUA"));
    cds.paramByName(QStringLiteral("NOM_FORM")).setAsString(m_forma);
    cds.paramByName(QStringLiteral("COD_USUA")).setAsString(m_usuario);
    cds.open();
    return cds.isEmpty() ? QString() : cds.fieldByName(QStringLiteral("TXT_NOTA")).asString();
}

bool TZNotas::ExistenNotas()
{
    // Blank text does not count as a note, in line with GuardarNota, which deletes it.
    return !LeerNota().trimmed().isEmpty();
}

// Sends one array with the statement first and its values after it: a delete goes out as
// statement, form, user. A return code of 1 raises the server's error text; otherwise the result
// comes back as a number, 0 when empty or null. m_servidor is not tested here, so the caller must
// have done it.
int TZNotas::ejecutar(const QString &sql, const QList<Variant> &valores)
{
    QList<Variant> args{Variant(sql)};
    args.append(valores);
    Variant argumentos = Variant::arrayOf(args);
    Variant resultado;
    QString error;
    const Variant codigo = m_servidor->appServer().call(QStringLiteral("EjecutarSQL"), argumentos, resultado, error);
    if (codigo.toInt() == 1)
        throw DatabaseError(error);
    return resultado.isEmptyOrNull() ? 0 : resultado.toInt();
}

void TZNotas::GuardarNota(const QString &texto)
{
    if (!m_servidor)
        throw DatabaseError(QStringLiteral("The notes button %1 has no server").arg(objectName()));
    if (texto.trimmed().isEmpty()) {
        ejecutar(QStringLiteral("DELETE FROM GN_NOTAS WHERE NOM_FORM = :NOM_FORM AND COD_USUA = :COD_USUA"),
                 {Variant(m_forma), Variant(m_usuario)});
        return;
    }
    const Variant ahora = Variant::fromDateTime(Now());
    // Tries the update first and inserts only when it changed no row, so no read is needed
    // beforehand. The values stand in the order of the placeholders, which is why the user appears
    // twice.
    const int cambiadas = ejecutar(
        QStringLiteral("UPDATE GN_NOTAS SET TXT_NOTA = :TXT_NOTA, ACT_USUA = :ACT_USUA, ACT_HORA = :ACT_HORA, "
                       "ACT_ESTA = 'M' WHERE NOM_FORM = :NOM_FORM AND COD_USUA = :COD_USUA"),
        {Variant(texto), Variant(m_usuario), ahora, Variant(m_forma), Variant(m_usuario)});
    if (cambiadas == 0)
        ejecutar(QStringLiteral("INSERT INTO GN_NOTAS (NOM_FORM, COD_USUA, TXT_NOTA, ACT_USUA, ACT_HORA, ACT_ESTA) "
                                "VALUES (:NOM_FORM, :COD_USUA, :TXT_NOTA, :ACT_USUA, :ACT_HORA, 'I')"),
                 {Variant(m_forma), Variant(m_usuario), Variant(texto), Variant(m_usuario), ahora});
}

void TZNotas::MostrarNotas()
{
    if (!m_servidor)
        return;
    // No parent: the forms are disabled while a modal window is up.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("ZNotasDialogo"));
    dialog.setWindowTitle(QStringLiteral("Notas ") + m_tituloForma);
    // The note is read before the dialog opens, so a read error leaves without showing it.
    auto *editor = new QPlainTextEdit(LeerNota(), &dialog);
    editor->setObjectName(QStringLiteral("MemNotas"));
    auto *box = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    box->button(QDialogButtonBox::Save)->setText(QStringLiteral("&Grabar"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(editor);
    layout->addWidget(box);
    dialog.resize(480, 320);
    // Cancelling writes nothing. Saving writes even unchanged text, which renews ACT_HORA, and a
    // cleared editor deletes the note.
    if (dialog.exec() == QDialog::Accepted)
        GuardarNota(editor->toPlainText());
}

} // namespace pramix
