#pragma once
// The diary statistics window shown with its summary loaded, as after a login, for the
// benchmarks that write out its rows: and how much the login and the load added to the
// process (the rows held, what writing them is measured against).

#include <QApplication>

#include <algorithm>
#include <cstddef>

#include "data/query.h"
#include "diarystats/main.h"
#include "options.h"
#include "process_memory.h"
#include "timing.h"
#include "window_login.h"

namespace mirolet::bench {

inline void Settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

// Shows the window, attaches it (which opens the summary) and returns the bytes that added.
inline std::size_t ShowLoaded(diarystats::TfrmMain& window, const Options& options) {
  window.show();
  Settle();
  const std::size_t before = ResidentBytes();
  Attach(window.IBDatabase1, options);
  Settle();
  return ResidentBytes() - std::min(before, ResidentBytes());
}

// The summary read again: closed, then the time of its open and the events it leaves.
inline double ReloadSeconds(data::Query& query) {
  query.Close();
  Settle();
  return Seconds([&] {
    query.Open();
    Settle();
  });
}

// The summary open before something is done with its rows.
inline void EnsureLoaded(data::Query& query) {
  if (!query.Active()) query.Open();
  Settle();
}

}  // namespace mirolet::bench
