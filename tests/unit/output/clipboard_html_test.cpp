// The HTML table put on the clipboard beside the text: captions in a header row, numbers
// right-aligned, text escaped, no colours.
#include <gtest/gtest.h>

#include "output/clipboard_html.h"

using mirolet::output::HtmlTable;

TEST(ClipboardHtml, HeaderRowAlignedCellsEscapedTextNoColours) {
  const QString html = HtmlTable({"Name", "# Treatments"},
                                 {{"Smith & <Sons>", "12"}, {"\"Caf\u00E9\"", ""}}, {false, true});
  EXPECT_TRUE(
      html.contains("<tr><th align=\"left\">Name</th><th align=\"right\"># Treatments</th></tr>"));
  EXPECT_TRUE(html.contains(
      "<tr><td align=\"left\">Smith &amp; &lt;Sons&gt;</td><td align=\"right\">12</td></tr>"));
  EXPECT_TRUE(html.contains(
      "<tr><td align=\"left\">&quot;Caf\u00E9&quot;</td><td align=\"right\"></td></tr>"));
  EXPECT_TRUE(html.contains("charset=\"utf-8\""));
  EXPECT_FALSE(html.contains("color", Qt::CaseInsensitive));
  EXPECT_FALSE(html.contains("style", Qt::CaseInsensitive));
}
