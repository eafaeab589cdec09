#pragma once
// Checks a window's grid column by column against what a test expects it to show: the
// column's component name, caption, width, and how one row's value reads in it.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QString>
#include <QTableView>

#include <string>
#include <vector>

#include "grid/data_grid.h"
#include "grid/filter_header.h"

namespace mirolet::test {

// Texts are compared as UTF-8 strings, which GoogleTest prints readably in every test program.
inline std::string Utf8(const QString& text) {
  return text.toStdString();
}

// How a value reads in a column, as the user sees it.
enum class Shown {
  Text,      // the text, left-aligned
  Number,    // digits, right-aligned
  Money,     // the system's currency format, right-aligned
  CheckBox,  // a tick and no text; "Yes" or "No" where it is written out
  Date,      // the system's short date, left-aligned
};

struct ExpectedColumn {
  const char* component;  // the column's component name
  QString caption;
  int width;  // pixels; -1 where the grid's default is kept
  Shown shown;
  QString cell;  // the row's value as shown; "Yes" or "No" for a check box
};

// The grid's row whose first column shows `text`, or -1.
inline int RowShowing(const grid::DataGrid& grid, const QString& text) {
  const QAbstractItemModel* model = grid.View()->model();
  for (int r = 0; r < model->rowCount(); ++r)
    if (model->index(r, 0).data().toString() == text) return r;
  return -1;
}

// Every column, left to right, against `expected`, with the values of the grid's row `row`.
inline void ExpectColumns(const grid::DataGrid& grid, int row,
                          const std::vector<ExpectedColumn>& expected) {
  const QAbstractItemModel* model = grid.View()->model();
  ASSERT_EQ(model->columnCount(), int(expected.size()));
  ASSERT_GE(row, 0);
  ASSERT_LT(row, model->rowCount());
  for (int i = 0; i < int(expected.size()); ++i) {
    const ExpectedColumn& e = expected[std::size_t(i)];
    SCOPED_TRACE(e.component);
    EXPECT_EQ(Utf8(grid.Columns()[std::size_t(i)].name), e.component);
    EXPECT_EQ(grid.Header()->visualIndex(i), i) << "left to right";
    EXPECT_EQ(Utf8(model->headerData(i, Qt::Horizontal).toString()), Utf8(e.caption));
    if (e.width >= 0) {
      EXPECT_EQ(grid.Header()->sectionSize(i), e.width);
    }
    const QModelIndex cell = model->index(row, i);
    const Qt::Alignment align =
        cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    switch (e.shown) {
      case Shown::CheckBox:
        EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(),
                  e.cell == "Yes" ? Qt::Checked : Qt::Unchecked);
        EXPECT_EQ(Utf8(cell.data(Qt::DisplayRole).toString()), "");
        EXPECT_EQ(Utf8(cell.data(Qt::ToolTipRole).toString()), Utf8(e.cell));
        break;
      case Shown::Number:
      case Shown::Money:
        EXPECT_FALSE(cell.data(Qt::CheckStateRole).isValid());
        EXPECT_EQ(Utf8(cell.data(Qt::DisplayRole).toString()), Utf8(e.cell));
        EXPECT_EQ(align, Qt::AlignRight);
        break;
      case Shown::Text:
      case Shown::Date:
        EXPECT_FALSE(cell.data(Qt::CheckStateRole).isValid());
        EXPECT_EQ(Utf8(cell.data(Qt::DisplayRole).toString()), Utf8(e.cell));
        EXPECT_EQ(align, Qt::AlignLeft);
        break;
    }
  }
}

}  // namespace mirolet::test
