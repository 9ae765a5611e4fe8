#pragma once

// Starts this program file again as a process of its own, with the run mode and the --data-dir
// this process was started with, in the same working folder. False when it could not be
// started.
bool StartProgramAgain();
