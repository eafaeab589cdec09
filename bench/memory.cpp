// Memory with the largest summary loaded: the diary statistics window's summary at the
// largest practice, per row, against the bytes of the rows' field values (a whole number 4
// bytes, a double or exact decimal 8, a flag 1, text its length; empty values nothing). The
// peak is what the process reached while loading, over what it held before.
//
// usage: bench_memory --db /var/lib/mirolet/bench/realistic-100k.fdb

#include <QApplication>

#include <string>

#include "application.h"
#include "diarystats/main.h"
#include "process_memory.h"
#include "report.h"
#include "window_login.h"

namespace mirolet::bench {
namespace {

double ValueBytes(const data::Query& query) {
  double bytes = 0;
  for (std::size_t f = 0; f < query.FieldCount(); ++f) {
    const data::Field& field = query.Fields(f);
    const data::Column& column = field.Values();
    for (std::size_t row = 0; row < query.RecordCount(); ++row) {
      if (column.IsNull(row)) continue;
      switch (field.DataType()) {
        case data::FieldType::String:
          bytes += static_cast<double>(column.Text(row).size());
          break;
        case data::FieldType::Boolean:
          bytes += 1;
          break;
        case data::FieldType::SmallInt:
          bytes += 2;
          break;
        case data::FieldType::Integer:
        case data::FieldType::Date:
        case data::FieldType::Time:
          bytes += 4;
          break;
        default:
          bytes += 8;
          break;
      }
    }
  }
  return bytes;
}

int Run(const Options& options) {
  {
    // The client library's own buffers and threads come with the first attachment: they are
    // there before any summary is loaded.
    data::Database warmUp;
    Attach(warmUp, options);
  }
  diarystats::TfrmMain window;
  window.show();
  QApplication::processEvents();
  const std::size_t before = ResidentBytes();
  ResetPeak();
  Attach(window.IBDatabase1, options);  // opens the summary, as after a login
  QApplication::processEvents();
  const std::size_t peak = PeakResidentBytes() - before;
  const std::size_t held = ResidentBytes() - before;

  const data::Query& query = window.IBQuery1;
  const double rows = static_cast<double>(query.RecordCount());
  const double values = ValueBytes(query) / rows;
  const std::string what =
      "Memory per row, activity summary (" + std::to_string(query.RecordCount()) + " rows), ";
  const std::string against = FormatBytes(values) + " of field values";
  PrintRow({what + "peak while loading", FormatBytes(static_cast<double>(peak) / rows), against,
            static_cast<double>(peak) / rows / values, 2.0});
  PrintRow({what + "held once loaded", FormatBytes(static_cast<double>(held) / rows), against,
            static_cast<double>(held) / rows / values, 2.0});
  PrintRow({what + "the query's own columns",
            FormatBytes(static_cast<double>(query.MemoryBytes()) / rows), against,
            static_cast<double>(query.MemoryBytes()) / rows / values, std::nullopt});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_memory", mirolet::bench::Run);
}
