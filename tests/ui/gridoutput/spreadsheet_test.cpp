// A grid saved as a spreadsheet from its context menu, read back by other programs: the
// workbook by openpyxl (cells, types, number formats, the totals row's formulas and cached
// values, frozen pane, filter range, widths, properties), its totals recalculated by
// LibreOffice with rows hidden as the sheet's filter hides them, CSV by Python's csv module;
// files that cannot be written. The system locale is en_GB (the test's environment).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <string>

#include "grid_fixtures.h"
#include "grid_menu_input.h"
#include "support/beside_tests.h"
#include "support/box_catcher.h"
#include "support/ui_test_support.h"

using grid_test::Diary;
using grid_test::Summary;
using namespace grid_output_test;

namespace {

const QStringList kCaptions = {"Health Company", "# Treatments",    "\u00A3 Treatments",
                               "# Payments",     "\u00A3 Payments", "Balanced",
                               "Balance"};
const QString kMoney = "\u00A3#,##0.00;(\u00A3#,##0.00)";

// The standard companies and one whose name needs quoting in CSV (balanced, 4 treatments).
std::vector<std::string> Companies() {
  std::vector<std::string> rows = Summary::StandardRows();
  rows.emplace_back("('Smith, \"Junior\" & Co', 4, 2.5, 1, 2.50)");
  return rows;
}

// Right click, "Save as Spreadsheet...", the file type chosen in the dialog's type box with
// the keyboard (Down: the second type) and the name typed.
void SaveThroughMenu(QTableView* view, const QString& name, bool csv) {
  QString title;
  QStringList types;
  auto answered = mirolet::test::OnNextModal<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    types = dialog->nameFilters();
    if (csv) {
      auto* typeBox = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      if (typeBox == nullptr) {
        dialog->reject();
        ADD_FAILURE() << "the file dialog has no type box";
        return;
      }
      typeBox->setFocus();
      QTest::keyClick(typeBox, Qt::Key_Down);
    }
    mirolet::test::AcceptFileDialog(dialog, name);
  });
  ClickItem(RightClick(view, QPoint(20, 5)), "Save as Spreadsheet...");
  ASSERT_TRUE(mirolet::test::WaitUntil([&] { return *answered; }));
  EXPECT_EQ(title, "Save as Spreadsheet");
  EXPECT_EQ(types, QStringList({"Excel workbook (*.xlsx)", "CSV (*.csv)"}));
}

// What the independent reader says of the file (a failure and nothing when it fails).
QJsonObject ReadBack(const QStringList& arguments) {
  QProcess reader;
  // The readers in a locale this machine has (the test's own en_GB is Qt's alone).
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  reader.setProcessEnvironment(environment);
  // Debian's interpreter, the one python3-openpyxl is installed for.
  reader.start(
      QStringLiteral("/usr/bin/python3"),
      QStringList{QString::fromStdString(mirolet::test::BesideTheTests(SHEET_READER))} + arguments);
  if (!reader.waitForFinished(300000) || reader.exitStatus() != QProcess::NormalExit ||
      reader.exitCode() != 0) {
    ADD_FAILURE() << "sheet_reader " << arguments.join(' ').toStdString()
                  << " failed: " << reader.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

QJsonObject Cell(const QJsonObject& book, int row, int column) {
  return book["rows"].toArray()[row - 1].toArray()[column - 1].toObject();
}

// A number with every digit a double holds, where a failure would print 4.15 for 4.149999999999999.
std::string AllDigits(double number) {
  return QString::number(number, 'g', 17).toStdString();
}

QStringList RowTexts(const QJsonArray& row) {
  QStringList texts;
  for (const QJsonValue& v : row) texts << v.toString();
  return texts;
}

void SaveShot(const QString& name) {
  if (const QByteArray shots = qgetenv("MIROLET_SCREENSHOT_DIR"); !shots.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(shots)).filePath(name));
}

// The balanced companies as the report tests show them: Smith's among them.
void ShowBalanced(Summary& s) {
  s.query->Open();
  ASSERT_NO_FATAL_FAILURE(ShowBalancedMostTreatmentsFirst(s));
  ASSERT_EQ(s.grid.RowCountShown(), 4);
  ASSERT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A313.50");
}

// The companies with the grid's errors kept, and a folder of the test's own.
struct SavingGrid {
  Summary s{Companies()};
  std::vector<std::string> errors;
  QTemporaryDir dir;

  SavingGrid() {
    s.query->Open();
    s.grid.OnError = [this](const std::exception& e) { errors.emplace_back(e.what()); };
  }
  // A file there before the save.
  QString Put(const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
};

}  // namespace

TEST(GridSpreadsheet, MenuItemFollowsSaveAsPdfWithItsShortcut) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();
  QMenu* menu = RightClick(view, view->visualRect(view->model()->index(1, 0)).center());
  ASSERT_NE(menu, nullptr);
  const QStringList items = MenuItems(menu);
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items.mid(items.size() - 2),
            QStringList({"Save as PDF...", "Save as Spreadsheet...\tCtrl+Shift+S"}));
  SaveShot("grid-context-menu-spreadsheet.png");
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(
      mirolet::test::WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));

  // The shortcut asks for the file as the item does.
  auto asked = mirolet::test::OnNextModal<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Save as Spreadsheet");
    dialog->reject();
  });
  QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(mirolet::test::WaitUntil([&] { return *asked; }));
}

TEST(GridSpreadsheet, WorkbookIsTheGridAsShownWithTotalsThatFollowTheSheetsFilter) {
  QCoreApplication::setApplicationName("MiroletInsurance");
  Summary s(Companies());
  ASSERT_NO_FATAL_FAILURE(ShowBalanced(s));
  QTemporaryDir dir;
  const QString path = dir.filePath("balanced.xlsx");
  SaveThroughMenu(s.grid.View(), dir.filePath("balanced"), false);  // the suffix added
  ASSERT_TRUE(QFile::exists(path));
  if (const QByteArray shots = qgetenv("MIROLET_SCREENSHOT_DIR"); !shots.isEmpty())
    QFile::copy(path, QDir(QString::fromLocal8Bit(shots)).filePath("spreadsheet.xlsx"));

  const QJsonObject book = ReadBack({"xlsx", path});
  ASSERT_FALSE(book.isEmpty());
  EXPECT_EQ(book["sheet"].toString(), "Health Company Payments Checker");
  // The heading, as the printed report has it.
  EXPECT_EQ(Cell(book, 1, 1)["value"].toString(), "Health Company Payments Checker");
  EXPECT_TRUE(Cell(book, 1, 1)["bold"].toBool());
  EXPECT_EQ(Cell(book, 2, 1)["value"].toString(), "Practice: localhost:/srv/practices/north.fdb");
  EXPECT_EQ(Cell(book, 3, 1)["value"].toString(), "Filter: Balanced = 'Yes'");
  EXPECT_TRUE(Cell(book, 4, 1)["value"].toString().startsWith(
      "Saved: " + QDate::currentDate().toString("dd/MM/yyyy") + " "))
      << Cell(book, 4, 1)["value"].toString().toStdString();
  // The header row, bold, frozen under the heading, with the sheet's filter buttons.
  for (int c = 0; c < kCaptions.size(); ++c) {
    EXPECT_EQ(Cell(book, 6, c + 1)["value"].toString(), kCaptions[c]);
    EXPECT_TRUE(Cell(book, 6, c + 1)["bold"].toBool());
  }
  EXPECT_EQ(book["freeze"].toString(), "A7");
  EXPECT_EQ(book["autofilter"].toString(), "A6:G10");

  // The rows as shown: numbers as numbers, money in the locale's currency format, the check
  // box as text, empty cells empty.
  struct Expected {
    const char* name;
    int treatments;
    QJsonValue treated;
    int payments;
    QJsonValue paid;
  };
  const Expected rows[] = {
      {"Gamma", 100, QJsonValue::Null, 0, QJsonValue::Null},
      {"Smith, \"Junior\" & Co", 4, 2.5, 1, 2.5},
      {"Alpha", 2, 10.0, 1, 10.0},
      {"Caf\u00E9", 1, 1.0, 1, 1.0},
  };
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(rows[r].name);
    const int row = 7 + r;
    EXPECT_EQ(Cell(book, row, 1)["type"].toString(), "s");
    EXPECT_EQ(Cell(book, row, 1)["value"].toString(), QString::fromUtf8(rows[r].name));
    EXPECT_EQ(Cell(book, row, 1)["value"].toString(), s.Cell(r, "cxGrid1DBTableView1NAME"));
    EXPECT_EQ(Cell(book, row, 2)["type"].toString(), "n");
    EXPECT_EQ(Cell(book, row, 2)["value"], QJsonValue(rows[r].treatments));
    EXPECT_EQ(Cell(book, row, 2)["format"].toString(), "0");
    EXPECT_EQ(Cell(book, row, 3)["value"], rows[r].treated);
    if (!rows[r].treated.isNull()) {
      EXPECT_EQ(Cell(book, row, 3)["format"].toString(), kMoney);
    }
    EXPECT_EQ(Cell(book, row, 4)["value"], QJsonValue(rows[r].payments));
    EXPECT_EQ(Cell(book, row, 5)["value"], rows[r].paid);
    if (!rows[r].paid.isNull()) {
      EXPECT_EQ(Cell(book, row, 5)["format"].toString(), kMoney);
    }
    EXPECT_EQ(Cell(book, row, 6)["value"].toString(), "Yes");
    EXPECT_EQ(Cell(book, row, 6)["align"].toString(), "center");
    EXPECT_EQ(Cell(book, row, 7)["type"].toString(), "n");
    EXPECT_EQ(Cell(book, row, 7)["value"].toDouble(), 0.0);
    EXPECT_EQ(Cell(book, row, 7)["format"].toString(), kMoney);
  }

  // The totals row: SUBTOTAL over the rows, cached as the footer's figures, shown through the
  // footer's own pattern.
  struct Total {
    int column;
    const char* formula;
    double figure;
    const char* format;
  };
  const Total totals[] = {
      {2, "=SUBTOTAL(103,B7:B10)", 4, "\"Count = \"0;-\"Count = \"0"},
      {3, "=SUBTOTAL(109,C7:C10)", 13.5, "\"Total = \u00A3\"0.00;-\"Total = \u00A3\"0.00"},
      {4, "=SUBTOTAL(103,D7:D10)", 4, "\"Count = \"0;-\"Count = \"0"},
      {5, "=SUBTOTAL(109,E7:E10)", 13.5, "\"Total = \u00A3\"0.00;-\"Total = \u00A3\"0.00"},
      {7, "=SUBTOTAL(109,G7:G10)", 0, "\"Balance = \u00A3\"0.00;-\"Balance = \u00A3\"0.00"},
  };
  for (const Total& t : totals) {
    SCOPED_TRACE(t.formula);
    const QJsonObject cell = Cell(book, 11, t.column);
    EXPECT_EQ(cell["type"].toString(), "f");
    EXPECT_EQ(cell["value"].toString(), t.formula);
    EXPECT_EQ(cell["cached"].toDouble(), t.figure);
    EXPECT_EQ(cell["format"].toString(), QString::fromUtf8(t.format));
    EXPECT_TRUE(cell["bold"].toBool());
    EXPECT_TRUE(cell["shrink"].toBool());  // "Balance = £0.00" in 85 pixels
  }
  EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 4");
  EXPECT_EQ(s.grid.FooterText("TOTALPAY"), "Total = \u00A313.50");

  // Columns as wide as shown (Excel's width is in characters of 7 pixels).
  const int pixels[] = {190, 152, 173, 111, 125, 103, 85};
  for (int c = 0; c < 7; ++c) {
    const QString letter(QChar('A' + c));
    EXPECT_NEAR(book["widths"][letter].toDouble() * 7, pixels[c], 1.5) << letter.toStdString();
  }
  // Printed from the spreadsheet as the report prints: A4 landscape (939 px of columns), one
  // page wide, the header row on every page.
  const QJsonObject print = book["print"].toObject();
  EXPECT_EQ(print["orientation"].toString(), "landscape");
  EXPECT_EQ(print["paper"].toInt(), 9);
  EXPECT_TRUE(print["fitToPage"].toBool());
  EXPECT_EQ(print["fitWidth"].toInt(), 1);
  EXPECT_EQ(print["fitHeight"].toInt(), 0);  // as many pages down as the rows need
  EXPECT_EQ(print["titles"].toString(), "$6:$6");
  const QJsonObject properties = book["properties"].toObject();
  EXPECT_EQ(properties["title"].toString(), "Health Company Payments Checker");
  EXPECT_EQ(properties["subject"].toString(), "localhost:/srv/practices/north.fdb");
  EXPECT_EQ(properties["creator"].toString(), "MiroletInsurance");
  EXPECT_EQ(properties["description"].toString(),
            "Saved by MiroletInsurance from the practice localhost:/srv/practices/north.fdb");

  // A spreadsheet program recalculates the totals over the rows its filter leaves: with
  // Smith's row (sheet row 8) hidden they are the footer's once the grid hides it too.
  const QJsonObject recalculated = ReadBack({"recalc", path, "8"});
  ASSERT_FALSE(recalculated.isEmpty());
  const QJsonArray shown = recalculated["rows"].toArray();
  ASSERT_GE(shown.size(), 11);
  EXPECT_EQ(RowTexts(shown[10].toArray()),
            QStringList({"", "Count = 3", "Total = \u00A311.00", "Count = 3", "Total = \u00A311.00",
                         "", "Balance = \u00A30.00"}));
  EXPECT_EQ(RowTexts(shown[6].toArray()).value(2), "");
  EXPECT_EQ(RowTexts(shown[8].toArray()).value(2), "\u00A310.00");
}

// Sums and differences of doubles leave tails (0.01 + 4.14 is 4.1499999999999995) that a
// spreadsheet would show in full, or that a formula over the cells would carry on: money is
// stored as the pennies the grid shows, the totals as the pennies the footer shows.
TEST(GridSpreadsheet, MoneyIsStoredAsThePenniesShown) {
  // £ Treatments is a double, added up by the server; Balance is payments minus treatments,
  // worked out in doubles for each row.
  Summary s({"('Tails', 1, 0.01e0 + 4.14e0, 1, 1.00)", "('Change', 1, 1.0, 1, 1.10)"});
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  ASSERT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A35.15");
  ASSERT_EQ(s.grid.FooterText("Balance"), "-Balance = \u00A33.05");
  QTemporaryDir dir;
  SaveThroughMenu(s.grid.View(), dir.filePath("pennies"), false);
  const QJsonObject book = ReadBack({"xlsx", dir.filePath("pennies.xlsx")});
  ASSERT_FALSE(book.isEmpty());

  struct Column {
    const char* grid;
    int sheet;
  };
  const Column treated{"cxGrid1DBTableView1TOTALTREAT", 3}, paid{"cxGrid1DBTableView1TOTALPAY", 5},
      balance{"cxGrid1DBTableView1DBColumn3", 7};
  struct Money {
    int row;  // as shown; the sheet's rows start at 7
    Column column;
    const char* shown;
    double stored;
  };
  const Money cells[] = {
      {0, treated, "\u00A34.15", 4.15},     // 4.1499999999999995
      {0, paid, "\u00A31.00", 1.0},         // an exact decimal
      {0, balance, "(\u00A33.15)", -3.15},  // -3.1499999999999995
      {1, treated, "\u00A31.00", 1.0},      // a whole double
      {1, paid, "\u00A31.10", 1.1},         // an exact decimal
      {1, balance, "\u00A30.10", 0.1},      // 0.10000000000000009
  };
  for (const Money& m : cells) {
    SCOPED_TRACE(std::string(m.column.grid) + " in row " + std::to_string(m.row));
    EXPECT_EQ(s.Cell(m.row, m.column.grid), QString::fromUtf8(m.shown));
    const QJsonObject cell = Cell(book, 7 + m.row, m.column.sheet);
    EXPECT_EQ(cell["type"].toString(), "n");
    EXPECT_EQ(cell["value"].toDouble(), m.stored) << AllDigits(cell["value"].toDouble());
    EXPECT_EQ(cell["format"].toString(), kMoney);
  }

  // The totals row, under the two rows.
  struct Total {
    Column column;
    double cached;
  };
  const Total totals[] = {
      {treated, 5.15},   // 5.1499999999999995
      {paid, 2.1},       // exact decimals
      {balance, -3.05},  // -3.0499999999999994
  };
  for (const Total& t : totals) {
    SCOPED_TRACE(t.column.grid);
    const QJsonObject cell = Cell(book, 9, t.column.sheet);
    EXPECT_EQ(cell["type"].toString(), "f");
    EXPECT_EQ(cell["cached"].toDouble(), t.cached) << AllDigits(cell["cached"].toDouble());
  }
}

TEST(GridSpreadsheet, CsvIsTheGridAsShownForOtherPrograms) {
  Summary s(Companies());
  ASSERT_NO_FATAL_FAILURE(ShowBalanced(s));
  QTemporaryDir dir;
  SaveThroughMenu(s.grid.View(), dir.filePath("balanced"), true);
  const QString path = dir.filePath("balanced.csv");
  ASSERT_TRUE(QFile::exists(path));
  const QJsonObject csv = ReadBack({"csv", path});
  EXPECT_TRUE(csv["bom"].toBool());
  EXPECT_TRUE(csv["crlf"].toBool());
  const QJsonArray rows = csv["rows"].toArray();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(RowTexts(rows[0].toArray()), kCaptions);
  EXPECT_EQ(RowTexts(rows[1].toArray()), QStringList({"Gamma", "100", "", "0", "", "Yes", "0.00"}));
  EXPECT_EQ(RowTexts(rows[2].toArray()),
            QStringList({"Smith, \"Junior\" & Co", "4", "2.50", "1", "2.50", "Yes", "0.00"}));
  EXPECT_EQ(RowTexts(rows[3].toArray()),
            QStringList({"Alpha", "2", "10.00", "1", "10.00", "Yes", "0.00"}));
  EXPECT_EQ(RowTexts(rows[4].toArray()),
            QStringList({"Caf\u00E9", "1", "1.00", "1", "1.00", "Yes", "0.00"}));
}

TEST(GridSpreadsheet, DatesAreDatesInTheWorkbookAndIsoDatesInCsv) {
  Diary d;
  d.grid.setWindowTitle("Diary Details");
  ASSERT_TRUE(mirolet::test::ShowActive(d.grid));
  QTemporaryDir dir;
  SaveThroughMenu(d.grid.View(), dir.filePath("diary.xlsx"), false);
  SaveThroughMenu(d.grid.View(), dir.filePath("diary.csv"), true);

  const QJsonObject book = ReadBack({"xlsx", dir.filePath("diary.xlsx")});
  ASSERT_FALSE(book.isEmpty());
  EXPECT_EQ(Cell(book, 7, 1)["type"].toString(), "d");
  EXPECT_EQ(Cell(book, 7, 1)["value"].toString(), "2024-03-01");
  EXPECT_EQ(Cell(book, 7, 1)["format"].toString(), "dd/mm/yyyy");
  EXPECT_EQ(Cell(book, 8, 1)["value"].toString(), "2024-03-02");
  EXPECT_TRUE(Cell(book, 9, 1)["value"].isNull());
  EXPECT_EQ(Cell(book, 9, 3)["value"].toString(), "Caf\u00E9 \u20AC");
  EXPECT_EQ(book["autofilter"].toString(), "A6:C9");
  // No footer: no totals row.
  EXPECT_EQ(book["rows"].toArray().size(), 9);

  const QJsonArray rows = ReadBack({"csv", dir.filePath("diary.csv")})["rows"].toArray();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(RowTexts(rows[0].toArray()), QStringList({"Date", "Start", "Subject"}));
  EXPECT_EQ(RowTexts(rows[1].toArray()), QStringList({"2024-03-01", "09:00", "Check-up"}));
  EXPECT_EQ(RowTexts(rows[3].toArray()), QStringList({"", "", "Caf\u00E9 \u20AC"}));
}

// Files that cannot be written. Tests run as root, whom a read-only folder does not stop: the
// folder that cannot hold the file is a path under a regular file, and the full disk is the
// file size limit (RLIMIT_FSIZE), which fails writes past it as a full disk does.
TEST(GridSpreadsheet, AFileThatCannotBeWrittenIsNamedAndNothingHalfWrittenIsLeft) {
  SavingGrid g;
  ASSERT_TRUE(mirolet::test::ShowActive(g.s.grid));
  g.Put("notes.txt", "old notes");
  const QTemporaryDir& dir = g.dir;

  struct Case {
    const char* what;
    QString name;
    bool csv;
    rlim_t sizeLimit;  // 0: none
    const char* reason;
  };
  const Case cases[] = {
      {"folder is a file, workbook", dir.filePath("notes.txt/out.xlsx"), false, 0,
       "Not a directory"},
      {"folder is a file, CSV", dir.filePath("notes.txt/out.csv"), true, 0, "Not a directory"},
      {"disk full, workbook over an old one", dir.filePath("notes.txt"), false, 2048,
       "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.errors.clear();
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (c.sizeLimit != 0) {
      rlimit limited = before;
      limited.rlim_cur = c.sizeLimit;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The name typed in the dialog; a workbook over notes.txt keeps that name, once the
    // dialog's question whether to replace it is answered.
    mirolet::test::BoxCatcher replace("Yes");
    SaveThroughMenu(g.s.grid.View(), c.name, c.csv);
    grid_test::Settle();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(g.errors.size(), 1u);
    const QString message = QString::fromStdString(g.errors[0]);
    EXPECT_TRUE(message.startsWith("Cannot save the file " + c.name + ": "))
        << message.toStdString();
    EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
    // Nothing beside the old file, which is as it was.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"notes.txt"}));
    QFile old(dir.filePath("notes.txt"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old notes");
  }
}

// A program that has the file open: Linux does not lock it, so the save goes ahead; the new
// file is put in its place whole, and the other program goes on reading the old file whole.
TEST(GridSpreadsheet, AFileOpenElsewhereIsReplacedWholeAndItsReaderKeepsTheOld) {
  SavingGrid g;
  ASSERT_TRUE(mirolet::test::ShowActive(g.s.grid));
  const QString path = g.Put("open.csv", "previous,contents\r\n");
  QProcess reader;
  reader.start("sh", {"-c", "exec 3<\"$1\"; echo ready; sleep 60", "sh", path});
  ASSERT_TRUE(reader.waitForReadyRead(10000));

  {
    mirolet::test::BoxCatcher replace("Yes");
    SaveThroughMenu(g.s.grid.View(), path, true);
    grid_test::Settle();
    EXPECT_NE(replace.Texts().find("already exists"), std::string::npos) << replace.Texts();
  }
  ASSERT_TRUE(g.errors.empty()) << g.errors.front();
  const QJsonArray rows = ReadBack({"csv", path})["rows"].toArray();
  EXPECT_EQ(rows.size(), 7);  // header and six companies
  QFile seen(QStringLiteral("/proc/%1/fd/3").arg(reader.processId()));
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  EXPECT_EQ(seen.readAll(), "previous,contents\r\n");
  reader.kill();
  reader.waitForFinished();
}
