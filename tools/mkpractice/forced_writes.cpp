/*
 * Builds a database parameter block by hand, attaches with it so that the server takes over the
 * forced-writes setting, and detaches at once.
 */
#include "mkpractice/forced_writes.h"

#include "data/client_library.h"
#include "data/detail/client_api.h"
#include "data/error.h"

namespace mirolet::practice {

void SetForcedWrites(const std::string& target, const std::string& user,
                     const std::string& password, bool on) {
  // Each length goes into a single byte below: 256 would be written as 0, and the text itself
  // would then be read as further parameters.
  if (user.size() > 255 || password.size() > 255) throw data::Error("Parameter value is too long");
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  dpb += static_cast<char>(isc_dpb_user_name);
  dpb += static_cast<char>(user.size());
  dpb += user;
  dpb += static_cast<char>(isc_dpb_password);
  dpb += static_cast<char>(password.size());
  dpb += password;
  dpb += static_cast<char>(isc_dpb_force_write);
  dpb += static_cast<char>(1);
  dpb += static_cast<char>(on ? 1 : 0);

  const auto library = data::ClientLibrary::Shared();
  ISC_STATUS_ARRAY status{};
  isc_db_handle handle = 0;
  library->Api().attach_database(status, static_cast<short>(target.size()), target.c_str(), &handle,
                                 static_cast<short>(dpb.size()), dpb.data());
  // Must come before the detach, since a failed attach leaves no handle to detach.
  library->Check(status);
  library->Api().detach_database(status, &handle);
  library->Check(status);
}

}  // namespace mirolet::practice
