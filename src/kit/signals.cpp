#include "kit/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace kit {
namespace {

// The kit's statics: a signal handler can reach nothing else safely. The kernel polls
// end_signal between waits (poll() returns EINTR when the signal lands); the local
// console compares resizes with the count it last saw. The only other is markup.cpp's
// thread_local table of colour settings already read, a cache that changes no result
// (attribute_from_words is a function of its words alone).
volatile std::sig_atomic_t end_signal = 0;
volatile std::sig_atomic_t resizes = 0;

void on_end_signal(int number) {
  end_signal = number;
}

void on_resize(int) {
  resizes = resizes + 1;
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_end_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns at once
  for (int number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(number, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  // A window dragged larger must not break off a read or a lock's wait.
  struct sigaction resize {};
  resize.sa_handler = on_resize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

unsigned window_resizes() {
  return static_cast<unsigned>(resizes);
}

int pending_end_signal() {
  return end_signal;
}

void clear_end_signal() {
  end_signal = 0;
}

}  // namespace kit
