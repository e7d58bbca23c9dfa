#pragma once
// Whether a copy may take the place of a file that is already there: the copies never cost
// the user a file.

#include <optional>
#include <string>

#include "support/failure.h"

namespace cullsrc {

// Why the copy of `input` may not replace the file at `target`, or nothing when it may: when
// nothing stands there, or something other than a regular file (a device, a pipe: written in
// place), or a file that the user may write and that is an earlier copy of `input` (any such
// file when `force`).
std::optional<Failure> replace_refusal(const std::string& input, const std::string& target,
                                       bool force);

// Whether `file` is an earlier copy of `input`: as long as it, and equal to it but where a
// byte other than a line end became fill (0xFE or a space). The copies of one input under
// any options, and nothing a person wrote by hand unless it is the input itself.
bool is_earlier_copy(const std::string& input, const std::string& file);

}  // namespace cullsrc
