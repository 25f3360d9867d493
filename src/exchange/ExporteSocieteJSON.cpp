/*
 * Exports the open company and its people as JSON text to a ".IFC" file named in a window.
 * ExporteSocieteJSON gets the file name, construit fills a Lignes object with the company, its
 * settings and its people, and the result replaces the target in one step. The whole text is built
 * in memory first, so a company that cannot be read leaves an earlier file untouched. Each line
 * carries its own comma or brace: the order of the calls is what makes the JSON valid.
 */
#include "exchange/EchangeDossier.h"

#include "exchange/ArchiveDossier.h"
#include "platform/process/FichierRemplace.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Removes only plain blanks at the end; leading blanks and other white space stay.
std::string sansBlancsFinaux(std::string texte)
{
    while (!texte.empty() && texte.back() == ' ')
        texte.pop_back();
    return texte;
}

// A JSON string body: the double quote, the backslash and the control
// characters escaped, the rest as it is.
std::string echappe(const std::string& texte)
{
    std::string sortie;
    for (const char c : texte) {
        // Without the cast, an accented byte would be negative where char is signed and would be
        // escaped as a control character.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            sortie += '\\';
            sortie += c;
        } else if (u < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", u);
            sortie += code;
        } else {
            sortie += c;
        }
    }
    return sortie;
}

// Collects the text line by line. The end text of a line holds its comma, so the last member of an
// object must be given one without a comma.
class Lignes {
public:
    void brute(const std::string& ligne) { lignes_.push_back(ligne); }
    void texte(const char* cle, const std::string& valeur, const char* fin = ",", const char* sep = " : ")
    {
        lignes_.push_back(std::string("\"") + cle + "\"" + sep + "\"" + echappe(valeur) + "\"" + fin);
    }
    // The value goes in as it is, without quotes or escapes. It also opens objects and arrays: key
    // "Societe" with value "{" and an empty end gives "Societe" : {.
    void nombre(const char* cle, const std::string& valeur, const char* fin = ",", const char* sep = " : ")
    {
        lignes_.push_back(std::string("\"") + cle + "\"" + sep + valeur + fin);
    }
    // The lines in Windows-1252, each ended by CR LF.
    std::string octets() const
    {
        std::string tout;
        for (const std::string& l : lignes_)
            tout += Utf8VersCp1252(l) + "\r\n";
        return tout;
    }

private:
    std::vector<std::string> lignes_;
};

struct Categorie {
    const char* libelle;
    const char* numero;
};

// The label pair of a person by its category, agreement category and
// director flag. Directors, non-salaried (category "0") or salaried
// (DirigeantSalarie), are reported as managing executives and article-36
// staff as executives, the status they are assimilated to.
Categorie categorie(const std::string& cat, const std::string& qualification, const std::string& dirigeant)
{
    // Tested first, so a salaried director is reported as such whatever the agreement category.
    if (DirigeantSalarie(cat, dirigeant))
        return {"Cadre Dirigeant", "3"};
    // Here the agreement category decides: "4" gives Employe, "3" AM, "5" Ouvrier, and anything
    // else, blank included, Non Cadre.
    if (cat == "3") {
        if (qualification == "4")
            return {"Employe", "6"};
        if (qualification == "3")
            return {"AM", "5"};
        if (qualification == "5")
            return {"Ouvrier", "7"};
        return {"Non Cadre", "1"};
    }
    if (cat == "1")
        return qualification == "1" ? Categorie{"Cadre Dirigeant", "3"} : Categorie{"Cadre", "4"};
    if (cat == "0")
        return {"Cadre Dirigeant", "3"};
    return {"Cadre", "4"}; // "2"
}

// Rounds to the nearest whole number, halves away from zero: 1234.5 gives "1235".
std::string entier(double valeur)
{
    return std::to_string(static_cast<long long>(std::llround(valeur)));
}

// Reads the service address from the parameter file. An empty result makes the final message leave
// out its second sentence.
std::string adresseService()
{
    TTableParam table;
    VideTableParam(table);
    LitListeIni(CheminParamDTA.empty() ? std::string("..\\FIC01\\PARAM.DTA") : CheminParamDTA, "ADRESSEIFCENLIGNE",
                table, "COMPOSANTS");
    return NettoieChaine(table[1], 3);
}

// Writes the person in the CLISOC buffer. The object is opened here but closed by construit, which
// alone knows whether another person follows; that is why the last member, SitFam, has no comma.
void personne(Lignes& l)
{
    using namespace clisoc;
    const Categorie c = categorie(CLISOC.text(CATEGORIE), CLISOC.text(Qualification), CLISOC.text(Dirigeant));
    // The same date is given for DateDebutCarriere and DateEntreprise.
    const std::string entree = CLISOC.text(DateEntreprise);
    l.brute("{");
    l.texte("Civilite", CLISOC.text(Sexe));
    l.texte("Nom", sansBlancsFinaux(CLISOC.text(NOM)));
    l.texte("Prenom", sansBlancsFinaux(CLISOC.text(PRENOM)));
    l.texte("DateNaiss", CLISOC.text(DateNaiss), ",", " :  ");
    l.texte("DateDebutCarriere", entree, " ,");
    l.texte("DateEntreprise", entree, " , ", " :  ");
    l.texte("LibelleCategorie", c.libelle, " ,");
    l.texte("CategorieDSN", c.numero, " ,");
    l.texte("IDDSN", CLISOC.text(CodeConvention), " ,");
    l.nombre("Salaire", entier(SalaireExact(CLISOC)));
    l.nombre("NbAnciennete", std::to_string(CLISOC.integer(AnneesAnterieures, NbAnciennete)), " ,");
    l.nombre("NbCotisee", std::to_string(CLISOC.integer(AnneesAnterieures, NbCotisee)));
    l.texte("SitFam", CLISOC.text(SituationFamille), " ");
}

// The lines of the open company, false when its record cannot be read.
bool construit(Lignes& l)
{
    using namespace societe;
    HLitRecherche("SOCIETE", "CODSOC", CodeSocieteCourante);
    if (HEnDehors() || SOCIETE.text(NUMCOMMER) + SOCIETE.text(NUMSOC) != CodeSocieteCourante)
        return false;
    AfficheChamp("NOMSOCIETE", SOCIETE.text(NOMSOCIETE));
    AfficheChamp("SIGLE", SOCIETE.text(SIGLE));

    l.brute("{");
    l.nombre("Societe", "{", "");
    l.texte("RaisonSociale", sansBlancsFinaux(SOCIETE.text(NOMSOCIETE)));
    const std::string forme = sansBlancsFinaux(SOCIETE.text(NUMFORME));
    // The label line is left out when the company has no code or when no entry of ANNEXE begins
    // with it; the code line below is written in each case, even empty.
    if (!forme.empty()) {
        HLitRecherche("ANNEXE", "codrubr", forme);
        if (!HEnDehors() && ANNEXE.keyText(1).compare(0, forme.size(), forme) == 0)
            l.texte("FormeJuridique", sansBlancsFinaux(ANNEXE.text(annexe::LIBELLE)));
    }
    l.texte("NumFormeJuridique", forme);
    l.texte("NAF", sansBlancsFinaux(SOCIETE.text(APE)));
    l.texte("NAF2008", sansBlancsFinaux(SOCIETE.text(APE2008)));
    l.texte("SIRET", sansBlancsFinaux(SOCIETE.text(SIRET)));
    l.texte("Adresse", sansBlancsFinaux(SOCIETE.text(ADR1)));
    l.texte("Complement", sansBlancsFinaux(SOCIETE.text(ADR2)));
    l.texte("CP", sansBlancsFinaux(SOCIETE.text(CODPTT)));
    l.texte("Ville", sansBlancsFinaux(SOCIETE.text(VILLE)));
    l.texte("Telephone", sansBlancsFinaux(SOCIETE.text(TELEPHONE)));
    l.texte("Mail", "");
    l.texte("NomContact", "");
    l.texte("IdConvention", sansBlancsFinaux(SOCIETE.text(CODCCN)));

    // The buffer's options are corrected; the table is not written.
    std::string option = SOCIETE.text(ChoixDepartIFC);
    // Compared as text: an empty option sorts before "1" and "5" after "4", so both become "3".
    if (option < "1" || option > "4")
        option = "3";
    SOCIETE.setText(ChoixDepartIFC, option);
    // The limits 45 and 70 are accepted; outside them, as with an age of 0, the value becomes 67.
    for (const int age : {AGEIFC1, AGEIFC2})
        if (SOCIETE.integer(AGEIFC, age) < 45 || SOCIETE.integer(AGEIFC, age) > 70)
            SOCIETE.setInteger(AGEIFC, 67, age);

    l.nombre("ParametrageIFC", "{", "");
    l.texte("Option", option, " ,");
    // Only options "2" and "4" carry an age: the second stored age for "2", the first for "4". It
    // must be read after the correction above.
    if (option == "2" || option == "4")
        l.nombre("AgeOption", std::to_string(SOCIETE.integer(AGEIFC, option == "2" ? AGEIFC2 : AGEIFC1)), ",", " :  ");
    char taux[32];
    // The stored rate is a fraction and is written as a percentage: 0.035 gives "3.50".
    std::snprintf(taux, sizeof taux, "%.2f", SOCIETE.real(ACTU) * 100);
    l.nombre("TauxRendement", taux);
    // Last member of ParametrageIFC, hence no comma.
    l.texte("DateExercice", SOCIETE.text(DATESIT), "");
    l.brute("},");
    l.nombre("Effectif", "[  ", "");

    // A person's closing brace is written late: "}," when another one follows, "}" after the last.
    // Without anyone, no brace is written and the array stays empty.
    bool premiere = true;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == CodeSocieteCourante; HLitSuivant("CLISOC", "CODSOC")) {
        // Every person of categories 0 to 3, each with his entry date: a
        // hire after the working date too.
        const std::string cat = CLISOC.text(clisoc::CATEGORIE);
        // Passed over before the flag is touched, so a person left out adds neither a brace nor a
        // comma.
        if (cat.empty() || cat < "0" || cat > "3")
            continue;
        if (!premiere)
            l.brute("},");
        premiere = false;
        personne(l);
    }
    if (!premiere)
        l.brute("}");
    // Closes the array of people, then the company, then the whole text.
    l.brute("]");
    l.brute("}");
    l.brute("}");
    return true;
}

// Looks at the last four characters in upper case, so ".ifc" passes; a shorter name is refused
// before substr is reached.
bool extensionIfc(const std::string& nom)
{
    return nom.size() >= 4 && MajusculeSansAccent(nom.substr(nom.size() - 4)) == ".IFC";
}

} // namespace

void ExporteSocieteJSON()
{
    // Does nothing at all under another value of CodeLogiciel.
    if (CodeLogiciel != "IFC")
        return;
    ExecuteWinDev("Ouvre,EXPORT_ORSIVAL");
    PositionneFenetre();
    // Shown from the SOCIETE buffer as it stands; construit searches the open company again before
    // it writes anything.
    AfficheChamp("NOMSOC", sansBlancsFinaux(SOCIETE.text(societe::NOMSOCIETE)));
    AfficheImageEditeur();
    ExecuteWinDev("Ecran,Saisie");
    if (ReponseWinDev == "ESC") {
        ExecuteWinDev("FERME");
        return;
    }
    std::string fichier;
    RecupereChamp("directori2", 0, fichier);
    // A name without the extension does not bring the user back to the input: the window closes
    // and nothing is written.
    if (!extensionIfc(fichier) || NettoieChaine(fichier, 3).empty()) {
        ExecuteWinDev("INFO,Aucun fichier exporté.");
        ExecuteWinDev("FERME");
        return;
    }

    const StatusTextScope etat;
    ExecuteWinDev("Message," + EtapeArchive("Export", "SOCIETE"));
    Lignes lignes;
    // Must succeed before the target is touched; on a failure the lines are dropped.
    if (!construit(lignes)) {
        ExecuteWinDev("ERREUR,L'entreprise " + NettoieChaine(CodeSocieteCourante, 3)
                      + " ne peut pas être lue : le fichier " + fichier + " n'a pas été créé.");
        ExecuteWinDev("FERME");
        return;
    }

    // Written beside the target, then put in its place: no half-written
    // file; a failure names its reason (a full disk).
    std::string erreur;
    if (!platform::remplaceFichier(nativePath(fichier), "le fichier", lignes.octets(), erreur)) {
        ExecuteWinDev("ERREUR," + erreur);
        ExecuteWinDev("FERME");
        return;
    }

    std::string message = "INFO,Exportation terminée.";
    const std::string adresse = adresseService();
    if (!adresse.empty())
        message += "\r\nRendez-vous sur " + adresse + " pour importer ce fichier.";
    ExecuteWinDev(message);
    ExecuteWinDev("FERME");
}
