/*
 * Builds the one-line texts for an unused finding and for a warning about an undeclared name.
 */
#include "sink/finding.h"

namespace cullsrc {

std::string describe(const Finding& finding) {
    std::string text = "unused ";
    // A variable named x gives "unused variable 'x'"; a non-empty note follows after "; ".
    text.append(rule_of(finding.kind).word).append(" '").append(finding.name).append("'");
    if (!finding.note.empty()) text.append("; ").append(finding.note);
    return text;
}

std::string unresolved_text(std::string_view kind, std::string_view name) {
    std::string text(kind);
    return text.append(" ").append(name).append(" not declared");
}

}  // namespace cullsrc
