#pragma once

namespace pramix::report {
class Report;
}

// The script of the payslip layout frxRptRddnp: its variables, global to one run, and the
// procedures that the layout names for its events. Every run starts with the variables at zero
// and false (the page's before-print procedure, the first thing a run calls, resets them).
//
// A stub holds 16 concept rows. A contract with more is continued on further stubs: after its
// 16th row, and then after every further 16 rows while rows remain, the stub's footer prints
// without totals and the next stub's header follows with the next number. The totals, the net
// pay and its words of all the contract's rows are on its last stub only.
class RddnpScript
{
public:
    // Binds the procedures to the report by the names the layout gives them.
    void bind(pramix::report::Report &report);

    void Page1OnBeforePrint(pramix::report::Report &report);
    void GroupHeader2OnBeforePrint(pramix::report::Report &report);
    void MasterData1OnBeforePrint(pramix::report::Report &report);
    void DetailData1OnBeforePrint(pramix::report::Report &report);
    void DetailData1OnAfterPrint(pramix::report::Report &report);
    void GroupFooter2OnBeforePrint(pramix::report::Report &report);

    long double gExDevengado = 0; // earnings of the contract so far
    long double gExDeducido = 0;  // deductions of the contract so far
    long double gExNumDespre = 0; // the number the next stub prints
    int lInCont = 0;              // concept rows on the current stub
    bool gBoOtroDesp = false;     // the next stub header continues the stub just closed
};
