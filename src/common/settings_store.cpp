/*
 * Builds the settings exception, holding its message as UTF-8 for what().
 */
#include "common/settings_store.h"

namespace mirolet::common {

SettingsError::SettingsError(const QString& message)
    : std::runtime_error(message.toUtf8().toStdString()) {}

}  // namespace mirolet::common
