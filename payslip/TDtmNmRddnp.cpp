/*
 * Builds the payslip's data module: it creates the datasets with their texts, parameters and
 * fields, ties four of them to the reports, and hooks up the events. Control then follows the
 * contract dataset: each move to another contract reloads that contract's concept rows and bank
 * accounts. EstructurarSQL rewrites the contract query with the user's filters, and has to run
 * before that query is opened for them to count. The period dates must also be set by then,
 * because the scroll handler passes them on.
 */
#include "payslip/TDtmNmRddnp.h"

#include "payslip/CentrosScript.h"
#include "payslip/RddnpScript.h"
#include "payslip/TDtmNmRddnp_p.h"
#include "platform/core/Exception.h"
#include "platform/data/DCOMConnection.h"

#include <initializer_list>

using namespace pramix;
using namespace rddnp;

// Starts null, and neither the constructor nor the destructor here changes it.
TDtmNmRddnp *DtmNmRddnp = nullptr;

namespace {

// A dataset of the module: when it opens without a connection of its own it takes the module's,
// as the stored reference to the form's connection resolves once the form exists.
class DatasetServidor : public SClientDataSet
{
public:
    // The module is also the Qt parent and deletes the dataset, so the plain pointer back to it
    // needs no ownership.
    explicit DatasetServidor(TDtmNmRddnp *module) : SClientDataSet(module), m_module(module) {}

protected:
    DataTable fetchRows() override
    {
        // Looked up at fetch time, not at creation, because the form that holds the connection is
        // created after this module. A connection already set on the dataset wins. If none is
        // found, null is set and the base class deals with it.
        if (!remoteServer())
            setRemoteServer(m_module->remoteServer());
        return SClientDataSet::fetchRows();
    }

private:
    TDtmNmRddnp *m_module;
};

// The returned pointer belongs to the module. Being its direct child is also what lets
// setRemoteServer find the dataset later, so a dataset made in another way needs that same parent.
SClientDataSet *dataset(TDtmNmRddnp *module, const char *name, const char *provider)
{
    auto *ds = new DatasetServidor(module);
    ds->setObjectName(QString::fromLatin1(name));
    ds->setProviderName(QString::fromLatin1(provider));
    ds->setCompany(0);
    ds->setSAuditFields(false);
    return ds;
}

void lineas(SClientDataSet *ds, std::initializer_list<const char *> texts)
{
    // Cleared first, so the call replaces the text and never adds to an earlier one.
    ds->SQL().clear();
    for (const char *t : texts)
        ds->SQL().append(QString::fromUtf8(t));
}

// Gives the named parameters their types only; values are set shortly before a query is opened. It
// is called after lineas throughout, once the text that names the parameters is in place.
void parametros(SClientDataSet *ds, std::initializer_list<std::pair<const char *, FieldType>> declared)
{
    for (const auto &[name, type] : declared)
        ds->paramByName(QString::fromLatin1(name)).setDataType(type);
}

// The label is UTF-16 so that accented Spanish letters survive. Without a label, the field
// definition keeps its own default.
FieldDef campo(const char *name, FieldType type, int size = 0, const char16_t *label = nullptr)
{
    FieldDef f(QString::fromLatin1(name), type, size);
    if (label)
        f.displayLabel = QString::fromUtf16(label);
    return f;
}

// For fixed-width columns, whose values can arrive padded with blanks up to the size. This matters
// when they are compared or joined to other text: the payslip script trims tip_rete before
// printing it.
FieldDef fijo(const char *name, int size, const char16_t *label = nullptr)
{
    FieldDef f = campo(name, ftFixedChar, size, label);
    f.fixed = true;
    return f;
}

} // namespace

// The order matters: the events attach to datasets and reports that createComponents makes, and
// DataModuleCreate adds functions to one of those reports.
TDtmNmRddnp::TDtmNmRddnp(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("DtmNmRddnp"));
    createComponents();
    bindEvents();
    DataModuleCreate(this);
}

// The reports, held as members, are destroyed first. The datasets go afterwards, when QObject
// deletes its children, so the reports do not outlive the data they read.
TDtmNmRddnp::~TDtmNmRddnp() = default;

void TDtmNmRddnp::createComponents()
{
    QryNmContr = dataset(this, "QryNmContr", "DtsPNmContr");
    // EstructurarSQL later replaces this text with the same columns plus its conditions. A column
    // added or dropped here has to change there too, and in the field definitions below.
    lineas(QryNmContr, {"select a.cod_empr, a.cod_empl, b.nom_empl, b.ape_empl, a.nro_cont,",
                        "       a.ind_acti, a.cod_tnom, a.cod_ccos, a.cod_cenp, a.cod_gpro,",
                        "       a.sue_basi, a.con_fij1, a.con_fij2, a.con_fij3,",
                        "       b.cod_inte, a.cod_carg, a.cod_niv1, a.cod_niv2, a.cod_niv3,",
                        "       a.cod_niv4, a.cod_niv5, a.cod_niv6, a.cod_niv7, a.rmt_nive,",
                        "       a.act_esta, a.act_usua, a.act_hora, a.fec_ingr, a.tip_rete,",
                        "       b.tel_trab, b.dir_part, a.cod_arbo, a.ide_arbo",
                        "from nm_contr a, bi_emple b",
                        "where a.cod_empr = b.cod_empr",
                        "  and a.cod_empl = b.cod_empl"});
    QryNmContr->setFieldDefs({
        campo("cod_empr", ftSmallint),
        campo("cod_empl", ftFloat, 0, u"Identificación"),
        campo("nom_empl", ftString, 25, u"Nombres"),
        campo("ape_empl", ftString, 25, u"Apellidos"),
        campo("nro_cont", ftString, 12, u"Contrato"),
        campo("ind_acti", ftString, 1, u"Indicador Actividad"),
        campo("cod_tnom", ftSmallint, 0, u"Clase de Nómina"),
        campo("cod_ccos", ftSmallint, 0, u"Centro de Costo"),
        campo("cod_cenp", ftSmallint, 0, u"Centro de Pago"),
        campo("cod_gpro", ftSmallint, 0, u"Grupo Prototipos"),
        campo("sue_basi", ftFloat, 0, u"Sueldo Basico"),
        campo("con_fij1", ftFloat, 0, u"Concepto Fijo 1"),
        campo("con_fij2", ftFloat, 0, u"Concepto Fijo 2"),
        campo("con_fij3", ftFloat, 0, u"Concepto Fijo 3"),
        campo("cod_inte", ftString, 6, u"Codigo Interno"),
        campo("cod_carg", ftString, 6, u"Cargo"),
        campo("cod_niv1", ftInteger, 0, u"Nivel 1"),
        campo("cod_niv2", ftInteger, 0, u"Nivel 2"),
        campo("cod_niv3", ftInteger, 0, u"Nivel 3"),
        campo("cod_niv4", ftInteger, 0, u"Nivel 4"),
        campo("cod_niv5", ftInteger, 0, u"Nivel 5"),
        campo("cod_niv6", ftInteger, 0, u"Nivel 6"),
        campo("cod_niv7", ftInteger, 0, u"Nivel 7"),
        campo("rmt_nive", ftInteger, 0, u"Dependencia"),
        campo("act_esta", ftString, 1, u"Estado"),
        campo("act_usua", ftString, 8, u"Usuario"),
        campo("act_hora", ftDateTime, 0, u"Hora"),
        campo("fec_ingr", ftDateTime, 0, u"Fecha Ingreso"),
        fijo("tip_rete", 1, u"Tipo Retención"),
        fijo("tel_trab", 20, u"Teléfono Trabajo"),
        fijo("dir_part", 50, u"Otra Dirección"),
        campo("cod_arbo", ftSmallint, 0, u"Arbol"),
        fijo("ide_arbo", 2, u"Identificador de Arbol"),
    });

    QryNmEntid = dataset(this, "QryNmEntid", "DtsPNmEntid");
    // Type and code are both parameters, so one dataset can look up entities of different types,
    // such as a bank or a pension fund, one at a time.
    lineas(QryNmEntid, {"select cod_empr, cod_enti, nom_enti, tip_enti ", "from nm_entid ",
                        "where cod_empr = :codempr", "  and tip_enti = :tipenti", "  and cod_enti = :codenti",
                        "  and cod_sucu = 0"});
    parametros(QryNmEntid, {{"codempr", ftSmallint}, {"tipenti", ftString}, {"codenti", ftSmallint}});
    QryNmEntid->setFieldDefs({campo("cod_empr", ftSmallint), campo("cod_enti", ftSmallint),
                              campo("nom_enti", ftString, 40), campo("tip_enti", ftString, 3)});

    QryGnCcost = dataset(this, "QryGnCcost", "DtsPGnCcost");
    lineas(QryGnCcost, {"select cod_ccos, nom_ccos", "from gn_ccost", "where cod_empr = :codempr"});
    parametros(QryGnCcost, {{"codempr", ftSmallint}});
    QryGnCcost->setFieldDefs({campo("cod_ccos", ftSmallint), fijo("nom_ccos", 90)});

    QryNmNoved = dataset(this, "QryNmNoved", "DtsPNmNoved");
    // A sum without grouping gives one row even when no record matches, and sal_nove is then null.
    // Finding a row is therefore no sign that there was a balance.
    lineas(QryNmNoved, {"select sum(sal_nove) as sal_nove", "from nm_noved", "where cod_empr = :codempr",
                        "  and cod_empl  = :codempl", "  and nro_cont = :nrocont", "  and cod_conc = :codconc"});
    parametros(QryNmNoved,
               {{"codempr", ftSmallint}, {"codempl", ftFloat}, {"nrocont", ftString}, {"codconc", ftSmallint}});
    QryNmNoved->setFieldDefs({campo("sal_nove", ftFloat)});

    QryNiveles = dataset(this, "QryNiveles", "DtsPNiveles");
    // The company parameter is called pCodEmpr here, unlike codempr in the other texts, and its
    // type is not declared. Code that fills it must use this name.
    lineas(QryNiveles, {"select a.cod_empr,a.cod_arbo,rmt_aniv,nom_nive,a.num_nive,",
                        "       a.cod_nive,rmt_ante  ",
                        "from gn_anive a,gn_nivel  b",
                        "where  a.ide_arbo    = 'BI' ",
                        "and    a.cod_empr    = :pCodEmpr",
                        "and    a.cod_arbo    = b.cod_arbo",
                        "and    a.num_nive    = b.num_nive",
                        "and    a.ide_arbo    = b.ide_arbo",
                        "and    a.cod_empr    = b.cod_empr",
                        "and    a.cod_nive    = b.cod_nive",
                        "and    a.ide_nive    = b.ide_nive "});

    QryBiCargo = dataset(this, "QryBiCargo", "DtsPBiCargo");
    lineas(QryBiCargo, {"select cod_carg, nom_carg", "from bi_cargo", "where cod_empr = :codempr"});
    parametros(QryBiCargo, {{"codempr", ftSmallint}});
    QryBiCargo->setFieldDefs({fijo("cod_carg", 6), fijo("nom_carg", 40)});

    QryGnEmpre = dataset(this, "QryGnEmpre", "DtsPGnEmpre");
    lineas(QryGnEmpre, {"select nom_empr, nit_empr, bmp_repo", "from gn_empre", "where cod_empr = :codempr"});
    parametros(QryGnEmpre, {{"codempr", ftSmallint}});

    // Its rows are never shown (the report run rewrites the text first), but the scroll handler
    // fills these five parameters by name from the login on.
    QryNmAcumu = dataset(this, "QryNmAcumu", "DtsPNmAcumu");
    // Several records of a concept within the period become one row with summed days, quantity and
    // amount: 100 and 50 for the same concept give one row of 150. Both period limits are
    // included.
    lineas(QryNmAcumu, {"select a.cod_conc, b.nom_conc, b.tip_conc, b.res_sald, b.uni_conc,",
                        "       sum(a.num_dias) as num_dias,",
                        "       sum(a.can_acum) as can_acum,",
                        "       sum(a.val_acum) as val_acum",
                        "from nm_preno a, nm_conce b",
                        "where a.cod_empr = b.cod_empr",
                        "  and a.cod_conc = b.cod_conc",
                        "  and a.cod_empr = :codempr",
                        "  and a.cod_empl = :codempl",
                        "  and a.nro_cont = :nrocont",
                        "  and a.fec_acum >=:fecinic",
                        "  and a.fec_acum <=:fecfina",
                        "group by a.cod_conc, b.nom_conc, b.tip_conc, b.res_sald, b.uni_conc",
                        "order by a.cod_conc"});
    parametros(QryNmAcumu, {{"codempr", ftSmallint},
                            {"codempl", ftFloat},
                            {"nrocont", ftString},
                            {"fecinic", ftDateTime},
                            {"fecfina", ftDateTime}});
    QryNmAcumu->setFieldDefs({campo("cod_conc", ftSmallint), fijo("nom_conc", 40), fijo("tip_conc", 1),
                              fijo("res_sald", 1), campo("num_dias", ftFloat), campo("can_acum", ftFloat),
                              campo("val_acum", ftFloat), fijo("uni_conc", 15)});

    QryNmCuent = dataset(this, "QryNmCuent", "DtsPNmCuent");
    // The parentheses around the two types are needed. AND binds tighter than OR, so without them
    // a BAN account of any employee in any company would match.
    lineas(QryNmCuent, {"SELECT COD_ENTI, NRO_CUEN, TIP_ENTI ", "FROM NM_CUENT ", "WHERE  COD_EMPR = :CODEMPR ",
                        "  AND COD_EMPL = :CODEMPL", "  AND NRO_CONT = :NROCONT",
                        "AND (TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN')"});
    // The order company, employee, contract is also the order in which the scroll handler passes
    // its list of values, so keep the two in step.
    parametros(QryNmCuent, {{"CODEMPR", ftSmallint}, {"CODEMPL", ftFloat}, {"NROCONT", ftString}});
    QryNmCuent->setFieldDefs({campo("COD_ENTI", ftSmallint), fijo("NRO_CUEN", 20), fijo("TIP_ENTI", 3)});

    QryNmCuent2 = dataset(this, "QryNmCuent2", "DtsPNmCuent2");
    // Unlike QryNmCuent, the entity type is a parameter here, so the same text serves whichever
    // type is asked for.
    lineas(QryNmCuent2, {"SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI, TIP_ENTI,",
                         "               FEC_INIC,ANT_ENTI ", "FROM    NM_CUENT ", "WHERE  COD_EMPR =:CODEMPR",
                         "  AND COD_EMPL = :CODEMPL", "  AND NRO_CONT = :NROCONT", "  AND TIP_ENTI = :TIPENTI"});
    parametros(QryNmCuent2,
               {{"CODEMPR", ftSmallint}, {"CODEMPL", ftFloat}, {"NROCONT", ftString}, {"TIPENTI", ftString}});
    QryNmCuent2->setFieldDefs({campo("cod_empr", ftSmallint), campo("cod_empl", ftFloat),
                               campo("cod_enti", ftSmallint), campo("tip_enti", ftString, 3),
                               campo("NRO_CONT", ftString, 12), campo("FEC_INIC", ftDateTime),
                               fijo("ANT_ENTI", 5)});

    // Declared with a text and parameters; nothing opens them.
    QryNmEncar = dataset(this, "QryNmEncar", "DtsPNmEncar");
    lineas(QryNmEncar, {"select cod_empl, rmt_enca, nom_enca, par_enca, fec_naci", "from nm_encar",
                        "where cod_empr = :codempr", "  and cod_empl = :codempl"});
    parametros(QryNmEncar, {{"codempr", ftSmallint}, {"codempl", ftFloat}});

    QryNmTProt = dataset(this, "QryNmTProt", "DtsPNmTProt");
    lineas(QryNmTProt, {"select cod_tpro, nom_tpro", "from nm_tprot", "where cod_empr = :codempr"});
    parametros(QryNmTProt, {{"codempr", ftSmallint}});

    QryNmProto = dataset(this, "QryNmProto", "DtsPNmProto");
    lineas(QryNmProto, {"select cod_gpro, cod_conc, cod_tpro, val_prot", "from nm_proto",
                        "where cod_empr = :codempr", "  and cod_gpro = :codgpro"});
    parametros(QryNmProto, {{"codempr", ftSmallint}, {"codgpro", ftSmallint}});

    QryNmParco = dataset(this, "QryNmParco", "DtsPNmParco");
    // The payslip script compares each row's concept code with cod_salu, cod_pens and cod_fons to
    // decide whether to print days instead of a quantity. Without a row for the company those
    // comparisons have nothing to match.
    lineas(QryNmParco, {"select cod_salu, cod_pens, cod_fons,cod_cesa", "from nm_parco", "where cod_empr = :codempr"});
    parametros(QryNmParco, {{"codempr", ftSmallint}});
    QryNmParco->setFieldDefs({campo("cod_salu", ftSmallint), campo("cod_pens", ftSmallint),
                              campo("cod_fons", ftSmallint), campo("cod_cesa", ftSmallint)});

    QryGnNivel = dataset(this, "QryGnNivel", "DtsPGnNivel");
    // A level's name needs the whole key: company, tree code and identifier, level number and
    // level code. The level code is declared as a full integer, the other numbers as small ones.
    lineas(QryGnNivel, {"select nom_nive from gn_nivel", "where cod_empr = :codempr", "  and cod_arbo = :codarbo",
                        "  and ide_arbo = :idearbo", "  and num_nive = :numnive", "  and cod_nive = :codnive"});
    parametros(QryGnNivel, {{"codempr", ftSmallint},
                            {"codarbo", ftSmallint},
                            {"idearbo", ftString},
                            {"numnive", ftSmallint},
                            {"codnive", ftInteger}});
    QryGnNivel->setFieldDefs({fijo("nom_nive", 40)});

    // Gets no text, parameters or fields here, so whoever uses it has to supply the text before
    // opening it.
    QryTemporal = dataset(this, "QryTemporal", "DtsPTemporal");

    // The reports are held by smart pointers and are not children of the module, so findChildren
    // does not see them and their lifetime follows the members.
    frxRptRddnp = std::make_unique<report::Report>(QStringLiteral("frxRptRddnp"));
    frxRptRdemp = std::make_unique<report::Report>(QStringLiteral("frxRptRdemp"));
    frxRptRdcon = std::make_unique<report::Report>(QStringLiteral("frxRptRdcon"));

    // Set once the datasets exist and before the layouts are made. The contract, concept, company
    // and parameter rows are the ones given to the reports.
    frxDBGnEmpre.setDataSet(QryGnEmpre);
    frxDBNmContr.setDataSet(QryNmContr);
    frxDBNmAcumu.setDataSet(QryNmAcumu);
    frxDBNmParco.setDataSet(QryNmParco);
    // The settings are filled in before the loop below gives them to all three reports, so a new
    // export option belongs above that loop.
    frxPDFExport1.imageQuality = 95;
    frxPDFExport1.showProgress = true;
    frxPDFExport1.overwritePrompt = false;
    frxPDFExport1.background = false;
    for (report::Report *r : {frxRptRddnp.get(), frxRptRdemp.get(), frxRptRdcon.get()})
        r->pdfSettings() = frxPDFExport1;
    createPayslipLayout();
    createSummaryLayouts();
}

// The handlers capture this module, which owns the datasets and reports they are attached to. Only
// the payslip report gets value and function handlers here; the two summary reports get none.
void TDtmNmRddnp::bindEvents()
{
    QryNmContr->setAfterOpen([this](DataSet *ds) { QryNmContrAfterOpen(ds); });
    QryNmContr->setAfterScroll([this](DataSet *ds) { QryNmContrAfterScroll(ds); });
    frxRptRddnp->OnGetValue = [this](const QString &name, Variant &value) { frxRptRddnpGetValue(name, value); };
    frxRptRddnp->OnUserFunction = [this](const QString &name, const std::vector<Variant> &params) {
        return frxRptRddnpUserFunction(name, params);
    };
}

// Remembers the connection and hands it to every dataset that exists now. Passing null takes it
// away again, and remoteServer then falls back to the form's connection.
void TDtmNmRddnp::setRemoteServer(DCOMConnection *connection)
{
    m_remoteServer = connection;
    for (SClientDataSet *ds : findChildren<SClientDataSet *>(Qt::FindDirectChildrenOnly))
        ds->setRemoteServer(connection);
}

// A connection set explicitly comes first, then the one on the form. The one found on the form is
// not stored, so the search is repeated on each call until setRemoteServer is used.
DCOMConnection *TDtmNmRddnp::remoteServer() const
{
    if (m_remoteServer)
        return m_remoteServer;
    // FrmNmTalqo.DCOMCnction, by name: the form is created after the data module.
    for (QObject *component : Application::instance().components())
        if (component->objectName() == u"FrmNmTalqo")
            return component->findChild<DCOMConnection *>(QStringLiteral("DCOMCnction"));
    // Reached while the form does not exist yet; callers must be ready for null.
    return nullptr;
}

void TDtmNmRddnp::DataModuleCreate(QObject *)
{
    // Declares the two functions by Pascal signature so that the report knows them. The names and
    // the argument order, employee, contract, concept, must match the calls in the payslip script.
    frxRptRddnp->AddFunction(
        QStringLiteral("function CalculaSaldo(pExCodEmpl: Extended; pStNroCont: String; pSmCodConc: Smallint): Extended;"),
        QString(), QString());
    frxRptRddnp->AddFunction(QStringLiteral("Function MontoEscrito(pDbValor : double):String;"), QString(), QString());
}

void TDtmNmRddnp::QryNmContrAfterOpen(DataSet *) {}

// Runs whenever the contract dataset moves, which keeps the concept rows and accounts in step with
// the current contract while the report walks through the contracts. Each move costs two queries.
void TDtmNmRddnp::QryNmContrAfterScroll(DataSet *)
{
    const int empresa = empresaActual();
    const double codEmpl = QryNmContr->fieldByName(QStringLiteral("cod_empl")).asFloat();
    const QString nroCont = QryNmContr->fieldByName(QStringLiteral("nro_cont")).asString();

    // Closed first, so that the open below runs the query again with the new contract's values.
    QryNmAcumu->close();
    // The five parameters are set by name, so any text put into this dataset must keep these
    // names, whichever table it reads.
    QryNmAcumu->paramByName(QStringLiteral("codempr")).setAsInteger(empresa);
    QryNmAcumu->paramByName(QStringLiteral("codempl")).setAsFloat(codEmpl);
    QryNmAcumu->paramByName(QStringLiteral("nrocont")).setAsString(nroCont);
    QryNmAcumu->paramByName(QStringLiteral("fecinic")).setAsDateTime(gDtFecInic);
    QryNmAcumu->paramByName(QStringLiteral("fecfina")).setAsDateTime(gDtFecFina);
    QryNmAcumu->open();

    // The values go by position, not by name: company, employee, contract, as the account query
    // declares them.
    libreria().ReConsultar(QryNmCuent, {Variant(empresa), Variant(codEmpl), Variant(nroCont)});
}

// Only closes the dataset and rewrites its text; opening it is left to the caller. Company and
// payment forms are written into the text itself, so it must be built again when either changes.
void TDtmNmRddnp::EstructurarSQL()
{
    // Read before the text is touched, so that a refused list leaves the old text.
    const QString formasPago = gStForPago.sql();
    const QString empresa = QString::number(empresaActual());

    // Closed before the text changes, so that no open rows remain from the earlier filters.
    if (QryNmContr->active())
        QryNmContr->close();
    SqlLines &sql = QryNmContr->SQL();
    sql.clear();
    sql.append(QStringLiteral("SELECT A.COD_EMPR, A.COD_EMPL, B.NOM_EMPL, B.APE_EMPL, A.NRO_CONT,"));
    sql.append(QStringLiteral("       A.IND_ACTI, A.COD_TNOM, A.COD_CCOS, A.COD_CENP, A.COD_GPRO,"));
    sql.append(QStringLiteral("       A.SUE_BASI, A.CON_FIJ1, A.CON_FIJ2, A.CON_FIJ3,"));
    sql.append(QStringLiteral("       B.COD_INTE, A.COD_CARG, A.COD_NIV1, A.COD_NIV2, A.COD_NIV3,"));
    sql.append(QStringLiteral("       A.COD_NIV4, A.COD_NIV5, A.COD_NIV6, A.COD_NIV7, A.RMT_NIVE,"));
    sql.append(QStringLiteral("       A.ACT_ESTA, A.ACT_USUA, A.ACT_HORA, A.FEC_INGR, A.TIP_RETE,"));
    sql.append(QStringLiteral("       B.TEL_TRAB, B.DIR_PART, A.COD_ARBO, A.IDE_ARBO"));
    sql.append(QStringLiteral("FROM NM_CONTR A, BI_EMPLE B"));
    sql.append(QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"));
    sql.append(QStringLiteral("  AND A.COD_EMPL = B.COD_EMPL"));
    // The list is joined into the text because IN takes one item per value, which a single
    // parameter cannot hold. FOR_PAGO carries no table prefix, so it must exist in only one of the
    // two joined tables.
    sql.append(QStringLiteral("  AND FOR_PAGO IN (") + formasPago + u')');
    sql.append(QStringLiteral("  AND A.COD_EMPR = ") + empresa);
    // Leaves out the contracts marked I. In SQL a null never satisfies <>, so contracts with no
    // mark at all are left out as well.
    if (gBoActivos)
        sql.append(QStringLiteral("AND A.IND_ACTI <>'I'"));
}
