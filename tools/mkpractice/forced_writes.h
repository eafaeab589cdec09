#pragma once
// Forced writes make the server wait for the disk on every page it writes: right for a
// practice's real records, needless for one that the generator can make again in minutes.

#include <string>

namespace mirolet::practice {

// Switches forced writes of the database at target on or off, through an attachment of its
// own that passes the setting (allowed to the database's owner). Throws data::Error.
void SetForcedWrites(const std::string& target, const std::string& user,
                     const std::string& password, bool on);

}  // namespace mirolet::practice
