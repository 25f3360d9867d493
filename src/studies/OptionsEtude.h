#pragma once

#include <string>
#include <string_view>
#include <vector>

// The print options of the full study: the OPTIMP rows its code reads by
// keyword. The keywords are the names of OptionsEtude.def, and the readers
// take nothing else, so that the list of what the study reads is the code's
// own (OptionsEtudeLues) and holds every keyword, those of tables and those
// the code completes included.

// A keyword read whole.
enum class OptionEtude {
#define OPTION(motClef) motClef,
#define FAMILLE(racine, categories, lettres)
#include "studies/OptionsEtude.def"
#undef OPTION
#undef FAMILLE
};

// A stem the code completes with a category, or a category and a letter.
enum class FamilleOptions {
#define OPTION(motClef)
#define FAMILLE(racine, categories, lettres) racine,
#include "studies/OptionsEtude.def"
#undef OPTION
#undef FAMILLE
};

// One keyword to read: a named option, or the completion of a family.
class MotClefOption {
public:
    // Implicit, so that a read names its option: OptionEtudeCochee(OptionEtude::ECCA).
    MotClefOption(OptionEtude option);
    // The stem followed by `suite`: one of the family's categories, then, for
    // a family with letters, one of its letters or nothing. A suite outside
    // the family (a category it does not know, an unknown letter) makes no
    // keyword: it reads as a row that does not exist.
    MotClefOption(FamilleOptions famille, std::string_view suite);

    // The keyword; empty when the completion made none.
    const std::string& texte() const { return texte_; }

private:
    std::string texte_;
};

// The selection flag of the OPTIMP row of the keyword; empty when there is
// no such row (its buffer is cleared), or no keyword.
std::string DrapeauOptionEtude(const MotClefOption& motClef);

// True when the OPTIMP row of the keyword carries the selection flag "O"; a
// keyword without row reads as not ticked.
bool OptionEtudeCochee(const MotClefOption& motClef);

// Every keyword the study can read, each once: the options, then the
// completions of each family, in the order of OptionsEtude.def.
std::vector<std::string> OptionsEtudeLues();
