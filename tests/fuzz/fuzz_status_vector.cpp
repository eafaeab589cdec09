// The status-vector walk that builds an error from a failed call: any twenty words are walked
// without reading past them, and a vector the library could hand back becomes an error whose
// codes are the vector's own and whose text is never empty.

#include <ibase.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "data/client_library.h"
#include "fuzz_input.h"

using namespace mirolet::data;

namespace {

ClientLibrary* library = nullptr;

// Codes the programs meet, so that the library's messages with their parameters are reached.
constexpr ISC_STATUS kKnownCodes[] = {
    isc_lock_conflict,     isc_update_conflict, isc_deadlock,          isc_network_error,
    isc_net_read_err,      isc_conn_lost,       isc_dsql_relation_err, isc_arith_except,
    isc_string_truncation, isc_login,           isc_io_error,          isc_sqlerr,
    isc_dsql_error,        isc_random};

void CheckAnyWords(mirolet::fuzz::Input& input) {
  // On the heap at its exact size, so that a read past the end is caught.
  auto status = std::make_unique<StatusWord[]>(ISC_STATUS_LENGTH);
  for (int i = 0; i < ISC_STATUS_LENGTH; ++i) {
    const auto byte = input.Take<std::uint8_t>();
    // Mostly the kinds that shape the walk, sometimes any word.
    status[i] = byte < 0xe0 ? byte % 20 : input.Take<StatusWord>();
  }
  const std::vector<long> codes = FailureCodes(status.get());
  // Every code is the word after an error clause's kind, in the vector's order.
  std::size_t next = 0;
  for (int i = 0; i + 1 < ISC_STATUS_LENGTH && next < codes.size(); ++i)
    if (status[i] == isc_arg_gds && status[i + 1] == codes[next]) ++next;
  FUZZ_CHECK(next == codes.size());
}

// A vector as the library writes one: clauses with their arguments, ended within its length.
void CheckLibraryVector(mirolet::fuzz::Input& input) {
  std::deque<std::string> texts;  // the strings the vector points to
  ISC_STATUS_ARRAY status{};
  std::vector<long> expected;
  bool warned = false;
  int at = 0;
  while (input.Left() > 0) {
    const auto kind = input.Take<std::uint8_t>() % 8;
    const int words = kind == 2 ? 3 : 2;
    if (at + words >= ISC_STATUS_LENGTH) break;  // room for the end word
    switch (kind) {
      case 0:
      case 1: {
        const auto pick = input.Take<std::uint8_t>();
        const ISC_STATUS code = pick < 200 ? kKnownCodes[pick % std::size(kKnownCodes)]
                                           : static_cast<ISC_STATUS>(input.Take<std::uint32_t>());
        status[at] = isc_arg_gds;
        status[at + 1] = code;
        if (!warned) expected.push_back(static_cast<long>(code));
        break;
      }
      case 2: {
        texts.push_back(input.TakePiece());
        status[at] = isc_arg_cstring;
        status[at + 1] = static_cast<ISC_STATUS>(texts.back().size());
        status[at + 2] = reinterpret_cast<ISC_STATUS>(texts.back().data());
        break;
      }
      case 3:
      case 4: {
        std::string text = input.TakePiece();
        text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
        texts.push_back(std::move(text));
        status[at] = kind == 3 ? isc_arg_string : isc_arg_interpreted;
        status[at + 1] = reinterpret_cast<ISC_STATUS>(texts.back().c_str());
        break;
      }
      case 5:
        status[at] = isc_arg_number;
        status[at + 1] = input.Take<std::int32_t>();
        break;
      case 6:
        status[at] = isc_arg_unix;
        status[at + 1] = input.Take<std::uint16_t>();
        break;
      default:
        if (at == 0) continue;  // a vector starts with its failure
        status[at] = isc_arg_warning;
        status[at + 1] = kKnownCodes[input.Take<std::uint8_t>() % std::size(kKnownCodes)];
        warned = true;
        break;
    }
    at += words;
  }
  if (at == 0) return;
  // The library says a call failed when the vector starts with an error clause.
  if (status[0] != isc_arg_gds) return;
  const Error error = library->ErrorOf(status);
  const std::string text = error.what();
  FUZZ_CHECK(!text.empty());
  FUZZ_CHECK(error.Codes() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static ClientLibrary loaded;
  library = &loaded;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirolet::fuzz::Input input(data, size);
  const bool asTheLibraryWrites = (input.Take<std::uint8_t>() & 1) != 0;
  if (asTheLibraryWrites)
    CheckLibraryVector(input);
  else
    CheckAnyWords(input);
  return 0;
}
