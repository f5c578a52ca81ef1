/*
 * Gives ExitProcess an empty hook to call where no coverage counts are kept.
 */
#include "exit_hook.h"

namespace console::platform {

void BeforeProcessExit() {}

}  // namespace console::platform
