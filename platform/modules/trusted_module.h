// The program's loadable modules run with everything the user may do, so one
// is opened only from beside the program or from the install folder (both
// absolute: where the program was copied to never decides what it runs), and
// from neither when the file or its folder belongs to another user (root
// aside) or others may write to it.
#pragma once

#include <string>

namespace modules {

// `candidate` with its links resolved when it is a regular file that this
// user or root owns, in a folder they own, neither writable by group or
// others; else empty, with the reason in `why` (untouched when there is no
// such file at all).
std::string TrustedModule(const std::string& candidate, std::string* why);

// dlopen's handle of `fileName` found beside the program, else in
// `installFolder` (absolute); null with the reason in `error`.
void* OpenTrustedModule(const std::string& fileName, const std::string& installFolder, std::string* error);

}  // namespace modules
