#pragma once
// Shrinks a failing input: drops ever smaller runs of lines, then of words, keeping every
// cut after which it still fails.

#include <functional>
#include <string>

namespace cullsrc::gen {

// `fails` must hold for `input`; so it does for the result. At most `budget` calls of `fails`.
std::string reduce(std::string input, const std::function<bool(const std::string&)>& fails,
                   int budget = 4000);

}  // namespace cullsrc::gen
