// Reading #define directives for the names their bodies use.

#include "watch/macro_uses.h"

#include <algorithm>
#include <utility>

#include "lexer/keyword_table.h"
#include "watch/pp_tokens.h"

namespace cullsrc {

using namespace pp;

namespace {

// The operands of one paste chain (a ## b ## c), or a single operand.
struct Operand {
    // `fixed` is a name or number as written, `parameter` a name from the parameter list, and
    // `other` anything else, with empty text for a stringized parameter, whose spelling only the
    // invocation decides.
    enum Kind { fixed, parameter, other } kind;
    std::string_view text;
};

// Reads one #define: its name, parameter list and body tokens. It then files into MacroUses the
// names the body uses and the chains that paste parameters, and, for an object-like macro, whether
// it may have an effect.
class DefineReader {
public:
    DefineReader(MacroUses& uses, std::int32_t line) : uses_(uses), line_(line) {}

    // define = "define" NAME ["(" parameters ")"] body
    void read(PpReader& reader) {
        reader.skip_blanks();
        // Any other directive, #undef included, adds nothing.
        if (reader.take_name() != "define") return;
        reader.skip_blanks();
        macro_ = reader.take_name();
        if (macro_.empty()) return;
        // The name counts as defined even when its body yields no names.
        uses_.add_defined(macro_);
        // Only a '(' glued to the name opens a parameter list.
        if (reader.take("(")) {
            function_like_ = true;
            read_parameters(reader);
        }
        while (!reader.at_end()) body_.push_back(reader.next());
        // Everything use_single and expand_paste push from here on belongs to this definition;
        // add_body copies names[first_name, end) into the macro's body.
        std::size_t first_name = uses_.names.size();
        read_body();
        uses_.add_body(macro_, first_name, line_);
        if (!function_like_) record_object_macro();
        if (!chains_.empty()) {
            // add_paste_macro drops this name from the set paste_unknown has already handled, so
            // the call below expands the new chains instead of skipping them.
            uses_.add_paste_macro(macro_, std::move(chains_));
            // A body read earlier may expand it with arguments that are not known here.
            if (uses_.named_in_bodies(macro_)) uses_.paste_unknown(macro_);
        }
    }

private:
    // parameters = [NAME ["..."] | "..."] ("," ...)* ")"
    void read_parameters(PpReader& reader) {
        while (!reader.at_end()) {
            if (reader.take(")")) return;
            if (reader.take("...")) {
                // Both become parameters, so a body's __VA_ARGS__ or __VA_OPT__ counts as one in a
                // paste or an argument; a named variadic parameter (args...) takes its own name,
                // and the '...' after it is dropped.
                parameters_.push_back("__VA_ARGS__");
                parameters_.push_back("__VA_OPT__");
            } else if (std::string_view name = reader.take_name(); !name.empty()) {
                parameters_.push_back(name);
                reader.skip_blanks();
                reader.take("...");
            } else {
                reader.next();  // a stray byte; the list goes on to its ')'
            }
        }
    }

    bool is_parameter(std::string_view name) const {
        return std::find(parameters_.begin(), parameters_.end(), name) != parameters_.end();
    }
    std::size_t parameter_index(std::string_view name) const {
        return static_cast<std::size_t>(std::find(parameters_.begin(), parameters_.end(), name) -
                                        parameters_.begin());
    }

    Operand operand_at(std::size_t& i) const {
        const PpToken& token = body_[i++];
        // Only in a function-like macro does '#' before a name stringize; in an object-like body
        // the '#' stays an operand of kind other with its own text.
        if (token.kind == PpToken::hash && function_like_ && i < body_.size() &&
            body_[i].kind == PpToken::name) {
            ++i;  // #x makes a literal, never a name
            return {Operand::other, {}};
        }
        if (token.kind == PpToken::name) {
            return {is_parameter(token.text) ? Operand::parameter : Operand::fixed, token.text};
        }
        if (token.kind == PpToken::number) return {Operand::fixed, token.text};
        return {Operand::other, token.text};
    }

    void read_body() {
        std::size_t i = 0;
        while (i < body_.size()) {
            std::vector<Operand> chain{operand_at(i)};
            // A '##' joins only when a token follows it: in [a, ##, b], i moves from 1 to 2 and b
            // is appended, giving chain {a, b}; a '##' at the very end becomes a lone operand of
            // kind other on the next round.
            while (i + 1 < body_.size() && body_[i].kind == PpToken::paste) {
                ++i;
                chain.push_back(operand_at(i));
            }
            // For a single operand, `i` is then the index of that '(', where expand_paste starts.
            bool call = i < body_.size() && body_[i].kind == PpToken::open;
            if (chain.size() == 1) {
                use_single(chain.front(), call, i);
            } else {
                use_paste(chain, call);
            }
        }
    }

    void use_single(const Operand& operand, bool call, std::size_t next) {
        // Only a fixed operand whose first character is_name_start accepts counts, and neither the
        // macro's own name nor a word keyword_kind does not class as IDENT.
        if (operand.kind != Operand::fixed || !is_name_start(operand.text.front())) return;
        if (operand.text == macro_ || keyword_kind(operand.text) != IDENT) return;
        uses_.names.push_back({std::string(operand.text), call});
        uses_.note_body_name(operand.text);
        // A pasting macro called here builds names from the arguments this body gives it; named
        // without '(', its arguments cannot be known, so every name its chains could build counts.
        if (const std::vector<PasteChain>* chains = uses_.paste_macro(operand.text)) {
            if (call) {
                expand_paste(*chains, next);
            } else {
                uses_.paste_unknown(operand.text);
            }
        }
    }

    // An invocation of a pasting macro in this body, its '(' at `open`: the arguments that
    // are parameters of this macro are unknown, the others give their tokens.
    void expand_paste(const std::vector<PasteChain>& chains, std::size_t open) {
        // One empty argument to start, so an invocation without commas has exactly one; each ','
        // at depth 1 opens another.
        std::vector<PasteArgument> arguments(1);
        long depth = 0;
        for (std::size_t k = open; k < body_.size(); ++k) {
            const PpToken& token = body_[k];
            if (token.kind == PpToken::open) {
                // The outermost '(' is skipped; nested parentheses become tokens of the current
                // argument, and the ')' that brings depth back to 0 ends the scan, which otherwise
                // runs to the body's end.
                if (depth++ == 0) continue;
            } else if (token.kind == PpToken::other && token.text == ")") {
                if (--depth == 0) break;
            } else if (depth == 1 && token.kind == PpToken::other && token.text == ",") {
                arguments.emplace_back();
                continue;
            }
            PasteArgument& argument = arguments.back();
            // Only the first and last tokens matter, since a paste joins only the tokens beside
            // each '##'.
            if (argument.count++ == 0) argument.first = std::string(token.text);
            argument.last = std::string(token.text);
            bool parameter = token.kind == PpToken::name && is_parameter(token.text);
            // A parameter of this macro, a '#' or a '##' means these tokens are not what the
            // invocation finally receives.
            if (parameter || token.kind == PpToken::hash || token.kind == PpToken::paste) {
                argument.known = false;
            }
        }
        std::vector<std::string> built;
        // For #define WRAP(x) JOIN(pre, x), where JOIN(a, b) is a ## b, the arguments are {pre,
        // known} and {x, unknown}, so build_names adds the prefix pre rather than a name.
        uses_.build_names(chains, arguments, built);
        for (std::string& name : built) uses_.names.push_back({std::move(name), false});
    }

    // Fixed pieces alone make one name. A paste of a function-like macro's parameters builds
    // its names where the macro is invoked; anything else pasted (a stringized parameter)
    // could be any name with the fixed pieces around it.
    void use_paste(const std::vector<Operand>& chain, bool call) {
        // A non-empty operand of kind other, punctuation pasted in, rules out a template; a
        // stringized parameter has empty text and leaves it standing, but it is no parameter, so a
        // chain with no other parameter falls to the second branch.
        bool templated = function_like_;
        for (const Operand& operand : chain) {
            if (operand.kind == Operand::other && !operand.text.empty()) templated = false;
        }
        if (templated && std::any_of(chain.begin(), chain.end(), [](const Operand& operand) {
                return operand.kind == Operand::parameter;
            })) {
            // Kept in chains_ and registered by add_paste_macro once the whole body is read, so
            // each invocation builds names from its own arguments.
            PasteChain pieces;
            for (const Operand& operand : chain) {
                bool parameter = operand.kind == Operand::parameter;
                pieces.push_back({parameter, parameter ? parameter_index(operand.text) : 0,
                                  std::string(operand.text)});
            }
            chains_.push_back(std::move(pieces));
            return;
        }
        // Parameters and other operands become unknown pieces here; in an object-like body every
        // name is fixed, so a ## b adds the name ab, while #x ## _t in a function-like one adds
        // the suffix _t.
        std::vector<std::pair<bool, std::string>> pieces;
        for (const Operand& operand : chain) {
            pieces.emplace_back(operand.kind == Operand::fixed, std::string(operand.text));
        }
        uses_.add_pieces(pieces, call, nullptr);
    }

    // What the expansion may do: '=' of any kind (a comparison too, to err on the safe side),
    // "++", "--", a call, the word volatile; and which other names it brings along.
    void record_object_macro() {
        bool effect = false;
        std::vector<std::string_view> names;
        for (std::size_t i = 0; i < body_.size(); ++i) {
            const PpToken& token = body_[i];
            bool next_open = i + 1 < body_.size() && body_[i + 1].kind == PpToken::open;
            if (token.kind == PpToken::name) {
                // A name right before '(' is a call. Every name but the macro's own, keywords
                // included, is passed on so that an effect found later in one of them can reach
                // this macro.
                if (next_open || token.text == "volatile") effect = true;
                if (token.text != macro_) names.emplace_back(token.text);
            } else if (token.kind == PpToken::paste) {
                effect = true;  // a pasted name could be anything
            } else if (token.kind == PpToken::other) {
                // Only the first character decides, so any token starting with '=' counts; '+' or
                // '-' counts only when the next token starts with the same character.
                char c = token.text.front();
                bool doubled = i + 1 < body_.size() && body_[i + 1].kind == PpToken::other &&
                               body_[i + 1].text.front() == c;
                if (c == '=' || ((c == '+' || c == '-') && doubled)) effect = true;
            }
        }
        bool named_first = !body_.empty() && body_.front().kind == PpToken::name;
        uses_.add_object_macro(macro_, effect, names,
                               named_first ? body_.front().text : std::string_view{});
    }

    MacroUses& uses_;
    std::int32_t line_;
    std::string_view macro_;
    bool function_like_ = false;
    std::vector<std::string_view> parameters_;
    std::vector<PpToken> body_;
    std::vector<PasteChain> chains_;
};

}  // namespace

// Each edge lives in one hash map keyed by node and byte, and terminal_ holds one flag per node by
// its number. A suffix trie stores each piece reversed so that matches can walk a name from its
// end.
void PieceTrie::add(std::string_view piece, bool reversed) {
    std::int32_t node = 0;
    for (std::size_t k = 0; k < piece.size(); ++k) {
        unsigned char byte = static_cast<unsigned char>(reversed ? piece[piece.size() - 1 - k]
                                                                 : piece[k]);
        // The node number sits above the byte's 8 bits, so each (node, byte) pair gets its own
        // key.
        std::uint64_t key = (static_cast<std::uint64_t>(node) << 8) | byte;
        auto found = edges_.find(key);
        if (found == edges_.end()) {
            // A new node takes the next index of terminal_ and is terminal only if a piece ends
            // there.
            auto next = static_cast<std::int32_t>(terminal_.size());
            terminal_.push_back(0);
            found = edges_.emplace(key, next).first;
        }
        node = found->second;
    }
    // An empty piece marks the root itself, and then every name matches.
    terminal_[static_cast<std::size_t>(node)] = 1;
}

bool PieceTrie::matches(std::string_view name, bool reversed) const {
    std::int32_t node = 0;
    for (std::size_t k = 0;; ++k) {
        // The flag is tested before each byte, so a piece that begins the name matches: with piece
        // pre, the name prefix matches at its third byte without reading the rest.
        if (terminal_[static_cast<std::size_t>(node)]) return true;
        if (k == name.size()) return false;
        unsigned char byte =
            static_cast<unsigned char>(reversed ? name[name.size() - 1 - k] : name[k]);
        auto found = edges_.find((static_cast<std::uint64_t>(node) << 8) | byte);
        if (found == edges_.end()) return false;
        node = found->second;
    }
}

// Looks up by string_view through the transparent hash and creates a default entry, with no effect
// and no users, on a first mention.
MacroUses::MacroEntry& MacroUses::entry(std::string_view name) {
    auto found = macros_.find(name);
    if (found != macros_.end()) return found->second;
    return macros_.emplace(std::string(name), MacroEntry{}).first->second;
}

void MacroUses::add_object_macro(std::string_view name, bool effect,
                                 const std::vector<std::string_view>& names,
                                 std::string_view first_word) {
    // An empty first word leaves an earlier definition's first word in place.
    if (!first_word.empty()) entry(name).first_word = std::string(first_word);
    // The body takes an effect from any name it brings along that already has one.
    for (std::size_t i = 0; i < names.size() && !effect; ++i) effect = entry(names[i]).effect;
    if (effect) {
        spread_effect(name);
        return;
    }
    // Otherwise each named name records this macro, so a later effect reaches it through
    // spread_effect: after #define A B and then #define B f(), B's effect marks A.
    for (std::string_view other : names) entry(other).named_by.emplace_back(name);
}

// Marks the macro, and every macro that names it, however indirectly, as having an effect.
void MacroUses::spread_effect(std::string_view name) {
    // A worklist instead of recursion; an entry already marked is skipped, so cycles among macros
    // end and each entry's users are pushed at most once.
    std::vector<std::string> pending{std::string(name)};
    while (!pending.empty()) {
        MacroEntry& macro = entry(pending.back());
        pending.pop_back();
        if (macro.effect) continue;
        macro.effect = true;
        // A marked entry never needs its users again, so they are moved out and the storage
        // released.
        for (std::string& user : macro.named_by) pending.push_back(std::move(user));
        macro.named_by.clear();
        macro.named_by.shrink_to_fit();
    }
}

void MacroUses::add_pieces(const std::vector<std::pair<bool, std::string>>& pieces, bool call,
                           std::vector<std::string>* built) {
    // lead counts the fixed pieces at the start; the text of an unknown piece is never used.
    std::size_t lead = 0;
    while (lead < pieces.size() && pieces[lead].first) ++lead;
    if (lead == pieces.size()) {
        std::string name;
        for (const auto& piece : pieces) name += piece.second;
        // A join that yields no text, or text whose first character is no name start, makes no
        // name.
        if (name.empty() || !is_name_start(name.front())) return;
        if (built != nullptr) {
            built->push_back(std::move(name));
        } else {
            names.push_back({std::move(name), call});
        }
        return;
    }
    std::string fixed;
    // Every name the paste could build begins with the leading fixed text, so that becomes a
    // prefix; fixed pieces after the unknown one go unused.
    if (lead > 0) {
        for (std::size_t k = 0; k < lead; ++k) fixed += pieces[k].second;
        prefixes.add(fixed, false);
        return;
    }
    // With an unknown first piece, trail finds where the fixed pieces at the end begin; unknown at
    // both ends leaves no shared text, so any name could be built.
    std::size_t trail = pieces.size();
    while (trail > 0 && pieces[trail - 1].first) --trail;
    if (trail == pieces.size()) {
        pastes_anything = true;
        return;
    }
    for (std::size_t k = trail; k < pieces.size(); ++k) fixed += pieces[k].second;
    // Stored reversed: for pieces {unknown, _t} the suffix _t matches any name ending in _t, such
    // as size_t.
    suffixes.add(fixed, true);
}

void MacroUses::add_paste_macro(std::string_view name, std::vector<PasteChain> chains) {
    // A redefinition replaces the previous chains.
    paste_macros_[std::string(name)] = std::move(chains);
    pasted_unknown_.erase(std::string(name));
}

// The pasted token joins the last token of the piece before each `##` and the first token
// of the piece after it; an empty argument drops out.
void MacroUses::build_names(const std::vector<PasteChain>& chains,
                            const std::vector<PasteArgument>& arguments,
                            std::vector<std::string>& built) {
    // A parameter beyond the arguments given reads this known, empty argument, which drops out.
    static const PasteArgument none{};
    for (const PasteChain& chain : chains) {
        std::vector<std::pair<bool, std::string>> pieces;
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const PastePiece& piece = chain[k];
            if (!piece.parameter) {
                pieces.emplace_back(true, piece.text);
                continue;
            }
            const PasteArgument& argument =
                piece.index < arguments.size() ? arguments[piece.index] : none;
            if (!argument.known) {
                pieces.emplace_back(false, std::string());
            } else if (argument.count > 0) {
                // The first piece gives the argument's last token and every later piece its first:
                // for chain {x, _t} and the argument a b, that makes b_t.
                bool first = k == 0;
                pieces.emplace_back(true, first ? argument.last : argument.first);
            }
        }
        add_pieces(pieces, false, &built);
    }
}

void MacroUses::paste_unknown(std::string_view name) {
    const std::vector<PasteChain>* chains = paste_macro(name);
    // Each name is handled once until add_paste_macro registers a new definition; a name without
    // chains does nothing.
    if (chains == nullptr || !pasted_unknown_.emplace(name).second) return;
    for (const PasteChain& chain : *chains) {
        std::vector<std::pair<bool, std::string>> pieces;
        // Parameters become unknown pieces, and each chain holds at least one, so it yields a
        // prefix, a suffix or pastes_anything.
        for (const PastePiece& piece : chain) pieces.emplace_back(!piece.parameter, piece.text);
        add_pieces(pieces, false, nullptr);
    }
}

// A later definition appends its names to the first one's body and keeps the first line;
// macro_order_ points at the map's key, which stays put because unordered_map never moves its
// nodes.
void MacroUses::add_body(std::string_view macro, std::size_t from, std::int32_t line) {
    auto found = bodies_.find(macro);
    if (found == bodies_.end()) {
        found = bodies_.emplace(std::string(macro), Body{}).first;
        found->second.line = line;
        macro_order_.push_back(&found->first);
    }
    std::vector<MacroName>& body = found->second.names;
    for (std::size_t i = from; i < names.size(); ++i) body.push_back(names[i]);
}

void MacroUses::read_directive(std::string_view text, std::int32_t line) {
    PpReader reader(text);
    // A fresh DefineReader for each directive, so no parameter or body state carries over from one
    // #define to the next.
    DefineReader(*this, line).read(reader);
}

}  // namespace cullsrc
