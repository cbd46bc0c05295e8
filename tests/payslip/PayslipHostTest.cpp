// The payslip parameter window driven through the host's scripted steps over the demo payroll
// database: as a separate process, and in this process to look at the embedded window.
#include "DemoPayroll.h"

#include "appserver/StandInServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "suite/menu/MenuHost.h"
#include "suite/menu/MenuOptions.h"
#include "suite/menu/StepRunner.h"
#include "support/MenuHostRun.h"
#include "support/SuiteHomeGuard.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace pramix;
using namespace pramix::test;

namespace {

// The company-1 contracts that the four payment forms select.
const char *const kEmpleadosEmpresa1 =
    "select count(*) from nm_contr a, bi_emple b where a.cod_empr = b.cod_empr and a.cod_empl = b.cod_empl"
    " and a.cod_empr = 1 and a.for_pago in ('G', 'E', 'D', 'C')";

// A user fills the parameters of July 2024 with every payment form, the normal payroll and the
// entity of the longest name (which limits nothing).
QStringList llenarParametros()
{
    // Each option stands before its argument. The four ChcBox ticks are the payment forms that
    // kEmpleadosEmpresa1 lists in for_pago, so the grid and that count cover the same contracts.
    // Steps run in order, so a caller can append a later one to undo an earlier, as
    // ChkBoxnom_norm=0 does.
    return {QStringLiteral("--set"),   QStringLiteral("EdtFecInic=01/07/2024"), QStringLiteral("--set"),
            QStringLiteral("EdtFecTerm=31/07/2024"), QStringLiteral("--check"), QStringLiteral("ChcBoxConsignacion"),
            QStringLiteral("--check"), QStringLiteral("ChcBoxEfectivo"),       QStringLiteral("--check"),
            QStringLiteral("ChcBoxDesprendible"),    QStringLiteral("--check"), QStringLiteral("ChcBoxCheque"),
            QStringLiteral("--check"), QStringLiteral("ChkBoxnom_norm"),       QStringLiteral("--set"),
            QStringLiteral("EdtSecuencial=1"),       QStringLiteral("--set"),   QStringLiteral("EdtTipEnti=COR"),
            QStringLiteral("--set"),   QStringLiteral("EdtCodEnti=2")};
}

// The click has to come first: DBQbe1 stays disabled until "Datos" accepts the parameters. When
// "Datos" refuses them, the select-all step is what fails, with "DBQbe1 is disabled".
QStringList datosYSeleccion()
{
    return {QStringLiteral("--click"), QStringLiteral("BtnDatos"), QStringLiteral("--select-all")};
}

// The demo database is built once and shared by the whole suite, so a test that wrote to it would
// change what the following tests count. The home guard is new for each test.
class PayslipHost : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { demo = new DemoPayroll(60); }
    static void TearDownTestSuite()
    {
        delete demo;
        demo = nullptr;
    }

    static DemoPayroll *demo;
    SuiteHomeGuard home;
};

DemoPayroll *PayslipHost::demo = nullptr;


TEST_F(PayslipHost, AScriptedUserFillsTheFormPressesDatosAndSelectsEveryEmployee)
{
    // The expected number comes from the database itself, so the test holds for a demo payroll of
    // another size.
    const qint64 empleados = demo->count(QString::fromLatin1(kEmpleadosEmpresa1));
    // With no matching contracts, an empty grid would print "DBGFrm=0" and the first case would
    // pass without showing anything.
    ASSERT_GT(empleados, 0);
    struct Caso {
        const char *name;
        QStringList steps;
        int code;
        // Empty when the case makes no claim about standard output. The expected line ends in a
        // line break, so "DBGFrm=4" cannot match "DBGFrm=45".
        QString out;           // a line on standard output
        QStringList err;       // texts on standard error
    } casos[] = {
        {"filled, Datos, all employees",
         llenarParametros() + datosYSeleccion() + QStringList{QStringLiteral("--print"), QStringLiteral("DBGFrm")}, 0,
         QStringLiteral("DBGFrm=%1\n").arg(empleados), {}},
        {"Datos with the initial values stops at the start date and leaves the selection locked",
         datosYSeleccion(), 1, {},
         {QStringLiteral("Formato de Fecha de Inicial No Válido"), QStringLiteral("DBQbe1 is disabled")}},
        {"Datos without a payroll type",
         llenarParametros() + QStringList{QStringLiteral("--set"), QStringLiteral("ChkBoxnom_norm=0")}
             + datosYSeleccion(),
         1, {}, {QStringLiteral("No Ha Seleccionado Tipos de Nómina"), QStringLiteral("DBQbe1 is disabled")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.name);
        // The separate process gets the database through --db; the embedded test below gives it
        // through PRAMIX_DB instead.
        const MenuHostRun r = MenuHostRun::run(QStringList{QStringLiteral("--db"), demo->url()} + c.steps, home);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (!c.out.isEmpty()) {
            EXPECT_TRUE(r.out.contains(c.out)) << r.out.toStdString();
        }
        for (const QString &e : c.err)
            EXPECT_TRUE(r.err.contains(e)) << r.err.toStdString();
        // Only a run that ends with code 0 must be free of "error:"; the other cases are meant to
        // report one.
        if (c.code == 0) {
            EXPECT_FALSE(r.err.contains(QStringLiteral("error:"))) << r.err.toStdString();
        }
    }
}

// The background of an edit as the window draws it: right of its text, inside its frame.
QColor fondo(const QImage &imagen, QWidget *form, const char *edit)
{
    auto *e = form->findChild<QLineEdit *>(QLatin1String(edit));
    // A missing edit gives an invalid colour, which equals neither white nor the grey, so the
    // caller's comparison fails instead of a null pointer being used.
    if (!e)
        return {};
    // Six pixels in from the right edge at half height, translated from the edit's coordinates to
    // those of the form, because the picture is of the whole form.
    const QPoint p = e->mapTo(form, QPoint(e->width() - 6, e->height() / 2));
    // The picture is measured in device pixels and the widget in logical ones: at a ratio of 2 the
    // point (100, 50) is read at (200, 100).
    return imagen.pixelColor(p * imagen.devicePixelRatio());
}

TEST_F(PayslipHost, TheEmbeddedWindowShowsBothStatesAndTheEmployeesUnderTheirLabels)
{
    // The variable has to be set before the host starts the module in this process. The shared
    // server is reset here and again at the end, so that no state passes between this test and its
    // neighbours.
    EnvironmentGuard database("PRAMIX_DB", demo->url());
    appserver::StandInServer::resetShared();
    ScriptedDialogs dialogs;
    ScopedDialogs scoped(dialogs);
    QString error;
    {
        // The inner block destroys the host before the shared server is reset after it.
        MenuHost host;
        // The frame the window was designed for: 693 x 544 inside the host's caps.
        host.resize(695, 562);
        ASSERT_TRUE(host.loadModule(MenuHost::defaultModulePath(), &error)) << error.toStdString();
        ASSERT_TRUE(host.start(MenuOptions{}, &error)) << error.toStdString();
        host.show();
        QWidget *form = host.form();
        // The host keeps 2 pixels across and 18 down for itself: 695 - 2 = 693 and 562 - 18 = 544.
        ASSERT_EQ(form->size(), QSize(693, 544));
        StepRunner runner(form);
        // Parses the arguments with the host's own option parser and runs the resulting steps on
        // the embedded form. An ASSERT leaves only the function it stands in, here the lambda, so
        // a failing step skips the rest of its list and the test continues with its own checks.
        auto correr = [&](const QStringList &args) {
            const std::optional<MenuOptions> o = MenuOptions::parse(args, &error);
            ASSERT_TRUE(o) << error.toStdString();
            for (const MenuStep &step : o->steps) {
                // Events left by the step before are handled first, so each step meets the form in
                // its settled state. The call after the loop does the same for the pictures.
                Application::instance().processMessages();
                ASSERT_TRUE(runner.run(step, &error)) << error.toStdString();
            }
            Application::instance().processMessages();
        };
        const QString carpeta = QStringLiteral(PRAMIX_BINARY_DIR "/pictures");
        // QImage::save does not create folders, so the folder must exist before the first picture.
        QDir().mkpath(carpeta);

        correr(llenarParametros());
        auto *nombre = form->findChild<QLineEdit *>(QStringLiteral("EdtNomEnti"));
        ASSERT_NE(nombre, nullptr);
        EXPECT_EQ(nombre->text(), QStringLiteral("Corporación Financiera del Pacífico"));
        // The 8 pixels are room beyond the text itself: a name 200 pixels wide needs an edit of at
        // least 208.
        EXPECT_GE(nombre->width(), nombre->fontMetrics().horizontalAdvance(nombre->text()) + 8) << "the whole name shows";
        // This picture has to be taken before "Datos" is pressed, while the edits are still open
        // and white.
        const QImage parametros = form->grab().toImage();
        ASSERT_TRUE(parametros.save(carpeta + QStringLiteral("/FrmNmTalqo-parametros.png")));
        EXPECT_EQ(fondo(parametros, form, "EdtFecInic"), QColor(Qt::white));

        correr(datosYSeleccion());
        // A message shown here would mean that "Datos" refused a parameter, and the checks on the
        // second state below would have no basis.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        const QImage datos = form->grab().toImage();
        ASSERT_TRUE(datos.save(carpeta + QStringLiteral("/FrmNmTalqo-datos.png")));
        // One edit each from the period, the first number and the entity; all three must have
        // turned from white to the locked grey.
        for (const char *edit : {"EdtFecInic", "EdtSecuencial", "EdtCodEnti"})
            EXPECT_EQ(fondo(datos, form, edit), QColor(233, 233, 233)) << edit;

        auto *grilla = form->findChild<QAbstractItemView *>(QStringLiteral("DBGFrm"));
        ASSERT_NE(grilla, nullptr);
        QAbstractItemModel *modelo = grilla->model();
        EXPECT_EQ(modelo->rowCount(), demo->count(QString::fromLatin1(kEmpleadosEmpresa1)));
        QStringList titulos;
        for (int i = 0; i < modelo->columnCount(); ++i)
            titulos << modelo->headerData(i, Qt::Horizontal).toString();
        // Joining the titles checks their text, order and number in one comparison. The last
        // three, Usuario, Hora and Estado, are the audit columns.
        EXPECT_EQ(titulos.join(u'|'),
                  QStringLiteral("Identificación|Nombres|Apellidos|Contrato|Indicador Actividad|Clase de Nómina|"
                                 "Centro de Costo|Centro de Pago|Grupo Prototipos|Sueldo Basico|Concepto Fijo 1|"
                                 "Concepto Fijo 2|Concepto Fijo 3|Codigo Interno|Cargo|Nivel 1|Nivel 2|Nivel 3|"
                                 "Nivel 4|Nivel 5|Nivel 6|Nivel 7|Dependencia|Usuario|Hora|Estado"));
        // The module is unloaded while the scripted dialogs and the server are still in place.
        host.unload();
    }
    appserver::StandInServer::resetShared();
}

} // namespace
