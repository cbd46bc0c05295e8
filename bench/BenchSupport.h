#pragma once

#include "db/DatabaseUrl.h"

#include <functional>

namespace pramix::bench {

// The payroll schema in the empty database of `url`, with the demo of `contracts` contracts
// (seed 1) unless contracts is 0.
void createPayroll(const db::DatabaseUrl &url, int contracts);

// A benchmark's main: `run` on a SQLite file in a temporary folder, then on the PostgreSQL URL
// of argv[2] when there is one (its database must be empty), with the count of argv[1] or
// `defaultCount`. Errors go to standard error; returns the exit code.
int runOnEngines(int argc, char **argv, int defaultCount,
                 const std::function<void(const db::DatabaseUrl &url, int count)> &run);

} // namespace pramix::bench
