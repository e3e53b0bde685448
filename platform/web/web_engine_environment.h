// What the web engine needs from the process environment before the application starts.
#pragma once

#include <sys/types.h>

namespace web {

// The engine's sandbox cannot run for the root user: the engine then ends the whole program the
// first time a page is shown. For root only, the engine is told to run without its sandbox (the
// map page is a local file whose scripts come from the program's folder). A choice already made
// in the environment is kept. Call before the application object exists.
void PrepareWebEngineEnvironment(uid_t effectiveUser);

}  // namespace web
