#pragma once
// `cullsrc --lsp`: the server on two file descriptors, standard input and output.

#include "lsp/settings.h"

namespace cullsrc::lsp {

// Serves until the client sends exit or closes the input; returns the exit status. `given`
// come from the command line, until the client's initializationOptions override them.
int serve(int input, int output, const Settings& given);

}  // namespace cullsrc::lsp
