#include "ifc/EcransMedailles.h"

#include "ifc/ApercuIFC.h"
#include "ifc/DonneesMedailles.h"
#include "ifc/FacteursIFC.h"
#include "ifc/ImpMedailles.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationMedailles.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Field-name suffixes of medals 1 to 4.
constexpr std::array<const char*, kMedailles + 1> kSuffixes = {"", "ARGENT", "VERMEIL", "OR", "GRANDOR"};
constexpr std::array<uint8_t, kMedailles + 1> kAnneesParDefaut = {0, 20, 30, 35, 40};

std::string champ(const char* nom, int medaille)
{
    return std::string(nom) + kSuffixes[static_cast<size_t>(medaille)];
}

std::string lu(const std::string& nom)
{
    std::string texte;
    RecupereChamp(nom, 0, texte);
    return texte;
}

// A switch read back as "O" or "N", whichever form the window gives.
std::string coche(const std::string& nom)
{
    const std::string texte = lu(nom);
    return texte == "O" || texte == "1" ? "O" : "N";
}

void afficheParametres()
{
    for (int m = 1; m <= kMedailles; ++m) {
        const ParametreMedaille& p = TableMedailles[static_cast<size_t>(m)];
        AfficheChamp(champ("ANNEE", m), std::to_string(p.Annees));
        AfficheChamp(champ("MOIS", m), ReelEnChaine(0, 3, p.Mois));
        AfficheChamp(champ("MONTANT", m), ReelEnChaine(0, 2, p.Montant));
    }
    AfficheChamp("EXOCHARGESOC", TableMedailles[kMedailles].ExoCharges);
    AfficheChamp("MEDANCENTREPRISE", TableMedailles[kMedailles].AncienneteEntreprise);
}

// Reads the fields back into TableMedailles; false, after telling the user,
// when a year does not fit the parameter (0 to 255).
bool litParametres()
{
    std::array<int32_t, kMedailles + 1> annees{};
    for (int m = 1; m <= kMedailles; ++m) {
        annees[static_cast<size_t>(m)] = ChaineEnEntier(NettoieChaine(lu(champ("ANNEE", m)), 3));
        if (annees[static_cast<size_t>(m)] < 0 || annees[static_cast<size_t>(m)] > 255) {
            ExecuteWinDev("ERREUR,Le nombre d'années de service de la médaille " + std::string(NomMedaille(m))
                          + " doit être compris entre 0 et 255.");
            return false;
        }
    }
    const std::string exo = coche("EXOCHARGESOC");
    const std::string entreprise = coche("MEDANCENTREPRISE");
    for (int m = 1; m <= kMedailles; ++m) {
        ParametreMedaille& p = TableMedailles[static_cast<size_t>(m)];
        p.Annees = static_cast<uint8_t>(annees[static_cast<size_t>(m)]);
        p.Mois = static_cast<float>(ChaineEnReel(lu(champ("MOIS", m))));
        p.Montant = static_cast<float>(ChaineEnReel(lu(champ("MONTANT", m))));
        p.ExoCharges = exo;
        p.AncienneteEntreprise = entreprise;
    }
    return true;
}

// The texts of the parameter fields as the window holds them.
std::vector<std::string> textesParametres()
{
    std::vector<std::string> textes;
    for (int m = 1; m <= kMedailles; ++m)
        for (const char* nom : {"ANNEE", "MOIS", "MONTANT"})
            textes.push_back(NettoieChaine(lu(champ(nom, m)), 3));
    textes.push_back(coche("EXOCHARGESOC"));
    textes.push_back(coche("MEDANCENTREPRISE"));
    return textes;
}

// A read-only company keeps its parameters: the print shows the values of
// the window as the same company writable would print them once saved,
// written into a private copy of the company's row that goes with the print
// (a copy that could not take them has said why, and nothing is printed).
void imprimeSansEnregistrer()
{
    {
        const CopiesPriveesHF copie({"SOCIETE"});
        if (EnregistreFiche(EnregistreParametresMedailles) == IssueEnregistrement::Ecrit)
            VisualiserRelance(ImpMedailles, CleSimulation() + ",SEUL");
    }
    // The buffer holds the stored row again, not the values printed.
    ParametresMedaillesSociete();
}

// Whole amount of a window cell: blanks for an exact 0.
std::string montant(double valeur)
{
    return ReelEnChaine(-9, 0, valeur);
}

} // namespace

void ParametresMedailles(std::string& reponse)
{
    CopieParametresMedailles();
    ExecuteWinDev(CodeLogiciel == "IFC" ? "OUVRE,PARAMMEDAILLE_IFC.WDW" : "Ouvre,PARAMMEDAILLE.WDW");
    AfficheImageEditeur();
    for (int m = 1; m <= kMedailles; ++m) {
        ParametreMedaille& p = TableMedailles[static_cast<size_t>(m)];
        if (p.Annees == 0)
            p.Annees = kAnneesParDefaut[static_cast<size_t>(m)];
    }
    afficheParametres();
    const auto affiches = TableMedailles;
    const std::vector<std::string> textesAffiches = textesParametres();
    for (;;) {
        ExecuteWinDev("ECRAN,SAISIE");
        reponse = Gauche(ReponseWinDev, 3);
        if (reponse == "ESC") {
            TableMedailles = affiches; // what a failed save read back was not kept
            break;
        }
        if (reponse != "TF0" && reponse != "IMP")
            continue;
        if (!litParametres())
            continue;
        // Printed on a read-only company, the values stay in the window, as
        // the writable company's window shows them again once saved.
        if (LectureSeule && reponse == "IMP") {
            imprimeSansEnregistrer();
            continue;
        }
        // Nothing typed on a read-only company: nothing to store, nothing to say.
        if (LectureSeule && textesParametres() == textesAffiches) {
            TableMedailles = affiches;
            break;
        }
        // A save that failed is said: the window keeps what was typed.
        const IssueEnregistrement issue = EnregistreFiche(EnregistreParametresMedailles);
        if (issue == IssueEnregistrement::Echec)
            continue;
        if (issue == IssueEnregistrement::Ecrit && reponse == "IMP")
            VisualiserRelance(ImpMedailles, CleSimulation() + ",SEUL");
        break;
    }
    ExecuteWinDev("FERME");
}

void AfficheResultatsMedailles(std::string& reponse)
{
    const std::vector<uint8_t> personne = CLISOC.save();
    for (int c = 1; c <= 3; ++c)
        AfficheChamp("QUALITE," + std::to_string(c), QualitesRetenues[static_cast<size_t>(c)]);
    AfficheChamp("DATESIMULE", DateDuJour(0));
    // Each amount rounded once, as its cell shows it.
    int64_t totaux[3] = {0, 0, 0};
    ExecuteWinDev("Table,Supprime,TABLE1,*");

    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (int32_t i = 1; i <= NbSalariesMedailles; ++i) {
        const R_SALMed& r = MedaillesSalaries[i];
        if (r.Categorie != "1" && r.Categorie != "2" && r.Categorie != "3")
            continue;
        if (QualitesRetenues[static_cast<size_t>(r.Categorie[0] - '0')] != "O")
            continue;
        for (int m = r.PremiereMedaille; m >= 1 && m <= r.DerniereMedaille; ++m) {
            const size_t k = static_cast<size_t>(m);
            std::array<std::string, 4> facteurs;
            TexteProrataMedaille(facteursSociete, r, m, facteurs[0]);
            TexteSurvieMedaille(facteursSociete, r, m, facteurs[1]);
            TexteTurnoverMedaille(facteursSociete, r, m, facteurs[2]);
            TexteActualisationMedaille(facteursSociete, r, m, facteurs[3]);
            const MontantsMedaille arrondis = MontantsArrondisMedaille(r, m);
            const std::array<std::string, 14> cellules = {
                m == r.PremiereMedaille ? r.Nom : std::string(" "),
                NomMedaille(m),
                r.AnneeMedaille[k] + " - " + EntierEnChaine(r.AgeMedaille[k], 2),
                ReelEnChaine(0, 3, r.MoisMedaille[k]),
                montant(r.SalaireMedaille[k]),
                montant(static_cast<double>(arrondis.montant)),
                montant(static_cast<double>(arrondis.charges)),
                facteurs[0],
                facteurs[1],
                facteurs[2],
                facteurs[3],
                montant(static_cast<double>(arrondis.passif)),
                std::to_string(r.AgeDepart),
                r.Code,
            };
            std::string ligne = "TABLE,AJOUTE,TABLE1=";
            for (size_t c = 0; c < cellules.size(); ++c)
                ligne += (c ? "\t" : "") + cellules[c];
            AjouteLigneTableWinDev(ligne);
            totaux[0] += arrondis.montant;
            totaux[1] += arrondis.charges;
            totaux[2] += arrondis.passif;
        }
    }
    for (int t = 0; t < 3; ++t)
        AfficheChamp("TOTAL," + std::to_string(t + 1), montant(static_cast<double>(totaux[t])));

    ExecuteWinDev("Ecran,Saisie,/CR");
    reponse = Gauche(ReponseWinDev, 3);
    if (reponse == "SEL") {
        ExecuteWinDev("Table,Recupere,CODCLI");
        CodePersonneCourante = Gauche(TexteRetourWinDev, 9);
    } else if (reponse == "IMP" && ValorisationImprimable(MedaillesSalaries.echec(), MedaillesSalaries.erreurMontant())) {
        VisualiserRelance([](const std::string& t) { ImpRecapMedailles(t); }, CleSimulation() + "," + coche("QUALITE,1") + "," + coche("QUALITE,2") + "," + coche("QUALITE,3") + ",SEUL");
    }
    CLISOC.restore(personne);
}
