// The info replies of the client library (database and statement information) from any bytes:
// nothing is read past the reply, and a number written in any length reads back as itself.

#include <vector>

#include "data/info_reply.h"
#include "fuzz_input.h"

using namespace mirolet::data;

namespace {

// Little-endian, as the server writes numbers.
std::string Vax(std::int64_t value, std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i)
    bytes += i < 8 ? static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * i) & 0xff) : '\0';
  return bytes;
}

bool FitsIn(std::int64_t value, std::size_t length) {
  if (length >= 8) return true;
  const std::int64_t limit = std::int64_t{1} << (8 * length - 1);
  return value >= -limit && value < limit;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirolet::fuzz::Input input(data, size);
  const auto item = input.Take<char>();
  const auto number = input.Take<std::int64_t>();
  // The reply in a buffer of its own size, so that a read past it is caught.
  const std::string rest = input.Rest();
  const std::vector<char> reply(rest.begin(), rest.end());
  const std::string_view view(reply.data(), reply.size());

  if (const auto n = InfoNumber(view, item)) {
    FUZZ_CHECK(view[0] == item);
    const std::size_t length =
        static_cast<unsigned char>(view[1]) | static_cast<unsigned char>(view[2]) << 8;
    FUZZ_CHECK(length >= 1 && length <= 8 && 3 + length <= view.size());
  }
  (void)RecordCount(view, item);

  for (std::size_t length = 0; length <= 9; ++length) {
    const auto read = VaxInteger(Vax(number, length));
    FUZZ_CHECK(read.has_value() == (length >= 1 && length <= 8));
    if (read && FitsIn(number, length)) FUZZ_CHECK(*read == number);
  }

  // A reply written as the server writes it reads back, wherever the wanted counter stands.
  const std::size_t others = static_cast<unsigned char>(item) % 4;
  std::string records = "\x17";  // isc_info_sql_records
  std::string counters;
  for (std::size_t i = 0; i < others; ++i) counters += std::string("\x0d\x04\x00", 3) + Vax(7, 4);
  counters += std::string("\x0f\x04\x00", 3) + Vax(number, 4);  // the update count
  counters += '\x01';                                           // isc_info_end
  records += Vax(static_cast<std::int64_t>(counters.size()), 2) + counters + '\x01';
  const auto count = RecordCount(records, '\x0f');
  FUZZ_CHECK(count.has_value() && FitsIn(number, 4) == (*count == number));
  return 0;
}
