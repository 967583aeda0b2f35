#pragma once

namespace host {

// Routes the process's message boxes: every text also goes to standard error, so that what
// the module reports is seen from a terminal and in logs. On a screen a user can answer, the
// real box then runs; headless (offscreen platform) the safe answer is given at once: OK,
// else Cancel, else No.
void InstallMessageRouting(bool interactive);

} // namespace host
