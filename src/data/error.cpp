/*
 * Classifies a failure by the codes it carries: the Is... questions go through HasCode, which
 * searches the whole list from Codes(), so a code that stands behind others still counts.
 */
#include "data/error.h"

#include <ibase.h>

#include <algorithm>
#include <initializer_list>

namespace mirolet::data {

namespace {

// An error made from a message alone has a null codes_; Codes() returns a reference, so it needs
// an empty list that outlives the call.
const std::vector<long>& NoCodes() {
  static const std::vector<long> none;
  return none;
}

}  // namespace

Error::Error(const std::string& message, std::vector<long> codes, long sqlCode)
    : std::runtime_error(message),
      codes_(std::make_shared<const std::vector<long>>(std::move(codes))),
      sqlCode_(sqlCode) {}

const std::vector<long>& Error::Codes() const {
  return codes_ ? *codes_ : NoCodes();
}

bool Error::HasCode(long code) const {
  const std::vector<long>& codes = Codes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool Error::IsLockConflict() const {
  for (long code : {isc_lock_conflict, isc_update_conflict, isc_deadlock})
    if (HasCode(code)) return true;
  return false;
}

bool Error::IsConnectionLost() const {
  for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                    isc_conn_lost, isc_att_shutdown, isc_shutdown})
    if (HasCode(code)) return true;
  return false;
}

bool Error::IsMissingTable() const {
  return HasCode(isc_dsql_relation_err);
}

}  // namespace mirolet::data
