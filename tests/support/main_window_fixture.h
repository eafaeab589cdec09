#pragma once
// The set-up and tear-down every window test of a program's main window shares: the window
// made, registered as the program's one main window, shown and waited for; after the test its
// connection dropped and the window gone.

#include <gtest/gtest.h>

#include <QTest>

#include <exception>
#include <memory>

namespace mirolet::test {

enum class WindowShow { Normal, Maximised };

// Window is a program's TfrmMain; registration is that program's frmMain.
template <class Window, Window** registration, WindowShow show = WindowShow::Normal>
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<Window>();
    *registration = window_.get();
    if (show == WindowShow::Maximised)
      window_->showMaximized();
    else
      window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }

  void TearDown() override {
    if (!window_) return;  // a test that ended it itself
    try {
      window_->IBDatabase1.SetConnected(false);
    } catch (const std::exception&) {
      // A connection a test lost on purpose has nothing left to close.
    }
    window_.reset();
  }

  std::unique_ptr<Window> window_;
};

}  // namespace mirolet::test
