// The one error the simulator raises: bad configuration, a channel file it cannot read, a port
// it cannot bind.
#pragma once

#include "platform/Exception.h"

P1_DECLARE_EXCEPTION(ESimulatorError, Exception);
