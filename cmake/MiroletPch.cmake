# Precompiled headers. Parsing the Qt, GoogleTest and standard headers was about half of
# each file's compile time, paid again in every file; a precompiled header pays it once per
# target (or once for all window tests). -DMIROLET_PCH=OFF compiles every file on its own
# includes alone, which the build without X11 does, so that a missing include still shows.
option(MIROLET_PCH "Precompile the Qt, GoogleTest and standard headers most files include" ON)

set(MIROLET_PCH_STANDARD <algorithm> <functional> <memory> <optional> <string> <vector>)
set(MIROLET_PCH_WIDGETS
  <QApplication> <QComboBox> <QDir> <QHeaderView> <QLabel> <QLineEdit> <QMessageBox>
  <QPainter> <QPushButton> <QString> <QTableView> <QTimer> <QWidget>)
set(MIROLET_PCH_GTEST <gtest/gtest.h>)

# mirolet_precompile(target headers...): a precompiled header of the target's own.
function(mirolet_precompile target)
  if(MIROLET_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# The window tests' shared header is made by their main() library, mirolet_qt_test_main, whose
# flags every window test has (Qt Widgets, GoogleTest). QTest stays out of it: each test target
# defines its own QT_TESTCASE_BUILDDIR, and GCC refuses a precompiled header that names a macro
# defined differently where it is used.
set(MIROLET_PCH_WINDOW_TESTS ${MIROLET_PCH_STANDARD} ${MIROLET_PCH_GTEST} ${MIROLET_PCH_WIDGETS})
function(mirolet_use_window_tests_header target)
  if(MIROLET_PCH)
    target_precompile_headers(${target} REUSE_FROM mirolet_qt_test_main)
  endif()
endfunction()
