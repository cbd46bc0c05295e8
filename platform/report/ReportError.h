#pragma once

#include "platform/core/Exception.h"

namespace pramix::report {

// A fault of a layout or of its use: a template that does not load, an expression that does not
// parse, an object or band that the script names and the layout lacks, a dataset left unbound.
class ReportError : public Exception
{
public:
    using Exception::Exception;
};

} // namespace pramix::report
