// Everyday C's #include lines: placed at file scope or inside a declaration, and the files
// included inside one read for their names, which are uses of the scope at the #include.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "parser/parser.h"
#include "sink/report_sink.h"
#include "test_support.h"

namespace cullsrc {
namespace {

// Files by name, as a program would find them.
class FilesInMemory : public IncludedFiles {
public:
    explicit FilesInMemory(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    std::optional<IncludedFile> find(std::string_view name, std::string_view) const override {
        auto found = files_.find(std::string(name));
        if (found == files_.end()) return std::nullopt;
        return IncludedFile{found->first, found->second};
    }

private:
    std::map<std::string, std::string> files_;
};

struct Read {
    std::string places;  // "name:file" or "name:inside", in order
    std::string tree;
    std::string inside;  // the files read as part of a declaration
};

Read read_everyday(std::string_view text, const IncludedFiles* files = nullptr) {
    Source source(text);
    SilentReport nobody;
    Parser parser(source, nobody, {}, Language::everyday, PrimeLater{});
    if (files != nullptr) parser.read_included(*files);
    parser.prime();
    Scope global(nullptr);
    parser.parse_translation_unit(global);
    Read read;
    for (const EverydayWatch::Include& include : parser.includes()) {
        if (!read.places.empty()) read.places += " ";
        read.places += include.name + (include.inside ? ":inside" : ":file");
    }
    read.tree = testing::render(global);
    for (const std::string& path : parser.included_inside()) read.inside += path + " ";
    return read;
}

TEST(Includes, PlacedAtFileScopeOrInsideADeclaration) {
    struct Case {
        const char* text;
        const char* places;
    };
    const Case cases[] = {
        {"#include \"a.h\"\nint x;\n#include \"b.h\"\n", "a.h:file b.h:file"},
        // After a function's body, and inside it.
        {"void f(void) {\n#include \"c.h\"\n}\n#include \"d.h\"\n", "c.h:inside d.h:file"},
        // A struct's members, an enum's constants, an initializer's values.
        {"struct s {\n#include \"e.h\"\n};\n", "e.h:inside"},
        {"enum e {\n#include \"e.h\"\n};\n", "e.h:inside"},
        {"int t[] = {\n#include \"f.h\"\n};\n", "f.h:inside"},
        {"const char *s =\n#include \"g.h\"\n;\n", "g.h:inside"},
        // A linkage block and a namespace hold declarations as the file does.
        {"extern \"C\" {\n#include \"h.h\"\n}\n", "h.h:file"},
        {"#ifdef __cplusplus\nextern \"C\" {\n#endif\n#include \"i.h\"\n#ifdef __cplusplus\n}\n"
         "#endif\n",
         "i.h:file"},
        {"namespace n {\n#include \"j.h\"\n}\n", "j.h:file"},
        {"namespace a::b {\nstruct s {\n#include \"k.h\"\n};\n}\n", "k.h:inside"},
        // Angle brackets name no file of the program.
        {"void f(void) {\n#include <l.h>\n}\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_everyday(c.text).places, c.places) << c.text;
    }
}

TEST(Includes, InsideADeclarationItsNamesAreUsesOfTheScopeThere) {
    FilesInMemory files({
        {"values.inc", "first, second\n"},
        {"list.h", "ENTRY(red)\nENTRY(blue)\n#include \"more.h\"\n"},
        {"more.h", "ENTRY(green)\n"},
        {"locals.h", "static const int table[] = {limit, 2};\n"},
    });
    // An initializer's values at file scope: uses of the file scope.
    EXPECT_EQ(read_everyday("int t[] = {\n#include \"values.inc\"\n};\n", &files).tree,
              "{var t@0:4-2:1 ref first ref second}");
    // An X-macro list, expanded by the macro defined there, nested files included.
    EXPECT_EQ(read_everyday("#define ENTRY(n) paint_##n,\n"
                            "void (*p[])(void) = {\n#include \"list.h\"\n};\n",
                            &files)
                  .tree,
              "{var p@1:5-3:1 ref red ref paint_red ref blue ref green ref paint_green "
              "ref paint_blue call ENTRY}");
    // A function's body: uses of its block.
    EXPECT_EQ(read_everyday("int f(void) {\n#include \"locals.h\"\n  return table[0];\n}\n", &files)
                  .tree,
              "{f[0:0-3:1]{{ref int ref table ref limit ref table}}}");
    EXPECT_EQ(read_everyday("int f(void) {\n#include \"locals.h\"\n}\n", &files).inside,
              "locals.h ");
}

}  // namespace
}  // namespace cullsrc
