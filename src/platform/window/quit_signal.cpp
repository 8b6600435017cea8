/*
 * Turns SIGINT and SIGTERM into one flag: the handler stores the signal's number, QuitSignal reads
 * it and ClearQuitSignal sets it back to 0.
 */
#include "platform/window/quit_signal.h"

#include <SDL2/SDL_hints.h>
#include <csignal>

namespace mv {
namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnQuitSignal(int signal_number) { g_signal = signal_number; }

} // namespace

void InstallQuitSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes many blocking system calls after the handler returns, instead of failing
    // them with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int QuitSignal() { return static_cast<int>(g_signal); }

const char* QuitSignalName(int signal_number) {
    switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "a signal";
    }
}

void ClearQuitSignal() { g_signal = 0; }

} // namespace mv
