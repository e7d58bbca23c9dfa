#pragma once
// Everyday C's declaration recorder: see DeclarationRecorder.

#include <vector>

#include "parser/declaration_recorder.h"
#include "watch/token_watch.h"

namespace cullsrc {

class EverydayRecorder final : public DeclarationRecorder {
public:
    explicit EverydayRecorder(TokenWatch& tokens) : tokens_(tokens) {}

    void open(Scope& scope, Position start) override;
    void close() override;
    void begin_declarator(Scope& scope) override;
    void begin_initializer(Position equals) override;
    std::uint64_t effects() const override;
    void bound_read(std::uint64_t before) override;
    void forget_bounds() override;
    void declared(Scope& scope, Variable& variable, Position own_start,
                  Position next_start) override;
    void attribute_effect() override;
    void declared_prototype() override;
    void macro_type() override;
    void finish(Position end) override;

private:
    struct OpenDeclaration {
        Scope* scope;
        Position start;
        std::int32_t first_variable;
        std::uint64_t braces;  // counts of the token watch where the declaration began
        std::uint64_t volatiles;
        bool declarator_started;
        bool defines_type;
        bool all_effect;       // an attribute before the first declarator runs code
        bool macro_type;       // its type is a macro call
        std::int32_t prototypes;  // function declarators read so far
    };
    OpenDeclaration* innermost() { return open_.empty() ? nullptr : &open_.back(); }

    TokenWatch& tokens_;
    std::vector<OpenDeclaration> open_;
    // Where the names and effects of the declarator being read begin.
    Scope* uses_scope_ = nullptr;
    std::int32_t references_mark_ = 0;
    std::int32_t calls_mark_ = 0;
    bool initializer_open_ = false;
    std::uint64_t effects_mark_ = 0;
    bool bound_effect_ = false;
};

}  // namespace cullsrc
