#include <gtest/gtest.h>
#include <ibase.h>

#include "data/client_library.h"
#include "data/error.h"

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

TEST(ClientLibrary, ErrorsCarryTheStatusVectorsCodesInOrder) {
  ClientLibrary library;
  // Codes come with arguments of every kind between them; a warning after them is not part of
  // the failure.
  const char* name = "T";
  ISC_STATUS status[] = {isc_arg_gds,
                         isc_lock_conflict,
                         isc_arg_gds,
                         isc_concurrent_transaction,
                         isc_arg_number,
                         42,
                         isc_arg_gds,
                         isc_random,
                         isc_arg_cstring,
                         1,
                         reinterpret_cast<ISC_STATUS>(name),
                         isc_arg_gds,
                         isc_update_conflict,
                         isc_arg_warning,
                         isc_dsql_relation_err,
                         isc_arg_end};
  const Error error = library.ErrorOf(status);
  EXPECT_EQ(error.Codes(), (std::vector<long>{isc_lock_conflict, isc_concurrent_transaction,
                                              isc_random, isc_update_conflict}));
  EXPECT_TRUE(error.IsLockConflict());
  EXPECT_FALSE(error.IsConnectionLost());
  EXPECT_FALSE(error.IsMissingTable()) << "a warning is not the failure";
  EXPECT_EQ(error.SqlCode(), -901);  // the library's SQL code for a lock conflict
  EXPECT_EQ(std::string(error.what()), library.StatusText(status));

  ISC_STATUS lost[] = {
      isc_arg_gds, isc_network_error, isc_arg_string, reinterpret_cast<ISC_STATUS>("localhost"),
      isc_arg_gds, isc_net_read_err,  isc_arg_end};
  EXPECT_TRUE(library.ErrorOf(lost).IsConnectionLost());
  EXPECT_FALSE(library.ErrorOf(lost).IsLockConflict());

  // An error of the data layer's own carries no codes.
  const Error own("Database name is missing");
  EXPECT_TRUE(own.Codes().empty());
  EXPECT_EQ(own.SqlCode(), 0);
  EXPECT_FALSE(own.IsConnectionLost());
}
