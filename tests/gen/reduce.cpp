/*
 * Cuts the text into pieces that each end with a delimiter and tries dropping runs of them,
 * keeping every drop after which `fails` still holds. reduce runs this over lines, then words,
 * then lines again. All three passes share one budget, passed by reference, so calls spent in one
 * pass are gone for the next.
 */
#include "reduce.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cullsrc::gen {

namespace {

// Pieces that end with `delimiter` (the last may not), so that joining them gives the text.
std::vector<std::string> split_after(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(delimiter, start);
        // Each piece keeps its delimiter; the last runs to the end if none is left, so "a\nb"
        // splits into "a\n" and "b".
        end = end == std::string::npos ? text.size() : end + 1;
        pieces.push_back(text.substr(start, end - start));
        start = end;
    }
    return pieces;
}

std::string join_without(const std::vector<std::string>& pieces, std::size_t from,
                         std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i < from || i >= from + count) text += pieces[i];
    }
    return text;
}

// Removes runs of pieces, halving the run length down to one piece.
std::string reduce_pieces(const std::string& input, char delimiter,
                          const std::function<bool(const std::string&)>& fails, int& budget) {
    std::vector<std::string> pieces = split_after(input, delimiter);
    // Run lengths halve from half the piece count: 10 pieces try runs of 5, 2, then 1, and an
    // input of one piece or none tries no run.
    for (std::size_t run = pieces.size() / 2; run >= 1 && budget > 0; run /= 2) {
        bool removed = true;
        // A length repeats until a whole sweep removes nothing, because one removal can let a run
        // that failed before go too.
        while (removed && budget > 0) {
            removed = false;
            for (std::size_t from = 0; from < pieces.size() && budget > 0;) {
                std::string candidate = join_without(pieces, from, run);
                --budget;
                // After a removal `from` stays put, so the pieces that slid into place are tried
                // next; min clamps a shorter last run.
                if (fails(candidate)) {
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(from),
                                 pieces.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(from + run, pieces.size())));
                    removed = true;
                } else {
                    from += run;
                }
            }
        }
    }
    // Removing zero pieces from the end joins all pieces back into text.
    return join_without(pieces, pieces.size(), 0);
}

}  // namespace

std::string reduce(std::string input, const std::function<bool(const std::string&)>& fails,
                   int budget) {
    input = reduce_pieces(input, '\n', fails, budget);
    input = reduce_pieces(input, ' ', fails, budget);
    // The second line pass works on the text the word pass left behind.
    return reduce_pieces(input, '\n', fails, budget);
}

}  // namespace cullsrc::gen
