#pragma once
// The system's loader of shared libraries, for the client library; one file per system
// implements it (client_library_posix.cpp).

#include <string>

namespace mirolet::data::detail {

// The loaded library's handle, or null when it cannot be loaded.
void* OpenLibrary(const std::string& fileName);

// The entry point's address; null when it is missing, with the loader's reason in `why` (left
// empty when the loader gives none).
void* FindSymbol(void* handle, const char* name, std::string& why);

void CloseLibrary(void* handle);

}  // namespace mirolet::data::detail
