#include "studies/GraphePyramideAges.h"

#include "print/Grapheur.h"
#include "services/ContexteDossier.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"

namespace {

// The five staff groups of the company row (fields 23 to 27: NBDIR, NBCAD,
// NBART36, NBNCAD, NBAUT), with their series title and colour.
struct Serie {
    int champ;
    const char* titre;
    const char* couleur;
};
constexpr Serie kSeries[5] = {
    {societe::NBDIR, "#1 DIRIGEANTS NON SALARIéS", "#1 5874614"},
    {societe::NBCAD, "#2 CADRES", "#2 7641994"},
    {societe::NBART36, "#3 ARTICLES 36", "#3 11705438"},
    {societe::NBNCAD, "#4 NON CADRES", "#4 12023129"},
    {societe::NBAUT, "#5 AUTRES", "#5 11689583"},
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
    envoie("INIT", "!");
    envoie("#PARAMETRES", "IMPRIMESANSVOIR=" + imprimeSansVoir);
    envoie("#PARAMETRES", "NOMGRAPHE=" + RepertoireTravail + "PYRAMIDE");
    envoie("#PARAMETRES", "TYPEGRAPHE=2");
    envoie("#PARAMETRES", "STYLEGRAPHE=" + style);
    for (const char* parametre : {"EXTENSIONGRAPHE=WMF", "COLONNEGRILLE=1", "COLONNEGRADUATIONS=1",
                                  "LIGNEGRADUATIONS=1", "NOMBRECOLONNESGRAPHE=9200", "NOMBRELIGNESGRAPHE=5500", "LEGENDE=0",
                                  "DEGRADE=0", "DIMENSION=4", "DIMENSIONXY=198+110+5"})
        envoie("#PARAMETRES", parametre);
    envoie("#POLICES", "TAILLEXY=13+13");
    envoie("#POLICES", "ANGLEXY=0+0");
    envoie("#LEGENDES", "3");
    // Cells 2 to 7 are the age classes; cell 1, the group's total, is not charted.
    for (int s = 0; s < 5; ++s)
        for (int cellule = 2; cellule <= 7; ++cellule)
            envoie("#VALEURS",
                   "#" + std::to_string(s + 1) + " " + std::to_string(SOCIETE.integer(kSeries[s].champ, cellule)));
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
