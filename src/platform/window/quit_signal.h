// Ctrl-C and SIGTERM end a run through the game's quit path. The handler only
// records the signal; the main loop asks once a frame and quits as the game
// does (OnQuit saves the profile). Windowed and headless runs both install it.
#pragma once

namespace mv {

// Installs the SIGINT and SIGTERM handlers (idempotent). Also asks SDL to
// leave the two signals alone, so SDL never turns them into events nobody reads.
void InstallQuitSignals();
// The signal that asked to quit since the handlers went in (SIGINT or
// SIGTERM), or 0.
int QuitSignal();
// "SIGINT", "SIGTERM" or "signal N".
const char* QuitSignalName(int signal_number);
// Forgets a received signal (tests that run several games in one process).
void ClearQuitSignal();

} // namespace mv
