/*
 * Gathers the signed-in adviser's companies from the local table and, in network mode, from the
 * server's, shows them sorted by name and acts on the user's answers until one ends the loop.
 * RemplitListeSocietes rebuilds the map first and the table control second; ListeSocietes calls it
 * at opening and after a change of filter or rows. The answer code runs down a chain of tests in
 * which an early step may rewrite it for a later one of the same turn, so the order of the tests
 * matters. The choice leaves through the global CodeSocieteCourante.
 */
#include "shell/ListeSocietes.h"

#include "exchange/DossiersServeur.h"
#include "exchange/EchangeDossier.h"
#include "payroll/DossierOptimisation.h"
#include "platform/process/NativePath.h"
#include "platform/text/Encodage.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/ParamDTA.h"
#include "services/WinDev.h"
#include "services/dossier/Reseau.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/VerrouSociete.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "shell/FicheSociete.h"
#include "shell/FicheSociete_p.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace {

constexpr char kTab = '\t';

std::string sansBlancsFinaux(const std::string& texte)
{
    return NettoieChaine(texte, 2);
}

// Upper case without accents, for name prefixes and the name order.
std::string pli(const std::string& texte)
{
    return MajusculeSansAccent(texte);
}

// Both sides are folded, so the filter "eta" finds "Établissement". An empty filter cuts the name
// down to nothing and therefore keeps every company.
bool commencePar(const std::string& nom, const std::string& filtre)
{
    const std::string f = pli(filtre);
    return Gauche(pli(nom), NbCaracteres(f)) == f;
}

// The first line entered for a code wins. Local companies are added before the server's, so one
// present on both sides shows once, as "Local".
void ajouteLigne(ListeSociete& liste, DRTableSociete ligne)
{
    const std::string cle = Majuscule(ligne.Code);
    if (!liste.count(cle))
        liste.emplace(cle, std::make_unique<DRTableSociete>(std::move(ligne)));
}

void societesLocales(ListeSociete& liste, const std::string& filtre)
{
    const std::string conseiller = sansBlancsFinaux(NumeroUtilisateur);
    // Starts at the filter's place in the name order and stops at the first name that does not
    // begin with it: "MAR" reads MARCHAL and MARTIN, then stops at NOEL.
    for (HLitRecherche("SOCIETE", "NOMSOCIETE", filtre); !HEnDehors() && commencePar(SOCIETE.text(societe::NOMSOCIETE), filtre);
         HLitSuivant("SOCIETE", "NOMSOCIETE")) {
        // Skipped rather than stopped at, since the name order mixes the companies of different
        // advisers.
        if (sansBlancsFinaux(SOCIETE.text(societe::NUMCOMMER)) != conseiller)
            continue;
        ajouteLigne(liste, {SOCIETE.keyText(1), SOCIETE.text(societe::NOMSOCIETE), SOCIETE.text(societe::SIRET), "Local", "N"});
    }
}

void societesServeur(ListeSociete& liste, const std::string& filtre)
{
    // An unreachable server is no failure: the list then holds the local companies alone.
    if (!TesteDossierReseau(false))
        return;
    // DOSENT is read from the server folder until the matching call below goes back to the local
    // one, where litSociete must look for SOCIETE afterwards.
    BasculeServeur(true);
    const std::string conseiller = sansBlancsFinaux(NumeroUtilisateur);
    const std::string poste = SupprimeEspaces(IdentPoste);
    // Here the walk follows the company code, which begins with the adviser's number, so it ends
    // where the adviser changes; the name filter can only skip rows.
    for (HLitRecherche("DOSENT", "CODSOC", conseiller); !HEnDehors() && sansBlancsFinaux(DOSENT.text(dosent::NUMCOMMER)) == conseiller;
         HLitSuivant("DOSENT", "CODSOC")) {
        if (!commencePar(DOSENT.text(dosent::NOMSOCIETE), filtre))
            continue;
        const std::string tenant = SupprimeEspaces(DOSENT.text(dosent::POSTE));
        // "B" needs a holder that is named and is not this station: a blank POSTE, or this
        // station's own name, gives "N".
        ajouteLigne(liste, {DOSENT.keyText(1), DOSENT.text(dosent::NOMSOCIETE), DOSENT.text(dosent::SIRET), "Réseau", !tenant.empty() && tenant != poste ? "B" : "N"});
    }
    BasculeServeur(false);
}

// The chosen line's company code from two columns of the shown table.
std::string codeChoisi(const std::string& colonneConseiller, const std::string& colonneNumero)
{
    // The first value is copied at once because the second read overwrites TexteRetourWinDev.
    ExecuteWinDev("Table,Recupere," + colonneConseiller);
    const std::string conseiller = TexteRetourWinDev;
    ExecuteWinDev("Table,Recupere," + colonneNumero);
    // Each part is padded to its width, so adviser "7" and number "123" give "7 " and "123   ",
    // eight characters in all. With no line chosen the result is blank, which callers find by
    // trimming it.
    return CompleteChaine(Gauche(conseiller, 2), 2) + CompleteChaine(Gauche(TexteRetourWinDev, 6), 6);
}

// The search may stop on another record, so the key found must equal the padded code, and a blank
// code never matches. On success the company's record is left in the SOCIETE buffer for the
// caller.
bool litSociete(const std::string& code)
{
    HLitRecherche("SOCIETE", "CODSOC", code);
    return !HEnDehors() && !sansBlancsFinaux(code).empty() && SOCIETE.keyText(1) == CompleteChaine(code, 8);
}

void remplitRecents()
{
    ExecuteWinDev("Table,Supprime,TABLE1,*");
    TTableParam recents;
    {
        // The parameter file's path is relative to the program folder, so the current folder is
        // changed for this block only.
        const CurrentFolderGuard dossier(programFolder());
        LitListeIni("..\\FIC01\\PARAM.DTA", "LSTENT", recents, "COMPOSANTS");
    }
    // At most 32 codes are read whatever count the file gives; a count of 3 reads slots 2, 3 and
    // 4, and zero or less reads none.
    const int nombre = std::min(32, ChaineEnEntier(recents[1]));
    // Value 0 of the list is the count: slots 2 to count + 1 hold the codes.
    for (int i = 1; i <= nombre; ++i) {
        const std::string code = CompleteChaine(NettoieChaine(recents[static_cast<size_t>(i + 1)], 3), 8);
        // A recent code with no company in the local table is passed over. TABLE1 has three
        // columns in its own order, which is why its choice is read through other column names
        // than TABLE2's.
        if (litSociete(code))
            ExecuteWinDev("Table,Ajoute,TABLE1=" + SOCIETE.text(societe::NOMSOCIETE) + kTab + SOCIETE.text(societe::NUMCOMMER) + kTab + SOCIETE.text(societe::NUMSOC));
    }
}

// Putting back to the server starts from local companies (1), taking from it starts from server
// ones (2); other modes show both (0).
int genreDuMode(const std::string& mode)
{
    return mode == "ESE" ? 1 : mode == "ISE" ? 2
                                             : 0;
}

} // namespace

bool RemplitListeSocietes(ListeSociete* liste, const std::string& filtre, const std::string& table, int genre)
{
    if (!liste)
        return false;
    // The tables are read before the control is emptied, so an exception leaves the rows on screen
    // as they were. The map has been cleared by then and may be partly filled.
    try {
        liste->clear();
        societesLocales(*liste, filtre);
        if (ModeReseau == 1)
            societesServeur(*liste, filtre);
    } catch (const std::exception&) {
        return false;
    }
    ExecuteWinDev("Table,Supprime," + table + ",*");
    std::vector<const DRTableSociete*> lignes;
    for (const auto& [cle, ligne] : *liste)
        lignes.push_back(ligne.get());
    // The map runs in code order and the sort is stable, so companies whose names fold to the same
    // text stay in code order. The pointers hold because the map is not changed until the rows are
    // written.
    std::stable_sort(lignes.begin(), lignes.end(), [](const DRTableSociete* a, const DRTableSociete* b) {
        return pli(a->Nom) < pli(b->Nom);
    });
    for (const DRTableSociete* l : lignes) {
        const bool reseau = Gauche(l->Origine, 1) == "R";
        const bool local = Gauche(l->Origine, 1) == "L";
        // `genre` limits only what is shown: the map keeps the other origin's lines too. The code
        // is split into 2 and 6 characters, the two columns that codeChoisi joins again.
        if (((genre == 0 || genre == 2) && reseau) || ((genre == 0 || genre == 1) && local))
            ExecuteWinDev("Table,Ajoute," + table + "=" + l->Nom + kTab + l->Origine + kTab + l->Etat + kTab
                          + Gauche(l->Code, 2) + kTab + Milieu(l->Code, 3, 6));
    }
    AfficheChamp("RESEAU", std::to_string(ModeReseau));
    return true;
}

namespace {

// Opens the list window in `mode`, all companies shown whose name starts
// with `filtre`.
void ouvreListe(const std::string& mode, ListeSociete& liste, int genre, const std::string& filtre)
{
    const std::string fenetre = CodeLogiciel == "IFC" || CodeLogiciel == "CALVENTO" || CodeLogiciel == "MERIDOCASTEL" ? "LSTSOCNEWPI" : "LSTSOCNEW";
    ExecuteWinDev("Ouvre," + fenetre);
    ExecuteWinDev("Exécute(\"Affiche_Fenetre\",\"" + mode + "\")");
    ExecuteWinDev("Table,Supprime,TABLE2,*");
    // The field shows the filter as it was typed, while the search below gets it in upper case.
    if (!filtre.empty())
        AfficheChamp("SAISOC", filtre);
    RemplitListeSocietes(&liste, Majuscule(filtre), "TABLE2", genre);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    if (ProgrammeZundra()) {
        ExecuteWinDev("Ecran,Selection,i,BOUTON3");
        ExecuteWinDev("Ecran,Selection,i,TIROIR1");
    }
    ExecuteWinDev("Execute,INITTABLE.CLIC");
}

} // namespace

void ListeSocietes(const std::string& mode, std::string& reponse)
{
    ActualiseVerrouSociete();
    ListeSociete liste;
    const int genre = genreDuMode(mode);
    ouvreListe(mode, liste, genre, "");
    std::string filtre;
    // Tells which table is on screen, and so which pair of columns holds the chosen code.
    bool table2 = true;

    do {
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "ESC")
            break;

        // Choosing a company that is not in the local table turns the answer into "ISE", so the
        // import step below fetches it in the same turn. A result of 0 makes it "UPD" again and
        // the opening step then runs.
        if (mode != "ISE" && mode != "ESE" && reponse == "UPD" && ModeReseau == 1) {
            CodeSocieteCourante = table2 ? codeChoisi("NUMCOMMER", "NUMSOC") : codeChoisi("NUMCOM2", "NUMSOC2");
            if (!litSociete(CodeSocieteCourante)) {
                reponse = "ISE";
                LectureSeule = false;
            } else {
                FixeLectureSeuleSociete();
            }
        }
        // Switches between the full list and the recent companies, which are read afresh each time
        // they are shown.
        if (reponse == "ENC") {
            if (table2) {
                ExecuteWinDev("Ecran,Selection,+,TABLE1");
                ExecuteWinDev("Ecran,Selection,i,TABLE2");
                remplitRecents();
            } else {
                ExecuteWinDev("Ecran,Selection,+,TABLE2");
                ExecuteWinDev("Ecran,Selection,i,TABLE1");
            }
            table2 = !table2;
        }
        if (reponse == "ESE") {
            std::string code;
            RecupereChamp("G_CODSOC", 0, code);
            CodeSocieteCourante = CompleteChaine(Gauche(code, 8), 8);
            // Called for the record it loads into SOCIETE; its result is not used.
            litSociete(CodeSocieteCourante);
            FixeLectureSeuleSociete();
            if (!LectureSeule) {
                // The export closes its own wait window: the list stays the
                // current window, refilled without the company.
                ExporteDossierServeur(CodeSocieteCourante);
                RemplitListeSocietes(&liste, "", "TABLE2", genre);
                ExecuteWinDev("Execute,TESTEXPORT.CLIC");
            }
        }
        if (reponse == "ISE") {
            // 0 means imported: the company stays current and the answer becomes "UPD". Otherwise
            // the code is cleared and the answer stays "ISE", which keeps the window open; 1 shows
            // no error, other values are displayed.
            const int32_t resultat = ImporteDossierServeur(CodeSocieteCourante);
            FixeLectureSeuleSociete();
            if (resultat == 0)
                reponse = "UPD";
            else
                CodeSocieteCourante.clear();
            if (resultat != 0 && resultat != 1)
                ExecuteWinDev("Info,Erreur : " + std::to_string(resultat));
        }
        if (reponse == "BCL") {
            // The export's window takes the list's place; the list comes
            // back after it, as it was filtered, so that the next answer is
            // the list's and not the main window's.
            ExecuteWinDev("FERME");
            ExporteQuillane();
            ouvreListe(mode, liste, genre, filtre);
            // The new window opens on TABLE2, so the flag must follow or the next choice would be
            // read from TABLE1's columns.
            table2 = true;
        }
        // The lock is taken before the company becomes current. With no line chosen, or a lock
        // refused, the answer is emptied, so the loop goes on and CodeSocieteCourante is not set
        // here.
        if (reponse == "UPD" && (mode == "UPD" || mode == "DLT")) {
            const std::string code = table2 ? codeChoisi("NUMCOMMER", "NUMSOC") : codeChoisi("NUMCOM2", "NUMSOC2");
            if (sansBlancsFinaux(code).empty()) {
                reponse.clear(); // no line chosen
            } else if (!BloqueSociete(code)) {
                ExecuteWinDev("Erreur,Ce dossier est bloqué par un autre poste, opération momentanément impossible");
                reponse.clear();
            } else {
                CodeSocieteCourante = code;
                // A copy, because the entry form may change it and the list's own `mode` must last
                // for the following turns.
                std::string modeSaisie = mode;
                if (CodeLogiciel == "MERIDOCASTEL") {
                    SaisieDossierOptimisation(modeSaisie);
                    modeSaisie.clear();
                } else {
                    SaisieSociete(modeSaisie);
                }
                // A mode still at "DLT" keeps the list open and refills it; any other value leaves
                // the answer at "UPD", which ends the loop.
                if (modeSaisie == "DLT") {
                    ExecuteWinDev("Table,Supprime,TABLE2,*");
                    // The "CHA" step reads the filter back from this field, so the last filter
                    // applied is written there first.
                    AfficheChamp("SAISOC", filtre);
                    reponse = "CHA";
                }
            }
        }
        if (reponse == "UPD" && mode == "ESE") {
            // The export needs the chosen company as the current one; the company open before is
            // put back once it is done.
            const std::string garde = CodeSocieteCourante;
            CodeSocieteCourante = codeChoisi("NUMCOMMER", "NUMSOC");
            litSociete(CodeSocieteCourante);
            // Only a company neither marked read-only nor archived is sent to the server.
            if (SOCIETE.text(societe::LECTSEULE) != "O" && SOCIETE.integer(societe::ARCHIVE) != 1) {
                ExporteDossierServeur(CodeSocieteCourante);
                AfficheChamp("SAISOC", "");
                reponse = "CHA";
                CodeSocieteCourante = garde;
            }
        }
        if (reponse == "UPD" && mode == "ISE") {
            // The company taken is current only during the import: the former one comes back below
            // whatever the result, unlike in the "ISE" answer above, where it stays open.
            const std::string garde = CodeSocieteCourante;
            CodeSocieteCourante = codeChoisi("NUMCOMMER", "NUMSOC");
            const int32_t resultat = ImporteDossierServeur(CodeSocieteCourante);
            if (resultat == 0) {
                AfficheChamp("SAISOC", "");
                reponse = "CHA";
            } else {
                CodeSocieteCourante.clear();
                ExecuteWinDev("Info,Erreur : " + std::to_string(resultat));
            }
            CodeSocieteCourante = garde;
        }
        // Placed after the steps that set "CHA" themselves, so that they refill the list in the
        // same turn. `filtre` keeps the text as typed, for the window to be reopened with it.
        if (reponse == "CHA") {
            ExecuteWinDev("Table,Supprime,TABLE2,*");
            std::string saisi;
            RecupereChamp("SAISOC", 0, saisi);
            filtre = sansBlancsFinaux(saisi);
            RemplitListeSocietes(&liste, Majuscule(filtre), "TABLE2", genre);
        }
        // Copies the line's name into the search field without filtering: the rows change only at
        // the next "CHA".
        if (reponse == "LIG") {
            ExecuteWinDev("Table,Recupere,NOMSOCIETE");
            AfficheChamp("SAISOC", sansBlancsFinaux(TexteRetourWinDev));
        }
    } while (reponse != "ESC" && reponse != "UPD");
    ExecuteWinDev("FERME");
}
