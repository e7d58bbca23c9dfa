#pragma once
// `cullsrc --lsp`: the server on two file descriptors, standard input and output.

namespace cullsrc::lsp {

// Serves until the client sends exit or closes the input; returns the exit status.
int serve(int input, int output);

}  // namespace cullsrc::lsp
