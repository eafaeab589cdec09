// Copied rows as tab-separated text.
#include <gtest/gtest.h>

#include "output/clipboard_text.h"

using namespace mirolet::output;

TEST(ClipboardText, HeaderLineThenRows) {
  // Every line ends in a line break, the last one too, and an empty first cell still leaves its
  // tab.
  EXPECT_EQ(TabSeparatedText({"Name", "# Treatments", "Balanced"},
                             {{"Alpha", "3", "Yes"}, {"", "0", "No"}}),
            "Name\t# Treatments\tBalanced\nAlpha\t3\tYes\n\t0\tNo\n");
}

TEST(ClipboardText, TabsAndLineBreaksInsideValuesBecomeBlanks) {
  // Each character is replaced singly, so "\r\n" gives two blanks.
  EXPECT_EQ(TabSeparatedText({"Subject"}, {{"two\tparts\r\nand lines"}}),
            "Subject\ntwo parts  and lines\n");
}
