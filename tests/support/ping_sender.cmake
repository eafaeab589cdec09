# Pings a window as a window manager does and times the answers: for the window tests and for
# the benchmarks (which may be built without the tests).
include_guard(GLOBAL)
find_package(Threads REQUIRED)
add_library(mirolet_ping_sender STATIC ${CMAKE_CURRENT_LIST_DIR}/ping_sender.cpp)
target_include_directories(mirolet_ping_sender PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(mirolet_ping_sender PUBLIC Qt6::Gui PRIVATE mirolet_platform PkgConfig::XCB
  Threads::Threads)
