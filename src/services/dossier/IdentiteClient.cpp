/*
 * Moves a person between the CLISOC buffer and the identity fields of the current window, and runs
 * the list from which a person of the current category is chosen. Display and read-back share one
 * table of text fields, while numbers, the marriage date and the family situation are handled one
 * by one. The selection list walks the company's CLISOC rows, so it leaves that buffer on another
 * row; its result is passed on through CodePersonneCourante and LigneSalarieChoisie.
 */
#include "services/dossier/IdentiteClient.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"

int32_t LigneSalarieChoisie = 0;

namespace {

// Text fields: window name when shown, when read back, CLISOC field, width.
struct ChampTexte {
    // The two window names differ only for the maiden name, "nomjf" when shown and "NOMJF" when
    // read back.
    const char* affiche;
    const char* lu;
    int champ;
    // Characters kept on read-back; the display sends the whole field.
    int largeur;
};
constexpr ChampTexte kTextes[] = {
    {"Sexe", "Sexe", clisoc::Sexe, 1},
    {"Nom", "Nom", clisoc::NOM, 20},
    {"PreNom", "PreNom", clisoc::PRENOM, 20},
    {"Adr1", "Adr1", clisoc::Adresse1, 30},
    {"Adr2", "Adr2", clisoc::Adresse2, 30},
    {"codptt", "codptt", clisoc::CodePostal, 5},
    {"Ville", "Ville", clisoc::Ville, 30},
    {"Telephone", "Telephone", clisoc::Telephone, 15},
    {"naiss", "naiss", clisoc::DateNaiss, 8},
    {"nomjf", "NOMJF", clisoc::NomJeuneFille, 20},
};

bool marieOuAssimile(const std::string& situation)
{
    return situation == "M" || situation == "P" || situation == "N";
}

std::string lit(const char* nom, int largeur)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return Gauche(valeur, largeur);
}

// The text is cleaned before conversion, and the result is narrowed to the 16 bits handed to the
// buffer.
int16_t litEntier(const char* nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return static_cast<int16_t>(ChaineEnEntier(NettoieChaine(valeur, 3)));
}

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

} // namespace

int LigneSituationFamille(const std::string& situation)
{
    if (situation == "C")
        return 1;
    if (marieOuAssimile(situation))
        return 2;
    if (situation == "D")
        return 3;
    if (situation == "S")
        return 4;
    if (situation == "V")
        return 5;
    if (situation == "U")
        return 6;
    return 0;
}

void AfficheIdentiteClient()
{
    for (const ChampTexte& c : kTextes)
        AfficheChamp(c.affiche, CLISOC.text(c.champ));
    AfficheChamp("nbenf", EntierEnChaineCourte(CLISOC.integer(clisoc::Enfants), 2));
    AfficheChamp("nbec", EntierEnChaineCourte(CLISOC.integer(clisoc::EnfantsACharge), 2));
    AfficheChamp("datemar", CLISOC.text(clisoc::DateMariage));
    AfficheChamp("nbannee", EntierEnChaineCourte(CLISOC.integer(clisoc::AnneesMariage), 2));

    const std::string situation = CLISOC.text(clisoc::SituationFamille);
    // An unknown or empty code gives 0, and the list is then left without a selection command.
    if (const int ligne = LigneSituationFamille(situation))
        ExecuteWinDev("Liste,Select,+,SitFam," + std::to_string(ligne));
    if (marieOuAssimile(situation)) {
        ExecuteWinDev("Ecran,Selection,+,DATEMAR");
        ExecuteWinDev("Ecran,Selection,+,NBANNEE");
    }
    const std::string sexe = CLISOC.text(clisoc::Sexe);
    if (sexe != "1")
        ExecuteWinDev("Ecran,Selection,+,NOMJF");
    // Has to come last: sex code "4" also passes the test for "1" above, and these commands must
    // override the "+" already sent for NOMJF and perhaps for DATEMAR and NBANNEE.
    if (sexe == "4")
        for (const char* champ :
             {"libelle4", "prenom", "naiss", "sitfam", "nbannee", "nomjf", "datemar", "nbenf", "nbec", "libelle8"})
            ExecuteWinDev(std::string("Ecran,Selection,I,") + champ);
}

void RecupereIdentiteClient()
{
    for (const ChampTexte& c : kTextes)
        CLISOC.setText(c.champ, lit(c.lu, c.largeur));
    CLISOC.setInteger(clisoc::Enfants, litEntier("NBENF"));
    CLISOC.setInteger(clisoc::EnfantsACharge, litEntier("NBEC"));
    CLISOC.setText(clisoc::DateMariage, lit("datemar", 8));
    ExecuteWinDev("Liste,Recupere,sitfam");
    ExecuteWinDev("Liste,SELECT,?,sitfam");
    // The code stored is the first character of the text returned for the selected line, so it
    // must be taken before another command can replace TexteRetourWinDev.
    CLISOC.setText(clisoc::SituationFamille, Gauche(TexteRetourWinDev, 1));
    CLISOC.setInteger(clisoc::AnneesMariage, litEntier("NBANNEE"));
}

// Fills LSTSAL with the persons of the category, waits for the user, then reads back the choice.
// The three controls SELECT, BTN_VALIDE2 and POUBELLE start in state "G" and get "+" only when at
// least one person was listed.
void SelectionDirigeants(const std::string&, const std::string& titre, std::string& reponse)
{
    AfficheChamp("TITRE", titre);
    ExecuteWinDev("Table,Modifie,NOM,1=");
    ExecuteWinDev("Liste,Supprime,LSTSAL,*");
    ExecuteWinDev("Ecran,Selection,G,SELECT");
    ExecuteWinDev("Ecran,Selection,G,BTN_VALIDE2");
    ExecuteWinDev("Ecran,Selection,G,POUBELLE");

    if (CategorieCourante == "0")
        ExecuteWinDev("Windows,TCourant,Les dirigeants non salariés");
    else if (CategorieCourante == "1")
        ExecuteWinDev("Windows,TCourant,Les cadres");
    else if (CategorieCourante == "2")
        ExecuteWinDev("Windows,TCourant,Les articles 36");
    else if (CategorieCourante == "3")
        ExecuteWinDev("Windows,TCourant,Les non cadres");

    // Emptied first, so that the answer "NEW" leaves no earlier person as the current one.
    CodePersonneCourante.clear();
    int personnes = 0;
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    // The key covers the company alone: rows of one company follow each other and the walk stops
    // at the first row of another, while the category has to be filtered row by row.
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::CATEGORIE) != CategorieCourante)
            continue;
        ++personnes;
        // The tab starts a new column. The one holding CODCLI is what "Table,Recupere,CODCLI"
        // reads after the choice.
        ExecuteWinDev("Table,Ajoute,LSTSAL=" + sansBlancsFinaux(CLISOC.text(clisoc::NOM)) + " "
                      + sansBlancsFinaux(CLISOC.text(clisoc::PRENOM)) + "\t" + CLISOC.text(clisoc::CODCLI));
    }
    if (personnes > 0) {
        ExecuteWinDev("Ecran,Selection,+,SELECT");
        ExecuteWinDev("Ecran,Selection,+,BTN_VALIDE2");
        ExecuteWinDev("Ecran,Selection,+,POUBELLE");
        ExecuteWinDev("EXECUTE,BOUTONTRI.CLIC");
        // LigneSalarieChoisie is a position, not a person, so it is selected only once the list is
        // filled and the click on BOUTONTRI has run.
        ExecuteWinDev("TABLE,SELECTION,+,LSTSAL," + std::to_string(LigneSalarieChoisie));
    }
    ExecuteWinDev("Ecran,Premier,LSTSAL");
    ExecuteWinDev("Ecran,Saisie");
    reponse = ReponseWinDev;
    if (reponse != "NEW") {
        ExecuteWinDev("Table,Recupere,CODCLI");
        // Nine characters is the length of a client code as CleClientApres builds it: two of the
        // company, six for the number and "1".
        CodePersonneCourante = Gauche(TexteRetourWinDev, 9);
        ExecuteWinDev("TABLE,SELECT,?,LSTSAL");
        LigneSalarieChoisie = ValeurRetourWinDev;
    }
}
