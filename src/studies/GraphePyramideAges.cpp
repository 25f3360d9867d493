#include "studies/GraphePyramideAges.h"

#include "print/Grapheur.h"
#include "services/ContexteDossier.h"
#include "services/Dates.h"
#include "services/dossier/PyramideAges.h"

namespace {

// The five staff groups of the company row (fields 23 to 27: NBDIR, NBCAD,
// NBART36, NBNCAD, NBAUT, the first rows of TableauEffectifs), with their
// series title and colour.
struct Serie {
    const char* titre;
    const char* couleur;
};
constexpr Serie kSeries[5] = {
    {"#1 DIRIGEANTS NON SALARIÉS", "#1 5874614"},
    {"#2 CADRES", "#2 7641994"},
    {"#3 ARTICLES 36", "#3 11705438"},
    {"#4 NON CADRES", "#4 12023129"},
    {"#5 AUTRES", "#5 11689583"},
};

// The age classes as the pyramid window's table names them: a person counts
// in the class of his age's tens (60 and over in the last).
constexpr const char* kEtiquettes[6] = {"< 20 ans", "20-29 ans", "30-39 ans", "40-49 ans", "50-59 ans", "60 ans et +"};

void envoie(const std::string& commande, const std::string& contenu)
{
    Grapheur(commande, contenu, false, 90, 120);
}

} // namespace

bool GraphePyramideAges(const std::string& imprimeSansVoir, const std::string& style)
{
    return GraphePyramideAges(imprimeSansVoir, style, PersonnelALaDate(DateDuJour(0)));
}

bool GraphePyramideAges(const std::string& imprimeSansVoir, const std::string& style, const PersonnelALaDate& personnel)
{
    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + imprimeSansVoir);
    envoie("#PARAMETRES", "NOMGRAPHE=" + RepertoireTravail + "PYRAMIDE");
    envoie("#PARAMETRES", "TYPEGRAPHE=2");
    envoie("#PARAMETRES", "STYLEGRAPHE=" + style);
    // Shown alone in its window, the chart carries the key to its five
    // colours, under the bars.
    const bool legende = imprimeSansVoir == "0";
    for (const char* parametre : {"EXTENSIONGRAPHE=WMF", "COLONNEGRILLE=1", "COLONNEGRADUATIONS=1", "LIGNEGRADUATIONS=1",
                                  "NOMBRECOLONNESGRAPHE=9200", "NOMBRELIGNESGRAPHE=5500", legende ? "LEGENDE=1" : "LEGENDE=0",
                                  "DEGRADE=0", "DIMENSION=4", "DIMENSIONXY=198+110+5"})
        envoie("#PARAMETRES", parametre);
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#LEGENDES", "3");
    // Cells 2 to 7 are the age classes; cell 1, the group's total, is not
    // charted. The headcounts of the working date, as the study prints them.
    const TableauEffectifs& effectifs = personnel.effectifs();
    for (size_t s = 0; s < std::size(kSeries); ++s)
        for (size_t cellule = 2; cellule <= 7; ++cellule)
            envoie("#VALEURS", "#" + std::to_string(s + 1) + " " + std::to_string(effectifs[s][cellule - 1]));
    for (const char* etiquette : kEtiquettes)
        envoie("#ETIQUETTES", etiquette);
    for (const Serie& serie : kSeries)
        envoie("#COULEURS", serie.couleur);
    if (imprimeSansVoir == "0") {
        envoie("#PARAMETRES", "TITREFENETRE=Pyramide des âges");
        envoie("#PARAMETRES", "CREATIONFICHIER=0");
        for (const Serie& serie : kSeries)
            envoie("#SERIES", serie.titre);
    }
    envoie("FIN", "!");
    return true;
}
