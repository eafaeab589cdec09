#include "data/utf8_names.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace mirolet::data {

void UseUtf8CharacterTypes() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return;
  // Left as it was when the system has no C.UTF-8; the attach then says what failed.
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace mirolet::data
