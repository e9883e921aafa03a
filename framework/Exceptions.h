// The exception classes of the runtime framework. They derive from `Exception`
// (platform/Exception.h).
#pragma once

#include "platform/Exception.h"

P1_DECLARE_EXCEPTION(EInOutError, Exception);
P1_DECLARE_EXCEPTION(EDivByZero, Exception);
P1_DECLARE_EXCEPTION(EConvertError, Exception);
P1_DECLARE_EXCEPTION(EInvalidOperation, Exception);
P1_DECLARE_EXCEPTION(EAssertionFailed, Exception);
P1_DECLARE_EXCEPTION(EStreamError, Exception);
P1_DECLARE_EXCEPTION(EReadError, EStreamError);
P1_DECLARE_EXCEPTION(EWriteError, EStreamError);
P1_DECLARE_EXCEPTION(EFCreateError, EStreamError);
P1_DECLARE_EXCEPTION(EFOpenError, EStreamError);
P1_DECLARE_EXCEPTION(EOutOfMemory, Exception);
P1_DECLARE_EXCEPTION(EInvalidOp, Exception);
P1_DECLARE_EXCEPTION(EIniFileException, Exception);
P1_DECLARE_EXCEPTION(ERegistryException, Exception);
P1_DECLARE_EXCEPTION(EStringListError, Exception);
P1_DECLARE_EXCEPTION(EThread, Exception);
P1_DECLARE_EXCEPTION(EParserError, Exception);

// The silent exception: it ends what is running, and the application's report passes it over
// (no message box, no OnException). Raised where work is given up on purpose, not where it
// failed.
P1_DECLARE_EXCEPTION(EAbort, Exception);
