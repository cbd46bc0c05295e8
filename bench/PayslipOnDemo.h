#pragma once

#include "db/DatabaseUrl.h"
#include "library/TDtmGnLibre.h"
#include "payslip/TDtmNmRddnp.h"
#include "platform/data/SDCOMConnection.h"

namespace pramix::bench {

// The two data modules of a load, wired to the process's stand-in server on `url`, as a report
// run finds them: company `empresa` current, the demo's period, the pre-payroll table, every
// payroll type and every payment form. The module globals and the server are undone when it goes.
class PayslipOnDemo
{
public:
    explicit PayslipOnDemo(const db::DatabaseUrl &url, int empresa = 1);
    ~PayslipOnDemo();
    PayslipOnDemo(const PayslipOnDemo &) = delete;
    PayslipOnDemo &operator=(const PayslipOnDemo &) = delete;

private:
    // Set up before the members below exist, as a load finds the server.
    struct Server
    {
        explicit Server(const db::DatabaseUrl &url);
    } m_server;

public:
    SDCOMConnection connection;
    TDtmGnLibre libre;
    TDtmNmRddnp dtm;
};

} // namespace pramix::bench
