#include <gtest/gtest.h>

#include "client_library.h"
#include "error.h"

using namespace mirolet::data;

TEST(ClientLibrary, MissingLibraryNamesItsFile) {
  try {
    ClientLibrary library("libnosuchclient.so.9");
    FAIL();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "InterBase library libnosuchclient.so.9 not found in the path. Please install "
                 "InterBase to use this functionality");
  }
}

TEST(ClientLibrary, LibraryWithoutTheEntryPointsGivesTheSystemText) {
  // A real shared library that is not the client library: the first look-up fails.
  try {
    ClientLibrary library("libm.so.6");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("isc_attach_database"), std::string::npos) << e.what();
  }
}

TEST(ClientLibrary, StatusTextJoinsLinesAndDropsTheFinalFullStop) {
  ClientLibrary library;
  // isc_random carries one text argument: the library's text is that argument.
  ISC_STATUS status[] = {
      isc_arg_gds, isc_random, isc_arg_string, reinterpret_cast<ISC_STATUS>("first line."),
      isc_arg_gds, isc_random, isc_arg_string, reinterpret_cast<ISC_STATUS>("second line."),
      isc_arg_end};
  EXPECT_EQ(library.StatusText(status), "first line.\nsecond line");
}
