#pragma once
// The practice a window's rows come from, as its printed reports name it: the connection
// target while connected, nothing otherwise.

#include <QString>

#include <functional>

#include "data/database.h"

namespace mirolet::common {

inline std::function<QString()> PracticeNameOf(const data::Database& database) {
  return [&database] {
    return database.Connected() ? QString::fromStdString(database.DatabaseName()) : QString();
  };
}

}  // namespace mirolet::common
