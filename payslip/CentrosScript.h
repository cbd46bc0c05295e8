#pragma once

namespace pramix::report {
class Report;
}

// The scripts of the two summary layouts, which count the selected contracts by cost centre:
// the employee list frxRptRdemp (a page per centre, a line per contract with concept rows in the
// period) and the consolidation frxRptRdcon (a line per centre). Both count, per centre, the
// contracts (employees) and those with concept rows (payslips); the counts start at zero with
// every run and again after every centre's footer.
class CentrosScript
{
public:
    enum Layout { Listado, Consolidado };

    explicit CentrosScript(Layout layout) : m_layout(layout) {}

    // Binds the procedures to the report by the names the layout gives them.
    void bind(pramix::report::Report &report);

    void Page1OnBeforePrint(pramix::report::Report &report);
    void PageHeader1OnBeforePrint(pramix::report::Report &report);
    void GroupHeader1OnBeforePrint(pramix::report::Report &report); // employee list only
    void MasterData1OnBeforePrint(pramix::report::Report &report);
    void GroupFooter1OnBeforePrint(pramix::report::Report &report);
    void GroupFooter1OnAfterPrint(pramix::report::Report &report);

    int gSmCountEmpleado = 0;     // contracts of the current centre
    int gSmCountDesprendible = 0; // of these, the ones with concept rows in the period

private:
    Layout m_layout;
};
