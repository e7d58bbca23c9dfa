"""One program of test_built_programs.py."""
import dataclasses

SOURCE_SUFFIXES = (".c",)


@dataclasses.dataclass
class Row:
    name: str
    files: dict            # path -> text (str or bytes), laid out relative to the tree
    report: list           # the tool's warning lines, as printed (paths as the operands give them)
    options: list = dataclasses.field(default_factory=list)  # more options for the tool
    inputs: list = None    # the operands; every .c file by default
    cflags: list = dataclasses.field(default_factory=list)   # more options for the compiler
    compile: list = None   # the files the compiler takes; every .c file by default

    def operands(self):
        return self.inputs if self.inputs is not None else sorted(
            p for p in self.files if p.endswith(SOURCE_SUFFIXES))

    def compiled(self):
        return self.compile if self.compile is not None else sorted(
            p for p in self.files if p.endswith(SOURCE_SUFFIXES))

    def links(self):
        """A program with a main is linked and run; one without is only compiled."""
        return any("main(" in (c if isinstance(c, str) else c.decode(errors="replace"))
                   for p, c in self.files.items() if p in self.compiled())
