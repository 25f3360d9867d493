/*
 * Builds the keywords of the print options and reads their selection flags in OPTIMP.
 * OptionsEtude.def is included several times with OPTION and FAMILLE defined differently, giving
 * the enums of the header and the tables here. A MotClefOption carries the keyword text,
 * DrapeauOptionEtude looks it up, and OptionEtudeCochee tests the flag.
 */
#include "studies/OptionsEtude.h"

#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

namespace {

// Same list and order as the enum OptionEtude, so the enum value is the index; kFamilles follows
// FamilleOptions likewise.
constexpr const char* kOptions[] = {
#define OPTION(motClef) #motClef,
#define FAMILLE(racine, categories, lettres)
#include "studies/OptionsEtude.def"
#undef OPTION
#undef FAMILLE
};

// Each character of `categories` and of `lettres` is one allowed completion.
struct Famille {
    const char* racine;
    std::string_view categories;
    std::string_view lettres;
};

constexpr Famille kFamilles[] = {
#define OPTION(motClef)
#define FAMILLE(racine, categories, lettres) {#racine, categories, lettres},
#include "studies/OptionsEtude.def"
#undef OPTION
#undef FAMILLE
};

} // namespace

MotClefOption::MotClefOption(OptionEtude option)
    : texte_(kOptions[static_cast<size_t>(option)])
{
}

MotClefOption::MotClefOption(FamilleOptions famille, std::string_view suite)
{
    const Famille& f = kFamilles[static_cast<size_t>(famille)];
    const bool categorie = !suite.empty() && f.categories.find(suite[0]) != std::string_view::npos;
    // With categories "12" and letters "AB", "2" and "2B" pass, while "", "3", "2C" and "2AB"
    // leave the text empty.
    const bool lettre = suite.size() == 1 || (suite.size() == 2 && f.lettres.find(suite[1]) != std::string_view::npos);
    if (categorie && lettre)
        texte_ = std::string(f.racine) + std::string(suite);
}

std::string DrapeauOptionEtude(const MotClefOption& motClef)
{
    if (motClef.texte().empty()) {
        OPTIMP.clear();
        return {};
    }
    const std::string& cherche = motClef.texte();
    HLitRecherche("OPTIMP", "MOTCLEF", cherche);
    // The stored keyword is put in capitals but the one sought is not, so the names in the .def
    // must be in capitals to match.
    if (HEnDehors() || Majuscule(NettoieChaine(OPTIMP.text(optimp::MOTCLEF), 2)) != cherche) {
        OPTIMP.clear();
        return {};
    }
    return OPTIMP.text(optimp::SELECTION);
}

bool OptionEtudeCochee(const MotClefOption& motClef)
{
    return DrapeauOptionEtude(motClef) == "O";
}

std::vector<std::string> OptionsEtudeLues()
{
    std::vector<std::string> v(std::begin(kOptions), std::end(kOptions));
    // The category alone comes before its letters: two categories and three letters give 2 x (1 +
    // 3) = 8 keywords.
    for (const Famille& f : kFamilles)
        for (const char c : f.categories) {
            const std::string categorie = std::string(f.racine) + c;
            v.push_back(categorie);
            for (const char l : f.lettres)
                v.push_back(categorie + l);
        }
    return v;
}
