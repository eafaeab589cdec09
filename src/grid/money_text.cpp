#include "grid/money_text.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace mirolet::grid {

namespace {

// The system's format taken apart once (the system locale is read once, at the first amount): the
// text before and after the number, for amounts of either sign, and the number's separators and
// decimals. The number's digits come from the C locale, which converts a double exactly as the
// system locale does.
class MoneyFormat {
 public:
  // None when the format cannot be put together this way: then the locale writes every
  // amount itself.
  static std::optional<MoneyFormat> OfSystem() {
    const QLocale system = QLocale::system();
    const QString positive = system.toCurrencyString(kProbe);
    MoneyFormat format;
    format.decimalPoint_ = system.decimalPoint();
    if (!(system.numberOptions() & QLocale::OmitGroupSeparator))
      format.groupSeparator_ = system.groupSeparator();
    if (system.zeroDigit() != QStringLiteral("0")) return std::nullopt;
    const qsizetype point = positive.lastIndexOf(format.decimalPoint_);
    if (point >= 0)
      while (point + 1 + format.digits_ < positive.size() &&
             positive[point + 1 + format.digits_].isDigit())
        ++format.digits_;
    if (!format.Split(positive, format.positive_) ||
        !format.Split(system.toCurrencyString(-kProbe), format.negative_))
      return std::nullopt;
    // Grouping, decimals and signs as the system writes them, or not at all.
    for (const double probe :
         {0.0, 0.25, 5.5, 12.0, 999.99, 1234.5, 12345.67, 123456.78, 1234567.89, 98765432101.25})
      for (const double amount : {probe, -probe})
        if (amount != 0 || !std::signbit(amount))
          if (format.Text(amount) != system.toCurrencyString(amount)) return std::nullopt;
    return format;
  }

  // The amount written, or none when it is left to the locale: amounts that round to zero
  // from below (whose sign the locale may keep or drop) and amounts too large to group here.
  std::optional<QString> Written(double value) const {
    if (!std::isfinite(value) || std::abs(value) >= 1e15 ||
        (value < 0 && value > -std::pow(10.0, -digits_)) || (value == 0 && std::signbit(value)))
      return std::nullopt;
    return Text(value);
  }

 private:
  static constexpr double kProbe = 1234567.89;

  struct Around {
    QString before;
    QString after;
  };

  QString Number(double magnitude) const {
    const std::optional<std::string> digits = Digits(magnitude);
    const std::string plain =
        digits ? *digits : QLocale::c().toString(magnitude, 'f', digits_).toStdString();
    const std::size_t point = digits_ > 0 ? plain.size() - digits_ - 1 : plain.size();
    // Written into place: appending a character at a time costs more than the conversion.
    QString text(static_cast<qsizetype>(plain.size() + (point - 1) / 3 * groupSeparator_.size() +
                                        decimalPoint_.size()),
                 Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < point; ++i) {
      if (i > 0 && (point - i) % 3 == 0)
        for (const QChar c : groupSeparator_) *out++ = c;
      *out++ = QLatin1Char(plain[i]);
    }
    if (digits_ > 0) {
      for (const QChar c : decimalPoint_) *out++ = c;
      for (std::size_t i = point + 1; i < plain.size(); ++i) *out++ = QLatin1Char(plain[i]);
    }
    text.truncate(out - text.constData());
    return text;
  }

  // The magnitude with digits_ decimals, written without the locale: both round the exact
  // binary value to the nearest; none for an exact half, which the two may round differently.
  std::optional<std::string> Digits(double magnitude) const {
    char buffer[64];
    // The shortest text that reads back as the same double: with no more decimals than
    // wanted it only needs zeros; with one more, ending in 5, it may be an exact half.
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    if (error != std::errc()) return std::nullopt;
    std::string_view shortest(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t point = shortest.find('.');
    const std::size_t decimals = point == std::string_view::npos ? 0 : shortest.size() - point - 1;
    if (decimals <= static_cast<std::size_t>(digits_)) {
      std::string text(shortest);
      if (digits_ > 0 && decimals == 0) text += '.';
      text.append(static_cast<std::size_t>(digits_) - decimals, '0');
      return text;
    }
    if (decimals == static_cast<std::size_t>(digits_) + 1 && shortest.back() == '5')
      return std::nullopt;
    const auto rounded =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, digits_);
    if (rounded.ec != std::errc()) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(rounded.ptr - buffer));
  }

  QString Text(double value) const {
    const Around& around = value < 0 ? negative_ : positive_;
    if (around.before.isEmpty() && around.after.isEmpty()) return Number(std::abs(value));
    QString text;
    const QString number = Number(std::abs(value));
    text.reserve(around.before.size() + number.size() + around.after.size());
    text += around.before;
    text += number;
    text += around.after;
    return text;
  }

  bool Split(const QString& written, Around& around) const {
    const QString number = Number(kProbe);
    const qsizetype at = written.indexOf(number);
    if (at < 0 || written.indexOf(number, at + 1) >= 0) return false;
    around.before = written.first(at);
    around.after = written.sliced(at + number.size());
    return true;
  }

  QString decimalPoint_;
  QString groupSeparator_;
  int digits_ = 0;
  Around positive_;
  Around negative_;
};

}  // namespace

QString MoneyText(double value) {
  static const std::optional<MoneyFormat> format = MoneyFormat::OfSystem();
  if (format)
    if (std::optional<QString> text = format->Written(value)) return *std::move(text);
  return QLocale::system().toCurrencyString(value);
}

}  // namespace mirolet::grid
