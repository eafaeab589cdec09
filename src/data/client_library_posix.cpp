// POSIX: the client library through the dynamic loader (dlopen).
#include "data/client_library.h"
#include "data/detail/library_loader.h"

#include <dlfcn.h>

namespace mirolet::data {

const char* const ClientLibrary::kDefaultName = "libfbclient.so.2";

namespace detail {

// RTLD_NOW makes a library with unresolved symbols fail here, not at a later call. Null means it
// could not be loaded.
void* OpenLibrary(const std::string& fileName) {
  return dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindSymbol(void* handle, const char* name, std::string& why) {
  // Clears any earlier error, so that the reason read below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    const char* reason = dlerror();
    why = reason != nullptr ? reason : "";
  }
  return symbol;
}

void CloseLibrary(void* handle) {
  dlclose(handle);
}

}  // namespace detail
}  // namespace mirolet::data
