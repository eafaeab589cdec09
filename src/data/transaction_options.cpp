/*
 * Builds the byte string that describes a transaction to the server. Each ItemOf overload maps one
 * option type to its client library constant, and Append lets the option's type pick the overload,
 * adding nothing for an unset option.
 */
#include "data/transaction_options.h"

#include <ibase.h>

namespace mirolet::data {

namespace {

char ItemOf(Isolation isolation) {
  switch (isolation) {
    case Isolation::Snapshot:
      return isc_tpb_concurrency;
    case Isolation::SnapshotTableStability:
      return isc_tpb_consistency;
    case Isolation::ReadCommitted:
      return isc_tpb_read_committed;
  }
  // Reached only by a value outside the enumerators, which is treated as a snapshot.
  return isc_tpb_concurrency;
}

char ItemOf(RecordVersion recordVersion) {
  return recordVersion == RecordVersion::LastCommitted ? isc_tpb_rec_version
                                                       : isc_tpb_no_rec_version;
}

char ItemOf(LockWait lockWait) {
  return lockWait == LockWait::Wait ? isc_tpb_wait : isc_tpb_nowait;
}

char ItemOf(Access access) {
  return access == Access::ReadWrite ? isc_tpb_write : isc_tpb_read;
}

template <typename Option>
void Append(std::string& tpb, const std::optional<Option>& option) {
  if (option) tpb += ItemOf(*option);
}

}  // namespace

std::string TransactionParameterBlock(const TransactionOptions& options) {
  // Without this test the result would be a lone version byte, not empty. autoStart plays no part
  // in it.
  if (!options.isolation && !options.recordVersion && !options.lockWait && !options.access)
    return {};
  std::string tpb(1, static_cast<char>(isc_tpb_version3));
  // ReadCommitted with NoWait alone gives three bytes: version, isc_tpb_read_committed,
  // isc_tpb_nowait.
  Append(tpb, options.isolation);
  Append(tpb, options.recordVersion);
  Append(tpb, options.lockWait);
  Append(tpb, options.access);
  return tpb;
}

}  // namespace mirolet::data
