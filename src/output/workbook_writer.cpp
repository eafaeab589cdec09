#include "output/workbook_writer.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

#include "figures/footer_format.h"
#include "output/replace_file.h"
#include "output/report_content.h"
#include "output/sheet_formats.h"

namespace mirolet::output {

namespace {

// The heading's rows above the table: the caption, three lines, a blank row.
constexpr lxw_row_t kHeaderRow = 5;
// The width of an upright A4 page inside the spreadsheet's default margins, in screen pixels.
constexpr double kPortraitPixels = 680;
// Money is stored to the penny, as the grid and the footer show it.
constexpr int kMoneyPlaces = 2;

// An amount of money as the grid's cell shows it: the fixed-point text its currency text is
// made of (the exact binary value rounded, halves away from zero), read back. A calculated
// balance of -39.99999999999997 is stored as -40, not as the tail the arithmetic left.
double ToPennies(double amount) {
  const double pennies = QString::number(amount, 'f', kMoneyPlaces).toDouble();
  return pennies == 0 ? 0.0 : pennies;  // an amount that rounds to nothing is 0, not -0
}

// Owns a libxlsxwriter workbook: closing writes the file and frees it, and a workbook given
// up half-way is closed all the same (the library frees its rows' temporary files only then);
// its file is the temporary one, removed by its own owner.
class Workbook {
 public:
  Workbook(const QString& path, const QString& target) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray name = QFile::encodeName(path);
    book_ = workbook_new_opt(name.constData(), &options);
    if (book_ == nullptr)
      throw std::runtime_error(
          CannotSaveMessage(target, QStringLiteral("out of memory")).toStdString());
  }
  ~Workbook() {
    if (book_ != nullptr) workbook_close(book_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  lxw_workbook* get() const { return book_; }
  lxw_error Close() { return workbook_close(std::exchange(book_, nullptr)); }

 private:
  lxw_workbook* book_ = nullptr;
};

class SheetWriter {
 public:
  SheetWriter(const ReportContent& content, const WorkbookStyle& style, lxw_workbook* book,
              const QString& target)
      : content_(content), book_(book), target_(target) {
    const QByteArray sheetName = SheetName(content.caption).toUtf8();
    sheet_ = workbook_add_worksheet(book, sheetName.constData());
    if (sheet_ == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    title_ = Format();
    format_set_bold(title_);
    format_set_font_size(title_, 14);
    header_ = Format();
    format_set_bold(header_);
    format_set_bottom(header_, LXW_BORDER_THIN);
    whole_ = Format("0");
    money_ = Format(style.moneyFormat);
    date_ = Format(style.dateFormat);
    centred_ = Format();  // check boxes stand in the middle of their column, as in the grid
    format_set_align(centred_, LXW_ALIGN_CENTER);
  }

  void Write() {
    WriteHeading();
    const auto columns = static_cast<lxw_col_t>(content_.columns.size());
    for (lxw_col_t c = 0; c < columns; ++c) {
      const ReportColumn& column = content_.columns[c];
      Check(worksheet_set_column_pixels(
          sheet_, c, c, static_cast<std::uint32_t>(std::lround(column.width)), nullptr));
      Check(worksheet_write_string(sheet_, kHeaderRow, c, Utf8(column.caption), header_));
    }
    // Printed from the spreadsheet as the report prints: A4, as wide as a page, landscape when
    // the columns do not fit upright, the header row on every page.
    double width = 0;
    for (const ReportColumn& column : content_.columns) width += column.width;
    worksheet_set_paper(sheet_, 9);
    if (width > kPortraitPixels) worksheet_set_landscape(sheet_);
    worksheet_fit_to_pages(sheet_, 1, 0);
    Check(worksheet_repeat_rows(sheet_, kHeaderRow, kHeaderRow));
    // Rows go out in order: the library refuses a range over rows already written.
    worksheet_freeze_panes(sheet_, kHeaderRow + 1, 0);
    if (columns > 0) Check(worksheet_autofilter(sheet_, kHeaderRow, 0, LastDataRow(), columns - 1));
    filled_.assign(columns, true);
    for (int row = 0; row < content_.rowCount; ++row)
      for (lxw_col_t c = 0; c < columns; ++c) WriteCell(row, c);
    WriteTotals();
  }

 private:
  static QString SheetName(QString caption) {
    // Excel's rules: 31 characters at most, none of []:*?/\, no apostrophe at either end, not
    // empty.
    for (QChar& c : caption)
      if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char(' ');
    caption = caption.trimmed().left(31);
    while (caption.startsWith(QLatin1Char('\'')) || caption.startsWith(QLatin1Char(' ')))
      caption.remove(0, 1);
    while (caption.endsWith(QLatin1Char('\'')) || caption.endsWith(QLatin1Char(' ')))
      caption.chop(1);
    return caption.isEmpty() ? QStringLiteral("Report") : caption;
  }

  const char* Utf8(const QString& text) {
    utf8_ = text.toUtf8();
    return utf8_.constData();
  }

  lxw_format* Format(const QString& numberFormat = {}) {
    lxw_format* format = workbook_add_format(book_);
    if (format == nullptr) Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (!numberFormat.isEmpty()) format_set_num_format(format, Utf8(numberFormat));
    return format;
  }

  [[noreturn]] void Fail(lxw_error error) const {
    throw std::runtime_error(
        CannotSaveMessage(target_, QString::fromUtf8(lxw_strerror(error))).toStdString());
  }
  void Check(lxw_error error) const {
    if (error != LXW_NO_ERROR) Fail(error);
  }

  lxw_row_t DataRow(int row) const { return kHeaderRow + 1 + static_cast<lxw_row_t>(row); }
  lxw_row_t LastDataRow() const { return kHeaderRow + static_cast<lxw_row_t>(content_.rowCount); }

  void WriteHeading() {
    Check(worksheet_write_string(sheet_, 0, 0, Utf8(content_.caption), title_));
    const QStringList lines = ReportHeadingLines(content_, QStringLiteral("Saved"));
    for (qsizetype i = 0; i < lines.size(); ++i)
      Check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(1 + i), 0, Utf8(lines[i]),
                                   nullptr));
  }

  void WriteText(lxw_row_t row, lxw_col_t c, const QString& text, lxw_format* format = nullptr) {
    if (text.isEmpty()) {
      filled_[c] = false;
      return;
    }
    Check(worksheet_write_string(sheet_, row, c, Utf8(text), format));
  }

  void WriteCell(int shownRow, lxw_col_t c) {
    const lxw_row_t row = DataRow(shownRow);
    const figures::ColumnKind kind = content_.columns[c].kind;
    if (kind == figures::ColumnKind::Text || kind == figures::ColumnKind::CheckBox)
      return WriteText(row, c, content_.cell(shownRow, static_cast<int>(c)),
                       kind == figures::ColumnKind::CheckBox ? centred_ : nullptr);
    const data::Value value = content_.value(shownRow, static_cast<int>(c));
    if (data::IsNull(value)) {
      filled_[c] = false;
      return;
    }
    if (kind == figures::ColumnKind::Date) {
      if (const auto* date = std::get_if<data::Date>(&value)) {
        lxw_datetime when{};
        date->ToYmd(when.year, when.month, when.day);
        // Spreadsheets count days from 1900: earlier dates stay text.
        if (when.year >= 1900) return Check(worksheet_write_datetime(sheet_, row, c, &when, date_));
      }
    } else {
      lxw_format* format = kind == figures::ColumnKind::Money ? money_ : nullptr;
      double number = NAN;
      if (const auto* n = std::get_if<std::int64_t>(&value)) {
        number = static_cast<double>(*n);
        if (format == nullptr) format = whole_;
      } else if (const auto* d = std::get_if<data::Decimal>(&value)) {
        number = d->ToDouble();
      } else if (const auto* r = std::get_if<double>(&value)) {
        number = *r;
      }
      if (std::isfinite(number))
        return Check(worksheet_write_number(
            sheet_, row, c, kind == figures::ColumnKind::Money ? ToPennies(number) : number,
            format));
    }
    WriteText(row, c, content_.cell(shownRow, static_cast<int>(c)));
  }

  static double Figure(const figures::SummaryValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return static_cast<double>(*n);
    if (const auto* d = std::get_if<data::Decimal>(&value)) return d->ToDouble();
    if (const auto* r = std::get_if<double>(&value)) return *r;
    return 0;
  }

  // The column a count counts: its own when no row leaves it empty, else the first that no
  // row does (a count counts rows, and SUBTOTAL's count skips empty cells).
  lxw_col_t CountedColumn(lxw_col_t own) const {
    if (filled_[own]) return own;
    for (lxw_col_t c = 0; c < filled_.size(); ++c)
      if (filled_[c]) return c;
    return own;
  }

  void WriteTotals() {
    const lxw_row_t row = LastDataRow() + 1;
    for (const ReportSummary& summary : content_.summaries) {
      if (summary.column < 0 || static_cast<std::size_t>(summary.column) >= filled_.size())
        continue;
      const auto c = static_cast<lxw_col_t>(summary.column);
      lxw_format* format = Format(FooterNumberFormat(summary.format));
      format_set_bold(format);
      format_set_top(format, LXW_BORDER_THIN);
      // The footer's text in full, as the printed report gives it, where the column is narrow
      // (the grid cuts it short and shows it whole as a tooltip).
      format_set_shrink(format);
      const bool count = summary.kind == figures::SummaryKind::Count;
      if (content_.rowCount == 0) {
        // Nothing a filter could hide: the figure itself.
        if (count) Check(worksheet_write_number(sheet_, row, c, 0, format));
        continue;
      }
      const lxw_col_t over = count ? CountedColumn(c) : c;
      char range[LXW_MAX_CELL_RANGE_LENGTH];
      lxw_rowcol_to_range(range, DataRow(0), over, LastDataRow(), over);
      // 109 and 103: the sum and the count of the cells a filter (or the user) has not hidden.
      const std::string formula =
          std::string("=SUBTOTAL(") + (count ? "103," : "109,") + range + ")";
      // A sum of money is cached to the penny, as the footer shows it.
      const bool money = !count && content_.columns[c].kind == figures::ColumnKind::Money;
      Check(worksheet_write_formula_num(
          sheet_, row, c, formula.c_str(), format,
          money ? figures::RoundedFigure(summary.value, kMoneyPlaces) : Figure(summary.value)));
    }
  }

  const ReportContent& content_;
  lxw_workbook* book_;
  QString target_;
  lxw_worksheet* sheet_ = nullptr;
  lxw_format* title_ = nullptr;
  lxw_format* header_ = nullptr;
  lxw_format* whole_ = nullptr;
  lxw_format* money_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* centred_ = nullptr;
  std::vector<bool> filled_;  // per column: no row left it empty
  QByteArray utf8_;           // the last text handed to the library
};

void SetProperties(lxw_workbook* book, const ReportContent& content, const WorkbookStyle& style) {
  const QByteArray title = content.caption.toUtf8();
  const QByteArray practice = content.practice.toUtf8();
  const QByteArray tool = style.tool.toUtf8();
  const QByteArray comments =
      QStringLiteral("Saved by %1 from the practice %2").arg(style.tool, content.practice).toUtf8();
  lxw_doc_properties properties{};
  // The library copies the texts.
  properties.title = const_cast<char*>(title.constData());
  properties.subject = const_cast<char*>(practice.constData());
  properties.author = const_cast<char*>(tool.constData());
  properties.comments = const_cast<char*>(comments.constData());
  workbook_set_properties(book, &properties);
}

}  // namespace

void WriteWorkbook(const ReportContent& content, const WorkbookStyle& style, const QString& path) {
  // The library writes a file by name: it writes a temporary one, which then goes beside the
  // target and in its place.
  QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/mirolet-XXXXXX.xlsx"));
  if (!temporary.open())
    throw std::runtime_error(CannotSaveMessage(path, temporary.errorString()).toStdString());
  temporary.close();
  {
    Workbook book(temporary.fileName(), path);
    SetProperties(book.get(), content, style);
    SheetWriter(content, style, book.get(), path).Write();
    errno = 0;
    if (const lxw_error error = book.Close(); error != LXW_NO_ERROR) {
      // A file the system would not write (a full disk): its reason says more than the
      // library's.
      const int cause = errno;
      throw std::runtime_error(
          CannotSaveMessage(path, cause != 0 ? QString::fromLocal8Bit(std::strerror(cause))
                                             : QString::fromUtf8(lxw_strerror(error)))
              .toStdString());
    }
  }
  QFile written(temporary.fileName());
  if (!written.open(QIODevice::ReadOnly))
    throw std::runtime_error(CannotSaveMessage(path, written.errorString()).toStdString());
  ReplacingFile file(path);
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  qint64 n = 0;
  while ((n = written.read(buffer.data(), buffer.size())) > 0) file.Write(buffer.constData(), n);
  if (n < 0) throw std::runtime_error(CannotSaveMessage(path, written.errorString()).toStdString());
  file.Commit();
}

}  // namespace mirolet::output
