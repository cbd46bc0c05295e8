// The payslip parameter window as the module start leaves it: logged in on the stand-in
// application server over the demo payroll database.
#include "DemoPayroll.h"
#include "PayslipTestSupport.h"

#include "appserver/StandInServer.h"
#include "frame/ModuleLifecycle.h"
#include "frame/ModuleState.h"
#include "frame/TCaptura.h"
#include "payslip/TFrmNmTalqo.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/FormatSettings.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TPramixDBgrid.h"
#include "platform/ui/TZPField.h"
#include "platform/ui/TZSDBQbe.h"
#include "platform/ui/TZsCmbCodigo.h"
#include "support/SuiteHomeGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace pramix;
using namespace pramix::test;

namespace {

// Every test starts the module anew and ends it afterwards; only the demo database is shared.
// Messages shown during the login are kept in inicio, and exceptions that reach the application
// hook later are collected in errores, so a test can tell a failed start from a failed action.
class PayslipModule : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { demo = new DemoPayroll(40); }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    void SetUp() override
    {
        // The old shared server must go before the new one is registered, and the menu session has
        // to be recorded before the module starts. It carries the same user, DEMOA, as the host
        // strings below.
        appserver::StandInServer::resetShared();
        appserver::StandInServer::registerInProcess();
        appserver::StandInServer::shared()->recordMenuSession(QStringLiteral("DEMOA"));
        // Taken before the start, because the login replaces the short date format while the print
        // date has already been written in the earlier one.
        fechaAntes = FormatDateTime(formatSettings().shortDateFormat, Date());
        IniciarModulo(HostStrings{QStringLiteral("TCP"), QString(), QStringLiteral("localhost"), QStringLiteral("DEMOA"),
                                  QString(), QStringLiteral("1A0000S"), QString(),
                                  QStringLiteral("5.2;30/07/2024 10:00")});
        // A fatal failure in SetUp skips the test body, so the tests can use the form without
        // checking it again.
        ASSERT_NE(FrmNmTalqo, nullptr);
        inicio = dialogs.texts();
        // The hook is given the form it belongs to, which exists only after the start.
        Application::instance().setOnException(
            [this](QObject *, std::exception_ptr e) { errores << exceptionMessage(e); }, FrmNmTalqo);
    }

    void TearDown() override
    {
        // The module ends first, while the server it is logged in on still exists.
        TerminarModulo();
        appserver::StandInServer::resetShared();
    }

    // Runs `accion` on the lookup dialog once it is up, then lets it close.
    static void enCaptura(std::function<void(TCaptura &)> accion)
    {
        // Call this before the click that opens the dialog. The click blocks in the dialog's own
        // event loop, and the zero timer fires there. `accion` must press a button that closes the
        // dialog, or the click does not return; because the click waits, `accion` may capture the
        // caller's locals by reference.
        QTimer::singleShot(0, [accion] {
            auto *c = qobject_cast<TCaptura *>(QApplication::activeModalWidget());
            ASSERT_NE(c, nullptr);
            accion(*c);
        });
    }

    static DemoPayroll *demo;
    FormatSettingsGuard formato;
    SuiteHomeGuard home;
    // Reads demo while the fixture object is built, which works because GoogleTest runs
    // SetUpTestSuite before it creates the first one.
    EnvironmentGuard database{"PRAMIX_DB", demo->url()};
    ScriptedDialogs dialogs;
    // Must stay below dialogs: members are built in the order of declaration, and this one takes a
    // reference to it.
    ScopedDialogs scopedDialogs{dialogs};
    QString fechaAntes;
    QStringList inicio;
    QStringList errores;
};

DemoPayroll *PayslipModule::demo = nullptr;

TEST_F(PayslipModule, TheLoginEndsInTheParameterStateWithTheLoginCompanysRow)
{
    TFrmNmTalqo &f = *FrmNmTalqo;
    EXPECT_TRUE(inicio.isEmpty()) << inicio.join(u'\n').toStdString();
    // The application's tag holds the number of the current company: 1 after this login, 2 once
    // the test below has changed it.
    EXPECT_EQ(Application::instance().tag(), 1);
    EXPECT_EQ(gStPrograma, QStringLiteral("ZNmTalqo"));
    // Written before the login applied the server's format.
    EXPECT_EQ(f.EdtFecImpr->text(), fechaAntes);
    EXPECT_EQ(formatSettings().shortDateFormat, QStringLiteral("dd/mm/yyyy"));

    // The company change of the set-up read the payslip's company row.
    ASSERT_TRUE(DtmNmRddnp->QryGnEmpre->active());
    EXPECT_EQ(DtmNmRddnp->QryGnEmpre->fieldByName(QStringLiteral("nom_empr")).asString(),
              QStringLiteral("Comercializadora Andina del Café S.A.S."));

    // The selection reset opened the employees with no rows; the grid waits for "Datos".
    EXPECT_TRUE(DtmNmRddnp->QryNmContr->active());
    EXPECT_EQ(DtmNmRddnp->QryNmContr->recordCount(), 0);
    // The casts give the list one common element type, which the compiler could not deduce from
    // four different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(f.DBGFrm), static_cast<QWidget *>(f.DBQbe1),
                       static_cast<QWidget *>(f.BitBtnPrelimin), static_cast<QWidget *>(f.BitBtnImprimir)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f.EdtFecInic->isEnabled());

    // A type-A user also sees the audit columns.
    QAbstractItemModel *modelo = f.DBGFrm->model();
    // Columns 0 to 22 describe the contract, ending with Dependencia; 23 to 25 are the audit
    // columns.
    ASSERT_EQ(modelo->columnCount(), 26);
    EXPECT_EQ(modelo->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Identificación"));
    EXPECT_EQ(modelo->headerData(22, Qt::Horizontal).toString(), QStringLiteral("Dependencia"));
    EXPECT_EQ(modelo->headerData(23, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
}

TEST_F(PayslipModule, AnotherCompanyReadsItsOwnRow)
{
    TFrmNmTalqo &f = *FrmNmTalqo;
    // The position is looked up by company code, so the order of the list does not matter; indexOf
    // gives -1 for a missing code, which the next line catches.
    const int otra = int(f.cmbEmpresa->Codigos().indexOf(QStringLiteral("2")));
    ASSERT_GE(otra, 0);
    f.cmbEmpresa->setCurrentIndex(otra);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to reach the company change.
    emit f.cmbEmpresa->activated(otra);
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_EQ(Application::instance().tag(), 2);
    EXPECT_EQ(DtmNmRddnp->QryGnEmpre->fieldByName(QStringLiteral("nom_empr")).asString(),
              QStringLiteral("Textiles Montaña Azul Ltda."));
}

TEST_F(PayslipModule, TheEntityLookupListsTheCompanysBanksAndCorporationsAndFillsTheThreeEdits)
{
    TFrmNmTalqo &f = *FrmNmTalqo;
    // The start values cannot be right answers, so the checks below fail if the dialog never came
    // up.
    int filas = -1;
    QString titulo;
    enCaptura([&](TCaptura &c) {
        filas = c.CdsTmp->recordCount();
        titulo = c.windowTitle();
        // The code alone does not identify an entity: BAN 2 is Banco de la Cordillera, while COR 2
        // is a corporation. Both key fields are needed to land on the bank.
        ASSERT_TRUE(c.CdsTmp->locate(QStringLiteral("TIP_ENTI;COD_ENTI"),
                                     QList<Variant>{Variant(QStringLiteral("BAN")), Variant(2)}));
        c.BitBtnAceptar->click();
    });
    f.ZPField1->click();
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    // The text holds the current company's number, and COD_SUCU = 0 is the condition that keeps
    // the branch out of the six rows.
    EXPECT_EQ(f.ZPField1->SQLConsulta(),
              (QStringList{QStringLiteral("SELECT TIP_ENTI, COD_ENTI, NOM_ENTI"), QStringLiteral("FROM NM_ENTID"),
                           QStringLiteral("WHERE COD_EMPR = 1"), QStringLiteral("  AND ((TIP_ENTI = 'COR') or "),
                           QStringLiteral("       (TIP_ENTI = 'BAN'))"), QStringLiteral("  AND COD_SUCU = 0")}));
    // Four banks and two corporations; the bank's branch is left out.
    EXPECT_EQ(filas, 6);
    EXPECT_EQ(titulo, QStringLiteral(" Lista de Entidades"));
    EXPECT_EQ(f.EdtTipEnti->text(), QStringLiteral("BAN"));
    EXPECT_EQ(f.EdtCodEnti->text(), QStringLiteral("2"));
    EXPECT_EQ(f.EdtNomEnti->text(), QStringLiteral("Banco de la Cordillera"));

    // Cancelled, it changes nothing.
    enCaptura([](TCaptura &c) {
        // The cursor is moved before cancelling: the row under it counts only when BitBtnAceptar
        // closes the dialog, so the edits keep BAN 2.
        c.CdsTmp->last();
        c.BitBtn2->click();
    });
    f.ZPField1->click();
    EXPECT_EQ(f.EdtTipEnti->text(), QStringLiteral("BAN"));
    EXPECT_EQ(f.EdtCodEnti->text(), QStringLiteral("2"));
    EXPECT_EQ(f.EdtNomEnti->text(), QStringLiteral("Banco de la Cordillera"));

    // The chosen entity passes the checks of "Datos".
    f.EdtFecInic->setText(QStringLiteral("01/07/2024"));
    // The dates are typed as day/month/year, the format that the login applied.
    f.EdtFecTerm->setText(QStringLiteral("31/07/2024"));
    f.EdtFecImpr->setText(QStringLiteral("31/07/2024"));
    f.ChcBoxDesprendible->setChecked(true);
    // "Datos" refuses a run without a payroll type, so one is ticked.
    f.ChkBoxnom_norm->setChecked(true);
    f.EdtSecuencial->setText(QStringLiteral("1"));
    f.BtnDatos->click();
    EXPECT_TRUE(errores.isEmpty()) << errores.join(u'\n').toStdString();
    EXPECT_EQ(DtmNmRddnp->gStTipEnti, QStringLiteral("BAN"));
    // The edit's text "2" arrives in the data module as a number, while the type beside it stays
    // text.
    EXPECT_EQ(DtmNmRddnp->gSmCodEnti, 2);
    // The selection opens only after "Datos" has accepted every parameter, so this shows that the
    // entity passed too.
    EXPECT_TRUE(f.DBQbe1->isEnabled());
}

} // namespace
