// Linux: the held signals are read from a signalfd.
#include "common/termination_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace mirolet::common {
namespace {

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void HoldTerminationSignals() {
  const sigset_t set = TerminationSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

TerminationWatch::TerminationWatch() {
  const sigset_t set = TerminationSet();
  descriptor_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (descriptor_ < 0) {
    // Nothing would ever take them: let them reach this thread again, as if never held.
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    return;
  }
  notifier_ = new QSocketNotifier(descriptor_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatch::SignalArrived);
}

TerminationWatch::~TerminationWatch() {
  delete notifier_;
  if (descriptor_ >= 0) ::close(descriptor_);
}

void TerminationWatch::SignalArrived() {
  signalfd_siginfo info;
  bool arrived = false;
  while (::read(descriptor_, &info, sizeof info) == ssize_t(sizeof info)) arrived = true;
  if (arrived) EndProgram();
}

}  // namespace mirolet::common
