#pragma once
// What the extended language reads from preprocessor directives: the names that macro bodies
// use, by macro. A macro's names count as uses where code names the macro (the marking takes
// them there); the locals of code that runs count every one as a use. Token pasting builds
// names that appear nowhere in the
// file: a paste of a macro's parameters builds its names only where the macro is invoked,
// from the arguments there; where they are not known (an invocation inside another macro's
// body that passes that macro's parameters) what every such name shares (a fixed piece at its
// start or at its end) is kept, so that the analysis can take every declaration that the paste
// could build.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "support/name_set.h"

namespace cullsrc {

struct MacroName {
    std::string name;
    bool call;  // followed by '(' in the body
};

// One piece of a paste chain (a ## b ## c) of a function-like macro: fixed text, or a
// parameter by its index.
struct PastePiece {
    bool parameter;
    std::size_t index;
    std::string text;
};
using PasteChain = std::vector<PastePiece>;

// What an invocation gives one parameter: its first and last token and how many it has.
struct PasteArgument {
    std::string first;
    std::string last;
    std::size_t count = 0;
    bool known = true;  // false for a parameter of the macro whose body invokes
};

// A set of fixed pieces matched against the start (or, built from reversed pieces, the end)
// of a name, in time linear in the name's length whatever the number of pieces.
class PieceTrie {
public:
    void add(std::string_view piece, bool reversed);
    // Whether one of the pieces begins the name (or, for a reversed trie, ends it).
    bool matches(std::string_view name, bool reversed) const;
    bool empty() const { return terminal_.size() <= 1 && !terminal_.front(); }

private:
    std::vector<char> terminal_{0};  // node 0 is the root
    std::unordered_map<std::uint64_t, std::int32_t> edges_;
};

class MacroUses {
public:
    // Takes one directive's text (after the '#', continued lines joined, comments blanked) and
    // its first line; only a #define adds anything.
    void read_directive(std::string_view text, std::int32_t line = -1);

    // Whether a name could be built by a paste of some macro body.
    bool pasted(std::string_view name) const {
        return pastes_anything || prefixes.matches(name, false) || suffixes.matches(name, true);
    }
    bool has_pastes() const { return pastes_anything || !prefixes.empty() || !suffixes.empty(); }

    // Whether the expansion of an object-like macro of that name, as defined so far, may have
    // an effect when evaluated: its body (or a macro it names) calls something, assigns,
    // increments or decrements, or reads something volatile. A function-like macro is used
    // with '(' after it, which counts as a call wherever it stands.
    bool may_have_effect(std::string_view name) const {
        if (macros_.empty()) return false;
        auto found = macros_.find(name);
        return found != macros_.end() && found->second.effect;
    }
    // Adds one definition of an object-like macro: whether its body has an effect of its own,
    // and the other names it brings along.
    void add_object_macro(std::string_view name, bool effect,
                          const std::vector<std::string_view>& names, std::string_view first_word);
    // The first word of the body of the object-like macro of that name, if it has one (a
    // macro that stands for a type begins with one).
    std::string_view first_body_word(std::string_view name) const {
        auto found = macros_.find(name);
        return found == macros_.end() ? std::string_view{} : found->second.first_word;
    }

    // The paste chains of a function-like macro of that name that paste a parameter, or null.
    const std::vector<PasteChain>* paste_macro(std::string_view name) const {
        if (paste_macros_.empty()) return nullptr;
        auto found = paste_macros_.find(name);
        return found == paste_macros_.end() ? nullptr : &found->second;
    }
    // The names that one invocation of such a macro builds, pasted as the preprocessor would,
    // each added to `built`; a piece whose argument is unknown makes the chain a prefix, a
    // suffix or anything.
    void build_names(const std::vector<PasteChain>& chains,
                     const std::vector<PasteArgument>& arguments, std::vector<std::string>& built);
    // The macro is expanded where its arguments cannot be known (its name passed along
    // without a parenthesis): every name it could build is a use.
    void paste_unknown(std::string_view name);
    // Pieces that are all known make one name; with unknown ones, see build_names.
    void add_pieces(const std::vector<std::pair<bool, std::string>>& pieces, bool call,
                    std::vector<std::string>* built);
    void add_paste_macro(std::string_view name, std::vector<PasteChain> chains);
    bool has_paste_macros() const { return !paste_macros_.empty(); }
    // Whether the file defines a macro of that name: a use of it is no undeclared name.
    bool defined(std::string_view name) const { return defined_.contains(name); }
    bool has_macros() const { return !defined_.empty(); }
    // The names of the macros the file defines.
    const NameSet& macro_names() const { return defined_; }
    void add_defined(std::string_view name) { defined_.insert(name); }
    // The names that the bodies of the macros of that name use (every definition's, and those
    // that their token pastes build), or null when the file defines no such macro.
    const std::vector<MacroName>* body(std::string_view name) const {
        if (bodies_.empty()) return nullptr;
        auto found = bodies_.find(name);
        return found == bodies_.end() ? nullptr : &found->second.names;
    }
    // Every macro the file defines, in the order of its first definition: visit(name, body).
    template <class Visit>
    void for_each_macro(Visit visit) const {
        for (const std::string* name : macro_order_) visit(*name, bodies_.find(*name)->second.names);
    }
    // The line (0-based) of the first definition of the macro of that name, or -1.
    std::int32_t defined_at(std::string_view name) const {
        auto found = bodies_.find(name);
        return found == bodies_.end() ? -1 : found->second.line;
    }
    // One definition's name and the names its body used, names[from, end): the macro's body.
    void add_body(std::string_view macro, std::size_t from, std::int32_t line);
    bool named_in_bodies(std::string_view name) const { return named_in_bodies_.count(name) != 0; }
    void note_body_name(std::string_view name) {
        if (named_in_bodies_.find(name) == named_in_bodies_.end()) named_in_bodies_.emplace(name);
    }

    std::vector<MacroName> names;  // in source order, repeats included
    PieceTrie prefixes;            // a paste of a fixed piece and a parameter begins with one
    PieceTrie suffixes;            // a paste of a parameter and a fixed piece ends with one
    bool pastes_anything = false;  // parameters on both sides of a paste: any name at all

private:
    // Per name: whether a macro of that name may have an effect, and the macros whose bodies
    // name it, which have one as soon as it has. An answer only ever turns from no to yes, so
    // each definition and each name of a body is handled a bounded number of times.
    struct MacroEntry {
        bool effect = false;
        std::vector<std::string> named_by;
        std::string first_word;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    MacroEntry& entry(std::string_view name);
    void spread_effect(std::string_view name);

    struct Body {
        std::vector<MacroName> names;
        std::int32_t line = -1;
    };
    std::unordered_map<std::string, MacroEntry, NameHash, std::equal_to<>> macros_;
    std::unordered_map<std::string, Body, NameHash, std::equal_to<>> bodies_;
    std::vector<const std::string*> macro_order_;  // keys of bodies_, which never move
    std::unordered_map<std::string, std::vector<PasteChain>, NameHash, std::equal_to<>>
        paste_macros_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> named_in_bodies_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> pasted_unknown_;
    NameSet defined_;
};

}  // namespace cullsrc
