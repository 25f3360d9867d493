#include "exchange/EchangeDossier.h"

#include "exchange/ImportDADS.h"
#include "exchange/ImportDADS_p.h"
#include "platform/text/Encodage.h"
#include "platform/text/Nombres.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/ChampsFenetre.h"
#include "services/WinDev.h"
#include "services/dossier/ControlesSalarie.h"
#include "services/dossier/EffectifsEcrits.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/RoutinesFenetres.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <string>
#include <vector>

std::function<void()> OuvreSaisieSalarie;

namespace {

constexpr const char* kRubriqueArticle82 = "82001";
// The list's columns "COL1" to "COL10"; the salary growth rate in "COL9".
constexpr size_t kColonnes = 10;
constexpr int kColonneTaux = 8;

// The 34 print flags of the list reports, all on.
std::string selectionListe()
{
    std::string s;
    for (int i = 0; i < 34; ++i)
        s += "O,";
    return s;
}

std::string libelleCategorie(const std::string& code)
{
    if (code == "1")
        return "Cadre";
    if (code == "2")
        return "Article 36";
    if (code == "3")
        return "Non cadre";
    return {};
}

// A blank date stays blank instead of being spelt out.
std::string dateEcrite(const std::string& date)
{
    return DateImprimee(date, false);
}

// Shows the preview, again while it asks for another rendering.
void imprime(const ProcRemplissage& remplissage)
{
    RelancerApercu = false;
    do {
        if (RelancerApercu)
            AttenteTheme();
        RelancerApercu = false;
        Visualiser(remplissage, "");
    } while (RelancerApercu);
}

// Family situation letters by list code "1" to "6".
constexpr const char* kSituations = "CMDSVU";

// A situation never entered shows empty, and saved so stays empty; an
// unknown letter shows as "1".
std::string codeSituation(const std::string& lettre)
{
    const std::string l = NettoieChaine(lettre, 3);
    if (l.empty())
        return {};
    const size_t i = l.size() == 1 ? std::string(kSituations).find(l[0]) : std::string::npos;
    return std::to_string(i == std::string::npos ? 1 : static_cast<int>(i) + 1);
}

std::string situationEnMots(const std::string& code)
{
    static const char* const kMots[] = {"Célibataire", "Marié(e)", "Divorcé(e)", "Séparé(e)", "Veuf(ve)",
                                        "Union libre"};
    const std::string c = NettoieChaine(code, 3);
    return c.size() == 1 && c[0] >= '1' && c[0] <= '6' ? kMots[c[0] - '1'] : std::string();
}

// The amount of the person's supplementary pension rubric; the CLISOC buffer
// is kept.
double montantArticle82(const std::string& personne)
{
    LitRubriquesSurcomplementaires("", CodeSocieteCourante, personne, kRubriqueArticle82);
    return RETSURCO.real(retsurco::MONTANT);
}

std::string cellule(const char* colonne, int ligne)
{
    std::string valeur;
    RecupereChamp(std::string(colonne) + "," + std::to_string(ligne), 0, valeur);
    return valeur;
}

// The key "CODECLISOC" of the selected row, when the person still exists
// with that key: CLISOC holds it.
bool personneChoisie(std::string& cle)
{
    RecupereChamp("CODECLISOC", 0, cle);
    if (EstVide(cle))
        return false;
    cle = CompleteChaine(cle, 17);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    return !HEnDehors() && CLISOC.text(clisoc::CODSOC) == NettoieChaine(Milieu(cle, 10, 8), 2)
        && CLISOC.text(clisoc::CODCLI) == NettoieChaine(Gauche(cle, 9), 2);
}

// The category ("0" to "3") of a list code 0 to 7; the CLISOC buffer is kept.
std::string categorieDuCode(const std::string& code)
{
    const std::vector<uint8_t> garde = CLISOC.save();
    const std::string categorie = CategorieDepuisCode(code);
    CLISOC.restore(garde);
    return categorie;
}

bool ecritureFaite()
{
    const HFWriteStatus s = hfLastWriteStatus();
    return s == HFWriteStatus::Done || s == HFWriteStatus::SkippedReadOnly;
}

// The listed persons of the company (its directors apart), in CODSOC order.
std::vector<std::vector<uint8_t>> personnesListees(const std::string& societe)
{
    std::vector<std::vector<uint8_t>> personnes;
    const std::string code = NettoieChaine(societe, 2);
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == code; HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) != "0")
            personnes.push_back(CLISOC.save());
    return personnes;
}

// Deletes every listed person of the company, each with all its rows, in one
// unit of work. A failure is said once: a write the engine refused (a full
// disk) in its words, any other in these.
void supprimeTous(const std::string& societe)
{
    std::vector<std::string> codes;
    for (const std::vector<uint8_t>& p : personnesListees(societe)) {
        CLISOC.restore(p);
        codes.push_back(CLISOC.text(clisoc::CODCLI));
    }
    const IssueEnregistrement issue = EnregistreFiche([&] {
        // The headcounts once, after the last one.
        SuppressionsEffectifs lot(societe);
        for (const std::string& code : codes)
            if (!SupprimeSalarie(code, societe, [&lot](const RecordBuffer& personne) { lot.ajoute(personne); }))
                return false;
        return lot.applique("Annule_Salarie");
    });
    if (issue == IssueEnregistrement::Abandonne)
        ExecuteWinDev("ERREUR,Les salariés n'ont pas pu être supprimés : aucun n'a été supprimé.");
}

// Deletes one person with all its rows; a failure is said once, as above.
void supprimeUn(const std::string& personne, const std::string& societe)
{
    if (EnregistreFiche([&] { return SupprimeSalarie(personne, societe); }) == IssueEnregistrement::Abandonne)
        ExecuteWinDev("ERREUR,Le salarié n'a pas pu être supprimé.");
}

// The cells "COL1" to "COL10" of the person in the CLISOC buffer, as the
// list shows them; the buffer is kept. The salary keeps its cents.
std::array<std::string, kColonnes> cellulesPersonne()
{
    const double salaire = SalaireExact(CLISOC) - montantArticle82(CLISOC.text(clisoc::CODCLI));
    const std::string entree = NettoieChaine(CLISOC.text(clisoc::DateEntreprise), 3);
    return {
        SupprimeEspaces(CLISOC.text(clisoc::NOM)) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2),
        codeSituation(CLISOC.text(clisoc::SituationFamille)),
        std::to_string(CLISOC.integer(clisoc::EnfantsACharge)),
        CLISOC.text(clisoc::DateNaiss),
        entree.size() == 8 ? entree : std::string(),
        CompleteChaine(CLISOC.text(clisoc::CODCLI), 9),
        CodeDepuisCategorie(),
        MontantSaisi(0, salaire),
        ReelEnChaine(0, 2, CLISOC.real(clisoc::TauxProgression) * 100),
        CLISOC.keyText(1),
    };
}

// The person of a list row (its key "COL6" and the open company) read into
// CLISOC; false when it no longer exists.
bool personneDeLaLigne(int32_t ligne, const std::string& societe)
{
    const std::string cle = CompleteChaine(cellule("COL6", ligne), 9) + societe;
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    return !HEnDehors() && CLISOC.keyText(1) == cle;
}

// Walks the rows whose person still exists, each read into CLISOC, until
// `f` returns false; false when it did.
template <class F>
bool chaqueLigne(F f)
{
    ExecuteWinDev("TABLE,OCCURRENCE,TABLE2");
    const int32_t lignes = ValeurRetourWinDev;
    const std::string societe = CodeSocieteCourante;
    for (int32_t ligne = 1; ligne <= lignes; ++ligne)
        if (personneDeLaLigne(ligne, societe) && !f(ligne))
            return false;
    return true;
}

// The cells "COL1" to "COL10" of a row, as typed.
std::array<std::string, kColonnes> cellulesSaisies(int32_t ligne)
{
    std::array<std::string, kColonnes> saisies;
    for (size_t colonne = 0; colonne < kColonnes; ++colonne)
        saisies[colonne] = cellule(("COL" + std::to_string(colonne + 1)).c_str(), ligne);
    return saisies;
}

// The list's column headers, as the window shows them.
constexpr const char* kEntetes[kColonnes] = {"Nom et prénom",
                                             "Situation (1 à 6)",
                                             "Enfants à charge",
                                             "Naissance (AAAAMMJJ)",
                                             "Entrée (AAAAMMJJ)",
                                             "Code",
                                             "Catégorie (0 à 7)",
                                             "Salaire",
                                             "Taux d'évolution annuel du salaire (%)",
                                             "Clé"};

// A row whose cells no longer show what the list was filled with: the cells
// as typed, which of them changed, and its person as stored.
struct LigneModifiee {
    int32_t ligne = 0;
    std::string cle; // CODCLISOC
    std::string categorie;
    std::string nom;
    std::string prenom;
    std::array<std::string, kColonnes> saisies;
    std::array<bool, kColonnes> changees{};
};

// The rows the user changed, found in one walk of the list.
std::vector<LigneModifiee> lignesModifiees()
{
    std::vector<LigneModifiee> lignes;
    chaqueLigne([&](int32_t ligne) {
        const std::array<std::string, kColonnes> montrees = cellulesPersonne();
        LigneModifiee m;
        m.saisies = cellulesSaisies(ligne);
        bool changee = false;
        for (size_t colonne = 0; colonne < kColonnes; ++colonne)
            changee = (m.changees[colonne] = m.saisies[colonne] != montrees[colonne]) || changee;
        if (changee) {
            m.ligne = ligne;
            m.cle = CLISOC.keyText(1);
            m.categorie = CLISOC.text(clisoc::CATEGORIE);
            m.nom = CLISOC.text(clisoc::NOM);
            m.prenom = CLISOC.text(clisoc::PRENOM);
            lignes.push_back(std::move(m));
        }
        return true;
    });
    return lignes;
}

// A cell typed that the person's rules refuse: its row (0: none) and the
// message naming the person, the column and the value.
struct CelluleRefusee {
    int32_t ligne = 0;
    std::string message;
};

// The column of a field the rules refuse.
size_t colonneDuChamp(ChampSalarie champ)
{
    switch (champ) {
    case ChampSalarie::Situation: return 1;
    case ChampSalarie::EnfantsACharge: return 2;
    case ChampSalarie::Naissance: return 3;
    case ChampSalarie::Entree: return 4;
    case ChampSalarie::CodeCategorie: return 6;
    case ChampSalarie::Salaire: return 7;
    case ChampSalarie::Taux: return static_cast<size_t>(kColonneTaux);
    default: return 0;
    }
}

// A value quoted in a refusal: a cell may hold anything pasted.
constexpr size_t kValeurCitee = 40;

// The first cell typed that the rules of the person card refuse, the rows in
// order. Only the cells that changed are checked (a stored value shown again
// is the person's as stored), the two dates together: of two dates out of
// order, the one typed is blamed.
CelluleRefusee celluleRefusee(const std::vector<LigneModifiee>& lignes)
{
    for (const LigneModifiee& m : lignes) {
        const auto& saisies = m.saisies;
        const auto changee = [&](size_t colonne) { return m.changees[colonne]; };
        SaisieFicheSalarie s;
        s.formeDate = "aaaammjj";
        s.categorie = m.categorie;
        RefusSalarie refus;
        if (changee(6)) {
            s.codeCategorie = saisies[6];
            refus = RefusFicheSalarie(s);
            // The rules of the person's new category.
            if (refus.champ == ChampSalarie::Aucun)
                s.categorie = categorieDuCode(saisies[6]);
        }
        if (changee(1))
            s.situation = saisies[1];
        if (changee(2))
            s.enfantsACharge = saisies[2];
        if (changee(3) || changee(4)) {
            s.naissance = saisies[3];
            s.entree = saisies[4];
            s.naissanceSaisie = !changee(4);
        }
        if (changee(7))
            s.salaire = saisies[7];
        if (changee(kColonneTaux))
            s.taux = saisies[kColonneTaux];
        if (refus.champ == ChampSalarie::Aucun)
            refus = RefusFicheSalarie(s);
        if (refus.champ == ChampSalarie::Aucun)
            continue;
        const size_t colonne = colonneDuChamp(refus.champ);
        const std::string valeur = Abrege(NettoieChaine(saisies[colonne], 3), kValeurCitee);
        const std::string personne
            = NettoieChaine(NettoieChaine(m.nom, 3) + " " + NettoieChaine(m.prenom, 3), 3);
        return {m.ligne, personne + " : " + (valeur.empty() ? "la colonne « " + std::string(kEntetes[colonne]) + " » est vide" : "la valeur « " + valeur + " » de la colonne « " + kEntetes[colonne] + " » est refusée") + ". " + refus.message};
    }
    return {};
}

// The list back on a refused cell's row, as typed.
void montreLigne(int32_t ligne)
{
    ExecuteWinDev("TABLE,SELECT,+,TABLE2," + std::to_string(ligne));
    ExecuteWinDev("Ecran,Premier,TABLE2");
}

// A cell the rules refuse, said: nothing of the list is stored, the list
// stays on its row. False when every cell typed may be stored.
bool listeRefusee(const std::vector<LigneModifiee>& lignes)
{
    const CelluleRefusee refus = celluleRefusee(lignes);
    if (refus.ligne == 0)
        return false;
    ExecuteWinDev("ERREUR," + refus.message + " La liste des salariés n'a pas été enregistrée.");
    montreLigne(refus.ligne);
    return true;
}

// A number cell's value: 0 when blank (the check refuses any other text
// that is no number).
double nombreCellule(const std::string& saisi)
{
    return nombreSaisi(saisi).value_or(0);
}

// The salary growth rates typed in the list beyond what a person means,
// asked about one by one before the save: false as soon as the user goes
// back to the list to correct one.
bool tauxListeConfirmes(const std::vector<LigneModifiee>& lignes)
{
    for (const LigneModifiee& m : lignes) {
        if (!m.changees[static_cast<size_t>(kColonneTaux)])
            continue;
        const double taux = nombreCellule(m.saisies[static_cast<size_t>(kColonneTaux)]) / 100;
        if (TauxEvolutionPlausible(taux))
            continue;
        ExecuteWinDev("OUINON," + QuestionTauxEvolution(m.nom, m.prenom, taux));
        if (ValeurRetourWinDev != 1)
            return false;
    }
    return true;
}

} // namespace

void RemplitListeSalaries()
{
    ExecuteWinDev("TABLE,Supprime,TABLE2,*");
    const std::vector<std::vector<uint8_t>> personnes = personnesListees(CodeSocieteCourante);
    for (const std::vector<uint8_t>& p : personnes) {
        CLISOC.restore(p);
        std::string ligne = "TABLE,AJOUTE,TABLE2=";
        for (const std::string& c : cellulesPersonne())
            ligne += c + "\t";
        ExecuteWinDev(ligne);
    }
    const char* mode = personnes.empty() ? "-" : "+";
    ExecuteWinDev(std::string("ECRAN,SELECTION,") + mode + ",POUBELLE");
    ExecuteWinDev(std::string("ECRAN,SELECTION,") + mode + ",SELECT");
}

void ReporteSalaireTaux(double salaire)
{
    FixeSalaire(CLISOC, salaire + montantArticle82(CLISOC.text(clisoc::CODCLI)));
    if (CLISOC.text(clisoc::CATEGORIE) != "0")
        import_dads::TauxComplementaires();
}

namespace {

// The writes of the rows changed, handed as one unit of work to
// `enregistre`: the save of "Enregistrer", or the one made before the list
// is filled again or left. Each changed cell goes into its field; a cell as
// the list showed it leaves its field as stored (a salary keeps its cents, a
// rate its decimals).
template <class Enregistre>
auto enregistreListe(const std::vector<LigneModifiee>& lignes, Enregistre enregistre)
{
    const std::string societe = CodeSocieteCourante;
    return enregistre([&] {
        if (lignes.empty())
            return true;
        HLitRecherche("SOCIETE", "CODSOC", societe);
        // A changed category or birth date moves the person in the headcounts,
        // beside the part typed by hand, read before any person is written.
        EffectifsEcrits recompte;
        RetientEffectifsSaisis(recompte);
        bool ecrit = true;
        for (const LigneModifiee& m : lignes) {
            HLitRecherche("CLISOC", "CODCLISOC", m.cle);
            if (HEnDehors() || CLISOC.keyText(1) != m.cle)
                continue;
            const auto change = [&](int colonne) -> const std::string* {
                const auto c = static_cast<size_t>(colonne);
                return m.changees[c] ? &m.saisies[c] : nullptr;
            };
            if (const std::string* saisi = change(6))
                CategorieDepuisCode(*saisi);
            if (const std::string* saisi = change(4))
                CLISOC.setText(clisoc::DateEntreprise, Gauche(NettoieChaine(*saisi, 3), 8));
            if (const std::string* saisi = change(kColonneTaux))
                CLISOC.setReal(clisoc::TauxProgression, nombreCellule(*saisi) / 100);
            if (const std::string* saisi = change(2))
                CLISOC.setInteger(clisoc::EnfantsACharge, static_cast<int16_t>(nombreCellule(*saisi)));
            if (const std::string* saisi = change(1)) {
                const double situation = nombreCellule(*saisi);
                if (situation >= 1 && situation <= 6)
                    CLISOC.setText(clisoc::SituationFamille, std::string(1, kSituations[static_cast<int>(situation) - 1]));
            }
            if (const std::string* saisi = change(3))
                CLISOC.setText(clisoc::DateNaiss, Gauche(NettoieChaine(*saisi, 3), 8));
            CLISOC.setText(clisoc::MARQUE, "E");
            if (const std::string* saisi = change(7))
                ReporteSalaireTaux(nombreCellule(*saisi));
            else if (CLISOC.text(clisoc::CATEGORIE) != "0")
                import_dads::TauxComplementaires();
            // Back on the person's row: the rubric read moved the cursor.
            const std::vector<uint8_t> personne = CLISOC.save();
            HLitRecherche("CLISOC", "CODCLISOC", m.cle);
            CLISOC.restore(personne);
            HModifie("CLISOC");
            ecrit = ecritureFaite();
            if (!ecrit)
                break;
        }
        recompte.societes.insert(societe);
        if (ecrit && !lignes.empty() && !LectureSeule)
            ecrit = RecompteEffectifs(recompte);
        // A failed write is said by the save; anything else here.
        if (!ecrit && hfLastWriteStatus() != HFWriteStatus::Failed)
            ExecuteWinDev("ERREUR,La liste des salariés n'a pas pu être enregistrée : aucun salarié n'a été modifié.");
        return ecrit;
    });
}

// "Enregistrer": the rows changed, checked, asked about, then stored; false
// when the list stays open (on a refused cell, a rate to correct, a save
// that failed), all said.
bool enregistreLignes(const std::vector<LigneModifiee>& lignes)
{
    return !listeRefusee(lignes) && tauxListeConfirmes(lignes)
        && enregistreListe(lignes, EnregistreFiche) != IssueEnregistrement::Echec;
}

// The cells typed, kept before the list is filled again ("Modifier", a
// person deleted: the row of `sauf` left out) as "Enregistrer" keeps them;
// false when the list stays open instead, on what was typed.
bool gardeSaisies(const std::string& sauf = {})
{
    std::vector<LigneModifiee> lignes = lignesModifiees();
    std::erase_if(lignes, [&](const LigneModifiee& m) { return m.cle == sauf; });
    return lignes.empty() || enregistreLignes(lignes);
}

// The cells typed, stored as the list is left: a refused cell is said and
// the user leaves without the list's changes, or goes back to the cell.
// True when the list may close.
bool quitteListe()
{
    const std::vector<LigneModifiee> lignes = lignesModifiees();
    if (lignes.empty())
        return true;
    if (const CelluleRefusee refus = celluleRefusee(lignes); refus.ligne > 0) {
        QuestionQuiGarde(refus.message + "\n\rLa liste des salariés n'a pas été enregistrée. Quitter sans enregistrer ?");
        if (ValeurRetourWinDev == 1)
            return true;
        montreLigne(refus.ligne);
        return false;
    }
    const auto enQuittant = [](const std::function<bool()>& ecrit) {
        return EnregistreEnQuittant(ecrit, "La liste des salariés n'a pas été enregistrée.");
    };
    return tauxListeConfirmes(lignes) && enregistreListe(lignes, enQuittant);
}

} // namespace

IssueEnregistrement EnregistreListeSalaries()
{
    const std::vector<LigneModifiee> lignes = lignesModifiees();
    if (listeRefusee(lignes))
        return IssueEnregistrement::Echec;
    return enregistreListe(lignes, EnregistreFiche);
}

void GereListeSalaries(const std::string& fenetre)
{
    ExecuteWinDev("Ouvre," + (fenetre == "DADS2" && CodeLogiciel == "IFC" ? std::string("DADS2_IFC") : fenetre));
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    RemplitListeSalaries();
    std::string reponse;
    do {
        ExecuteWinDev("Ecran,Saisie");
        // No answer (no window runtime): the window closes.
        reponse = ReponseWinDev.empty() ? std::string("ESC") : Gauche(ReponseWinDev, 3);
        std::string cle;
        if (reponse == "MOD") {
            // The card shows the person as stored: the cells typed first
            // (their walk leaves another person in the buffer).
            if (personneChoisie(cle) && gardeSaisies() && personneChoisie(cle)) {
                CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
                CategorieCourante = CLISOC.text(clisoc::CATEGORIE);
                if (OuvreSaisieSalarie)
                    OuvreSaisieSalarie();
                else
                    FonctionNonDisponible("fiche du salarié");
                ReponseWinDev.clear();
                RemplitListeSalaries();
            }
        } else if (reponse == "SPT") {
            RecupereChamp("CODECLISOC", 0, cle);
            if (!EstVide(cle)) {
                QuestionQuiGarde("ATTENTION ! Voulez-vous vraiment supprimer tous les salariés ?");
                if (ValeurRetourWinDev == 1) {
                    ExecuteWinDev("OUINON,ATTENTION ! Tous les salariés seront supprimés, voulez-vous annuler ?");
                    if (ValeurRetourWinDev != 1) {
                        supprimeTous(Milieu(CompleteChaine(cle, 17), 10, 8));
                        RemplitListeSalaries();
                    }
                }
            }
        } else if (reponse == "SUP") {
            if (personneChoisie(cle)) {
                // First name and name, one blank between, none left where one is empty.
                QuestionQuiGarde("Voulez-vous vraiment supprimer "
                                 + NettoieChaine(CLISOC.text(clisoc::PRENOM) + " " + CLISOC.text(clisoc::NOM), 3) + " ?");
                const std::string personne = CLISOC.text(clisoc::CODCLI), societe = CLISOC.text(clisoc::CODSOC);
                // The cells typed in the other rows, kept before the list is
                // filled again.
                if (ValeurRetourWinDev == 1 && gardeSaisies(CLISOC.keyText(1))) {
                    supprimeUn(personne, societe);
                    RemplitListeSalaries();
                }
            }
        } else if (reponse == "IMP") {
            imprime(ImpDADS);
        } else if (reponse == "TF0" && !enregistreLignes(lignesModifiees())) {
            reponse.clear(); // said: the window stays with what was typed
        } else if (reponse == "ESC" && !quitteListe()) {
            reponse.clear(); // the window stays with what was typed
        }
    } while (reponse != "TF0" && reponse != "ESC");
    ExecuteWinDev("Ferme");
}

void ImpDADS(const std::string&)
{
    const std::string prefixe = CleSimulation().substr(0, 14);
    AjouteImpression("IWIMPDADS", prefixe, selectionListe());
    ExecuteWinDev("Table,Occurrence,TABLE2");
    const int32_t lignes = ValeurRetourWinDev;
    EcritVariableEntier(prefixe, "DADSNB1", lignes);
    for (int32_t ligne = 1; ligne <= lignes; ++ligne) {
        const std::string n = rowNumber(ligne);
        EcritVariable(prefixe, "DADSCOL1" + n, cellule("COL1", ligne));
        if (const std::string s = situationEnMots(cellule("COL2", ligne)); !s.empty())
            EcritVariable(prefixe, "DADSCOL2" + n, s);
        EcritVariable(prefixe, "DADSCOL3" + n, cellule("COL3", ligne));
        EcritVariable(prefixe, "DADSCOL4" + n, cellule("COL4", ligne));
        EcritVariable(prefixe, "DADSCOL5" + n, cellule("COL5", ligne));
        if (const std::string c = libelleCategorie(categorieDuCode(cellule("COL7", ligne))); !c.empty())
            EcritVariable(prefixe, "DADSCOL6" + n, c);
        EcritVariable(prefixe, "DADSCOL7" + n, cellule("COL8", ligne));
        EcritVariable(prefixe, "DADSCOL8" + n, ReelEnChaine(0, 2, nombreCellule(cellule("COL9", ligne))));
    }
}

void OuvreFenetreTheme(const std::string& fenetre)
{
    ExecuteWinDev("Ouvre," + fenetre);
    AfficheImageDistributeur();
    AfficheImageEditeur();
    PositionneFenetre();
    ExecuteWinDev("Ecran,Saisie");
    if (Gauche(ReponseWinDev, 3) == "IMP")
        imprime(ImpIFCComplement);
    ExecuteWinDev("Ferme");
}

void ImpIFCComplement(const std::string&)
{
    const std::string prefixe = CleSimulation().substr(0, 14);
    AjouteImpression("IWIMPCOMPLE", prefixe, selectionListe());
    EcritVariable(prefixe, "CPLLG1", "Complément IFC");
    const std::string societe = NettoieChaine(CodeSocieteCourante, 2);
    int ligne = 1;
    for (HLitRecherche("CLISOC", "CODSOC", CodeSocieteCourante);
         !HEnDehors() && NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) == societe; HLitSuivant("CLISOC", "CODSOC")) {
        const std::string n = rowNumber(ligne);
        EcritVariable(prefixe, "CPLCOL1" + n,
                      NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2));
        EcritVariable(prefixe, "CPLCOL2" + n, libelleCategorie(CLISOC.text(clisoc::CATEGORIE)));
        EcritVariableEntier(prefixe, "CPLCOL3" + n, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbCotisee));
        EcritVariableEntier(prefixe, "CPLCOL4" + n, CLISOC.integer(clisoc::AnneesAnterieures, clisoc::NbAnciennete));
        EcritVariable(prefixe, "CPLCOL5" + n, dateEcrite(CLISOC.text(clisoc::DateCadre)));
        EcritVariable(prefixe, "CPLCOL6" + n, dateEcrite(CLISOC.text(clisoc::DateArticle36)));
        ++ligne;
    }
    EcritVariableEntier(prefixe, "CPLNB1", ligne);
}
