#pragma once

// Starts this program file again as a process of its own, with the run-mode parameter this
// process was started with (none, "editor" or "tuner") and the same working folder. False when
// it could not be started.
bool StartProgramAgain();
