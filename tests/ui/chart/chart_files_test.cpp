// A chart printed and saved from its own window: the context menu's items and keys, pictures
// (PNG, SVG) and PDF written whole through the grid's save dialog and read back, a file that
// cannot be written named in the grid's words.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "chart/chart_offer.h"
#include "chart/chart_view.h"
#include "chart/chart_window.h"
#include "chart_input.h"
#include "grid_fixtures.h"
#include "grid_menu_input.h"
#include "pdf_text.h"
#include "support/box_catcher.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using chart::ChartWindow;

namespace {

// The column every test charts; the exported documents are expected to carry the title "Chart of
// Balance by Health Company".
constexpr const char* kBalance = "cxGrid1DBTableView1DBColumn3";

// Each test gets its own grid, a chart opened from that grid's menu and an empty folder to save
// into. Saving goes through the real file dialog, and failures come back through the grid's error
// handler into errors_, not as exceptions in the test.
class ChartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    summary_ = std::make_unique<grid_test::Summary>(grid_test::Summary::StandardRows());
    summary_->query->Open();
    chart::OfferChart(summary_->grid);
    summary_->grid.OnError = [this](const std::exception& e) { errors_.push_back(e.what()); };
    summary_->grid.setWindowTitle("Health Company Payments Checker");
    summary_->grid.resize(1100, 400);
    ASSERT_TRUE(test::ShowActive(summary_->grid));
    chart_ = chart_test::ChartFromMenu(summary_->grid, kBalance);
    ASSERT_NE(chart_, nullptr);
    // Key presses are sent to the chart later, and its shortcuts work only in an active window.
    ASSERT_TRUE(test::WaitUntil([&] { return chart_->isActiveWindow(); }));
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so there may be no chart yet. The
    // chart is closed before the grid it came from is destroyed.
    if (chart_ != nullptr) chart_->close();
    summary_.reset();
  }

  QString Path(const QString& name) const { return folder_.filePath(name); }

  // Saves through the chart's context menu item, the file dialog answered with `path`.
  void SaveFromMenu(const QString& item, const QString& path) {
    // The answer must be armed before the click, since the dialog may block until it is closed.
    // The lambda holds path by reference, so the wait below also keeps it valid until it is used.
    // Only the dialog is waited for; callers wait for the file or the error themselves.
    auto answered = test::OnNextModal<QFileDialog>(
        [&](QFileDialog* dialog) { test::AcceptFileDialog(dialog, path); });
    grid_output_test::ClickItem(chart_test::RightClickChart(*chart_), item);
    ASSERT_TRUE(test::WaitUntil([&] { return *answered; }));
  }

  QTemporaryDir folder_;
  std::unique_ptr<grid_test::Summary> summary_;
  // Becomes null by itself if the window is deleted.
  QPointer<ChartWindow> chart_;
  std::vector<std::string> errors_;
};

// The texts of an SVG document's text elements, joined; empty and a failure when it does not
// parse.
QString SvgText(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty text, so the caller's searches fail.
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader svg(&file);
  QString text;
  bool root = false;
  while (!svg.atEnd()) {
    if (svg.readNext() != QXmlStreamReader::StartElement) continue;
    if (!root) {
      root = true;
      EXPECT_EQ(svg.name().toString(), "svg");
    }
    // Child elements are included because readElementText otherwise raises an error on nested
    // markup.
    if (svg.name() == QLatin1String("text") || svg.name() == QLatin1String("title"))
      text += svg.readElementText(QXmlStreamReader::IncludeChildElements) + '\n';
  }
  // The loop also ends at a parse error, so a cut-off document is told from a complete one only
  // here.
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  return text;
}

}  // namespace

TEST_F(ChartFiles, TheContextMenuOffersPrintPictureAndPdf) {
  QMenu* menu = chart_test::RightClickChart(*chart_);
  ASSERT_NE(menu, nullptr);
  // The tab separates an item's label from its shortcut; the PDF item has none.
  EXPECT_EQ(
      grid_output_test::MenuItems(menu),
      QStringList({"Print...\tCtrl+P", "Save as Picture...\tCtrl+Shift+S", "Save as PDF..."}));
  menu->close();
  // Shift+F10 opens the same menu from the keyboard.
  QTest::keyClick(chart_->View(), Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(test::WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  QApplication::activePopupWidget()->close();
}

TEST_F(ChartFiles, APictureReplacesTheWholeFile) {
  const QString path = Path("chart.png");
  {
    // An older, larger file of that name: none of it may remain.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4 << 20, 'x'));
  }
  {
    // The dialog's question whether to replace it, answered.
    test::BoxCatcher replace("Yes");
    // A fatal assertion inside the helper leaves only the helper, so it is checked here to stop
    // the test too.
    ASSERT_NO_FATAL_FAILURE(SaveFromMenu("Save as Picture...", path));
    // The file exists from the start, so its existence proves nothing; dropping below the old
    // 4,194,304 bytes shows that it was replaced.
    ASSERT_TRUE(test::WaitUntil([&] { return QFile(path).size() < (4 << 20); }));
    EXPECT_NE(replace.Texts().find("already exists"), std::string::npos) << replace.Texts();
  }
  QImage picture;
  // A smaller file may still be half written, so loading is retried until it succeeds.
  ASSERT_TRUE(test::WaitUntil([&] { return picture.load(path, "PNG"); }));
  const QSizeF size = chart_->View()->chart()->size();
  const double ratio = chart_->View()->devicePixelRatioF();
  // The picture is in device pixels, rounded up: a chart 640.5 wide at a ratio of 1.5 gives
  // 960.75, so 961.
  EXPECT_EQ(picture.size(), QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
  EXPECT_LT(QFile(path).size(), 4 << 20);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(ChartFiles, AnSvgDrawingFromTheKeysHoldsTheNamesAndValues) {
  const QString path = Path("chart.svg");
  auto answered = test::OnNextModal<QFileDialog>(
      [&](QFileDialog* dialog) { test::AcceptFileDialog(dialog, path); });
  QTest::keyClick(chart_->View(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  // The folder is new for this test, so the file can only come from this save.
  ASSERT_TRUE(test::WaitUntil([&] { return *answered && QFile::exists(path); }));
  const QString text = SvgText(path);
  for (const char* expected :
       {"Chart of Balance by Health Company", "Beta", "Caf\u00e9", "Delta", "(£25.00)", "£0.00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                            << text.toStdString();
}

TEST_F(ChartFiles, APdfFromTheButtonReadsBack) {
  const QString path = Path("chart.pdf");
  auto answered = test::OnNextModal<QFileDialog>(
      [&](QFileDialog* dialog) { test::AcceptFileDialog(dialog, path); });
  QPushButton* button = nullptr;
  // Button texts may carry a mnemonic ampersand, which is removed from a copy before comparing.
  for (QPushButton* b : chart_->findChildren<QPushButton*>())
    if (b->text().remove('&') == "Save as PDF...") button = b;
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(test::WaitUntil([&] { return *answered && QFile::exists(path); }));
  const QStringList pages = grid_output_test::PdfPages(path);
  ASSERT_EQ(pages.size(), 1);
  for (const char* expected : {"Chart of Balance by Health Company", "Beta", "Caf\u00e9", "Delta"})
    EXPECT_TRUE(pages[0].contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                                << pages[0].toStdString();
  // An empty result also differs from true and fails.
  EXPECT_EQ(grid_output_test::PdfLandscapeA4(path), std::optional<bool>(true));
}

TEST_F(ChartFiles, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
  // The parent folder is never created, so the file cannot be opened for writing.
  const QString path = Path("no such folder/chart.png");
  ASSERT_NO_FATAL_FAILURE(SaveFromMenu("Save as Picture...", path));
  ASSERT_TRUE(test::WaitUntil([&] { return !errors_.empty(); }));
  // Searching backwards from position 0 matches only at the start, so the message must begin with
  // these words and the full path; the reason after them is left open.
  EXPECT_EQ(errors_.front().rfind("Cannot save the file " + path.toStdString(), 0), 0u)
      << errors_.front();
  EXPECT_FALSE(QFile::exists(path));
}
