// The navigator's glyphs over a day of windows opened and closed.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <memory>

#include "grid/navigator_bar.h"

using namespace mirolet::grid;

TEST(NavigatorGlyphs, EveryBarShowsTheSameIconsDrawnOnce) {
  // Qt's pixmap cache keeps what an icon painted under the icon's identity: icons drawn anew
  // for each bar would leave those of every closed window in it.
  auto first = std::make_unique<NavigatorBar>();
  first->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(first.get()));
  std::vector<qint64> keys;
  for (int i = 0; i < kNavigatorButtonCount; ++i)
    keys.push_back(first->Button(static_cast<NavigatorButton>(i))->icon().cacheKey());
  first.reset();

  NavigatorBar second;
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    const QIcon icon = second.Button(static_cast<NavigatorButton>(i))->icon();
    EXPECT_EQ(icon.cacheKey(), keys[static_cast<std::size_t>(i)]) << "button " << i;
    EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << "still drawn after the first bar went";
  }
}
