#include "kit/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace kit {
namespace {

// One of the kit's two statics: a signal handler can reach nothing else safely, and the
// kernel polls it between waits (poll() returns EINTR when the signal lands). The other
// is markup.cpp's thread_local table of colour settings already read, a cache that
// changes no result (attribute_from_words is a function of its words alone).
volatile std::sig_atomic_t end_signal = 0;

void on_end_signal(int number) {
  end_signal = number;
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
}

int pending_end_signal() {
  return end_signal;
}

void clear_end_signal() {
  end_signal = 0;
}

}  // namespace kit
