#include "analysis/call_record.h"

#include <cstddef>

namespace cullsrc {

void CallRecord::settle(Scope& global) {
    // Which function each scope belongs to, by one walk down the tree.
    std::vector<std::pair<Scope*, Scope*>> pending;
    global.children.for_each([&](Scope* function) {
        if (main_ == nullptr && function->name.view() == "main") main_ = function;
        pending.push_back({function, function});
    });
    while (!pending.empty()) {
        auto [scope, owner] = pending.back();
        pending.pop_back();
        owner_[scope] = owner;
        scope->children.for_each([&, owner = owner](Scope* child) {
            pending.push_back({child, owner});
        });
    }

    // The calls grouped by calling function, each group in the order the marking met them,
    // so the walk below prefers, among chains of one length, the callee met first.
    std::unordered_map<const Scope*, std::vector<Scope*>> out;
    for (const Call& call : calls_) {
        if (Scope* from = function_of(call.from)) out[from].push_back(call.function);
    }
    if (main_ == nullptr) return;
    std::vector<Scope*> queue{main_};
    nodes_[main_].depth = 0;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        Scope* function = queue[next];
        auto found = out.find(function);
        if (found == out.end()) continue;
        std::int32_t depth = nodes_[function].depth + 1;
        for (Scope* callee : found->second) {
            Node& reached = nodes_[callee];
            if (reached.depth >= 0) continue;
            reached.depth = depth;
            reached.caller = function;
            nodes_[function].callees.push_back(callee);
            queue.push_back(callee);
        }
    }
}

Scope* CallRecord::function_of(Scope* scope) const {
    auto found = owner_.find(scope);
    return found != owner_.end() ? found->second : nullptr;
}

const CallRecord::Node* CallRecord::node(const Scope& function) const {
    auto found = nodes_.find(&function);
    return found != nodes_.end() && found->second.depth >= 0 ? &found->second : nullptr;
}

Scope* CallRecord::caller(const Scope& function) const {
    const Node* reached = node(function);
    return reached != nullptr ? reached->caller : nullptr;
}

const std::vector<Scope*>& CallRecord::callees(const Scope& function) const {
    static const std::vector<Scope*> none;
    const Node* reached = node(function);
    return reached != nullptr ? reached->callees : none;
}

Scope* CallRecord::nearest_user(const Variable& variable) const {
    Scope* best = nullptr;
    std::int32_t best_depth = -1;
    for (const Name& name : names_) {
        if (name.variable != &variable) continue;
        Scope* function = function_of(name.from);
        const Node* reached = function != nullptr ? node(*function) : nullptr;
        if (reached != nullptr && (best == nullptr || reached->depth < best_depth)) {
            best = function;
            best_depth = reached->depth;
        }
    }
    return best;
}

}  // namespace cullsrc
