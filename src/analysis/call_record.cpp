/*
 * Turns the marking's record into shortest call chains from main. settle first maps every scope
 * below a file-scope function to that function, then groups the recorded calls and macro
 * invocations by what makes them, and then walks breadth-first from main, giving each reached
 * function or expansion a depth, a caller and, for functions, a callee list. The queries read only
 * reached nodes and climb past expansions to the nearest function. settle must run after the
 * marking has told everything and before any query.
 */
#include "analysis/call_record.h"

#include <cstddef>

namespace cullsrc {

void CallRecord::settle(Scope& global) {
    // Which function each scope belongs to, by one walk down the tree.
    std::vector<std::pair<Scope*, Scope*>> pending;
    global.children.for_each([&](Scope* function) {
        // Only the first child named main is kept; a later one never replaces it.
        if (main_ == nullptr && function->name.view() == "main") main_ = function;
        pending.push_back({function, function});
    });
    while (!pending.empty()) {
        auto [scope, owner] = pending.back();
        pending.pop_back();
        owner_[scope] = owner;
        // Every scope below a function inherits that top-level function as its owner, however deep
        // the nesting.
        scope->children.for_each([&, owner = owner](Scope* child) {
            pending.push_back({child, owner});
        });
    }

    // The calls and invocations grouped by what makes them, each group in the order the
    // marking met them, so the walk below prefers, among chains of one length, the callee met
    // first.
    std::unordered_map<const void*, std::vector<std::pair<const void*, Scope*>>> out;
    for (const Call& call : calls_) {
        // A call with no source, such as one from the global scope outside any expansion, is
        // dropped from the walk.
        if (const void* from = source(call.from, call.origin)) {
            out[from].emplace_back(call.function, call.function);
        }
    }
    for (const Invocation& invocation : invocations_) {
        if (const void* from = source(invocation.from, invocation.origin)) {
            // A null function marks the target node as an expansion rather than a function.
            out[from].emplace_back(invocation.key, nullptr);
        }
    }
    // Without main no node gets a depth, so every later query answers null or none.
    if (main_ == nullptr) return;
    std::vector<const void*> queue{main_};
    Node& start = nodes_[main_];
    start.depth = 0;
    start.function = main_;
    // Indexing rather than iterators keeps the loop valid while push_back grows the queue; each
    // key is queued at most once.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const void* at = queue[next];
        auto found = out.find(at);
        if (found == out.end()) continue;
        std::int32_t depth = nodes_[at].depth + 1;
        for (auto [key, function] : found->second) {
            Node& reached = nodes_[key];
            // The first reach wins, which in breadth-first order is the shortest: if main calls a
            // and b and a calls b, b gets depth 1 from main.
            if (reached.depth >= 0) continue;
            reached.depth = depth;
            reached.caller = at;
            reached.function = function;
            if (function != nullptr) {
                // The caller may be an expansion; function_at climbs to the nearest function, so
                // for main → expansion → f, f joins main's callees.
                if (Scope* caller = function_at(at)) nodes_[caller].callees.push_back(function);
            }
            queue.push_back(key);
        }
    }
}

const void* CallRecord::source(Scope* from, const void* origin) const {
    // An origin counts only when it was recorded as an expansion; any other origin falls back to
    // the function owning from.
    if (origin != nullptr && expansions_.count(origin) != 0) return origin;
    return function_of(from);
}

Scope* CallRecord::function_at(const void* key) const {
    for (const Node* at = node(key); at != nullptr; at = node(at->caller)) {
        if (at->function != nullptr) return at->function;
    }
    return nullptr;
}

Scope* CallRecord::function_of(Scope* scope) const {
    auto found = owner_.find(scope);
    return found != owner_.end() ? found->second : nullptr;
}

const CallRecord::Node* CallRecord::node(const void* key) const {
    if (key == nullptr) return nullptr;
    auto found = nodes_.find(key);
    // Entries that operator[] created but the walk never reached (depth -1) are treated as absent.
    return found != nodes_.end() && found->second.depth >= 0 ? &found->second : nullptr;
}

Scope* CallRecord::caller(const Scope& function) const {
    const Node* reached = node(&function);
    return reached != nullptr ? function_at(reached->caller) : nullptr;
}

const std::vector<Scope*>& CallRecord::callees(const Scope& function) const {
    // A static empty vector lets an unreached function still get a valid reference.
    static const std::vector<Scope*> none;
    const Node* reached = node(&function);
    return reached != nullptr ? reached->callees : none;
}

Scope* CallRecord::nearest_user(const Variable& variable) const {
    Scope* best = nullptr;
    std::int32_t best_depth = -1;
    for (const Name& name : names_) {
        if (name.variable != &variable) continue;
        const Node* reached = node(source(name.from, name.origin));
        // Only a strictly smaller depth replaces the best, so ties keep the name recorded first.
        if (reached != nullptr && (best == nullptr || reached->depth < best_depth)) {
            best = function_at(source(name.from, name.origin));
            best_depth = reached->depth;
        }
    }
    return best;
}

}  // namespace cullsrc
