/*
 * Moves welfare data between the tables, an EtatPrevoyanceGerants and the window, in one of two
 * modes. ChargePrevoyanceGerants sets the mode from the person given and must run first, because
 * showing, reading back and storing all branch on it. SaisiePrevoyanceGerants then repeats show,
 * wait, read back and act on the reply until the user stores or leaves; ActualisePrevoyanceGerants
 * loads and stores without that loop. Reads go through the shared CLISOC, SOCIETE and PREVSOC
 * buffers, so these two entry points put the first two under KeptRecord before anything else.
 */
#include "studies/PrevoyanceGerants.h"

#include "payroll/RecherchesOptimisation.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/KeptRecord.h"

#include <iterator>

namespace {

constexpr const char* kTable = "TBL_GERANTMAJO";
constexpr const char* kVariante = "E";
constexpr const char* kSequences[] = {"0", "1", "2"};

// The PREVSOC fields of GarantiesPrevoyance::taux and ::franchises, by window name.
struct ChampTaux {
    const char* nom;
    int champ;
};
// The position in this table is also the first index into GarantiesPrevoyance::taux, for the
// stored row and the window alike. Moving an entry means moving its line in
// GarantiesPrevoyanceDefaut too.
constexpr ChampTaux kTaux[] = {{"MALCVDS", prevsoc::MALCVDS}, {"MALMAR", prevsoc::MALMAR}, {"MALENF", prevsoc::MALENF}, {"PRESTIN", prevsoc::PRESTIN}, {"RINV1", prevsoc::RINV1}, {"RINV2", prevsoc::RINV2}, {"RINV3", prevsoc::RINV3}};
constexpr ChampTaux kFranchises[] = {{"FRAMALH1", prevsoc::FRAMALH1},
                                     {"FRAMALSH1", prevsoc::FRAMALSH1},
                                     {"FRAACCH1", prevsoc::FRAACCH1},
                                     {"FRAACCSH1", prevsoc::FRAACCSH1}};

// The company whose guarantees the window keeps.
std::string societeOuverte()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

std::string societeGerants(const EtatPrevoyanceGerants& etat)
{
    return CompleteChaine(etat.societeGerants, 8);
}

// Unpacks the saved record into a buffer of its own, so the shared CLISOC buffer keeps its row. A
// record of another size, such as the empty one at start, gives an empty text.
std::string champPersonne(const std::vector<uint8_t>& personne, int champ)
{
    if (personne.size() != CLISOC.size())
        return {};
    RecordBuffer fiche{"CLISOC", CLISOC.size()};
    fiche.restore(personne);
    return fiche.text(champ);
}

std::string texteMontant(double valeur)
{
    return ReelDeuxDecimales(valeur);
}

std::string litChamp(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

float litMontant(const std::string& nom)
{
    return static_cast<float>(ChaineEnReel(litChamp(nom)));
}

std::string nomTaux(const ChampTaux& c, size_t indice)
{
    return std::string(c.nom) + "_" + std::to_string(indice + 1);
}

void copieDepuisLigne(GarantiesPrevoyance& g)
{
    for (size_t i = 0; i < std::size(kTaux); ++i)
        for (size_t k = 0; k < 3; ++k)
            g.taux[i][k] = static_cast<float>(PREVSOC.real(kTaux[i].champ, static_cast<int>(k) + 1));
    for (size_t i = 0; i < std::size(kFranchises); ++i)
        g.franchises[i] = static_cast<float>(PREVSOC.real(kFranchises[i].champ));
}

// Sets the shown fields and leaves the rest of the PREVSOC buffer as it is. The caller must
// therefore have read the row to change, or cleared the buffer for a new one.
void copieVersLigne(const GarantiesPrevoyance& g)
{
    for (size_t i = 0; i < std::size(kTaux); ++i)
        for (size_t k = 0; k < 3; ++k)
            PREVSOC.setReal(kTaux[i].champ, g.taux[i][k], static_cast<int>(k) + 1);
    for (size_t i = 0; i < std::size(kFranchises); ++i)
        PREVSOC.setReal(kFranchises[i].champ, g.franchises[i]);
}

// The search may stop on a later key when the row is missing, hence the comparison with the full
// key: 8 characters of company, "E", then the sequence. On true the PREVSOC buffer holds the row.
bool litLigneGaranties(const std::string& societe, const std::string& sequence)
{
    const std::string cle = societe + kVariante + sequence;
    HLitRecherche("PREVSOC", "CODPREV", cle);
    return !HEnDehors() && PREVSOC.keyText(1) == cle;
}

void rechargeGaranties(EtatPrevoyanceGerants& etat)
{
    const std::string societe = societeOuverte();
    std::string sequence = "0";
    const bool existe = SocieteExiste(societe);
    if (existe && !ContientGerantMajoritaire(societe))
        sequence = "1";
    if (existe && litLigneGaranties(societe, sequence))
        copieDepuisLigne(etat.garanties);
    else
        etat.garanties = GarantiesPrevoyanceDefaut();
}

// Saves whole records, so the list outlives later moves of the CLISOC buffer. The walk ends at the
// first row of another company; the limit counts the managers kept, not the rows read.
void listeGerants(EtatPrevoyanceGerants& etat)
{
    etat.gerants.clear();
    const std::string societe = societeGerants(etat);
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == NettoieChaine(societe, 2) && etat.gerants.size() < kMaxGerants;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::CATEGORIE) == "0")
            etat.gerants.push_back(CLISOC.save());
}

bool positionValide(const EtatPrevoyanceGerants& etat)
{
    return etat.position >= 1 && static_cast<size_t>(etat.position) <= etat.gerants.size();
}

void chargeContrat(EtatPrevoyanceGerants& etat)
{
    etat.personneContrat = CompleteChaine(champPersonne(etat.gerantCourant, clisoc::CODCLI), 9);
    // Without a person code the contract is emptied too, and the empty personneContrat later makes
    // EnregistrePrevoyanceGerants write no contract.
    if (EstVide(etat.personneContrat)) {
        etat.personneContrat.clear();
        etat.contrat = {};
        return;
    }
    LitContrat85001(etat.personneContrat, etat.contrat);
}

void enregistreGaranties(const GarantiesPrevoyance& g)
{
    const std::string societe = societeOuverte();
    if (!SocieteExiste(societe))
        return;
    TransactionHF transaction;
    for (const char* sequence : kSequences) {
        if (litLigneGaranties(societe, sequence)) {
            copieVersLigne(g);
            HModifie("PREVSOC");
        } else {
            // Clearing first keeps the fields of the row the search landed on out of the new one.
            PREVSOC.clear();
            PREVSOC.setText(prevsoc::CODSOC, societe);
            PREVSOC.setText(prevsoc::TYPEPREV, kVariante);
            PREVSOC.setText(prevsoc::SEQPREV, sequence);
            copieVersLigne(g);
            HAjoute("PREVSOC");
        }
    }
    transaction.valide();
}

} // namespace

GarantiesPrevoyance GarantiesPrevoyanceDefaut()
{
    GarantiesPrevoyance g;
    // Columns are tranches A, B and C; lines follow kTaux, so the fifth is RINV1 with 0.48, 0.48
    // and 0.
    g.taux = {{{2.0f, 2.0f, 2.0f},
               {3.0f, 3.0f, 3.0f},
               {0.7f, 0.7f, 0.7f},
               {0.8f, 0.8f, 0},
               {0.48f, 0.48f, 0},
               {0.8f, 0.8f, 0},
               {0.9f, 0.9f, 0}}};
    g.franchises = {30, 30, 30, 30};
    return g;
}

// `personne` must not refer to an entry of etat.gerants, which the first line empties before the
// record is copied. The mode comes from the person given, but in manager mode a valid list
// position then picks the current manager: position 2 loads the contract of gerants[1], whoever
// the window was opened for.
void ChargePrevoyanceGerants(EtatPrevoyanceGerants& etat, const std::vector<uint8_t>& personne)
{
    etat.gerants.clear();
    etat.gerantCourant = personne;
    etat.modeGerant = EstGerantMajoritaire(personne);
    rechargeGaranties(etat);
    if (!etat.modeGerant)
        return;
    listeGerants(etat);
    if (positionValide(etat))
        etat.gerantCourant = etat.gerants[static_cast<size_t>(etat.position - 1)];
    chargeContrat(etat);
}

void EnregistrePrevoyanceGerants(EtatPrevoyanceGerants& etat)
{
    if (!etat.modeGerant) {
        enregistreGaranties(etat.garanties);
        return;
    }
    // The key is the person the contract was loaded for, not gerantCourant: choosing another line
    // changes gerantCourant while the fields still hold the former manager's contract.
    if (!etat.personneContrat.empty())
        EcritContrat85001(etat.contrat, etat.personneContrat);
}

void AffichePrevoyanceGerants(const EtatPrevoyanceGerants& etat)
{
    if (etat.modeGerant) {
        ExecuteWinDev("Exécute(\"ChangeMode\",\"1\")");
        // The table is emptied and refilled in the order of etat.gerants, so that a line number in
        // the window is a position in the list.
        ExecuteWinDev(std::string("Table,Supprime,") + kTable + ",*");
        const std::string societe = societeGerants(etat);
        for (const std::vector<uint8_t>& gerant : etat.gerants) {
            std::string nom;
            NomPrenomPersonne(societe + CompleteChaine(champPersonne(gerant, clisoc::CODCLI), 9), nom);
            ExecuteWinDev(std::string("Table,Ajoute,") + kTable + "=" + nom);
        }
        ExecuteWinDev(std::string("TABLE,SELECT,+,") + kTable + "," + std::to_string(etat.position));
        AfficheChamp("SAI_ASSURE", etat.contrat.assure);
        AfficheChamp("SAI_SOCIETE", etat.contrat.assureur);
        AfficheChamp("SAI_DATE", etat.contrat.date);
        AfficheChamp("SAI_COTISATION", texteMontant(etat.contrat.prime));
        AfficheChamp("SAI_INCAPACITE", texteMontant(etat.contrat.garanties[2]));
        AfficheChamp("SAI_DECES", texteMontant(etat.contrat.garanties[3]));
        AfficheChamp("SAI_INVALIDITE", texteMontant(etat.contrat.garanties[4]));
        return;
    }
    ExecuteWinDev("Exécute(\"ChangeMode\",\"2\")");
    for (size_t i = 0; i < std::size(kTaux); ++i)
        for (size_t k = 0; k < 3; ++k)
            AfficheChamp(nomTaux(kTaux[i], k), texteMontant(etat.garanties.taux[i][k]));
    for (size_t i = 0; i < std::size(kFranchises); ++i)
        AfficheChamp(kFranchises[i].nom, texteMontant(etat.garanties.franchises[i]));
}

void LitPrevoyanceGerants(EtatPrevoyanceGerants& etat)
{
    if (etat.modeGerant) {
        ExecuteWinDev(std::string("TABLE,SELECT,?,") + kTable);
        etat.position = ValeurRetourWinDev;
        if (positionValide(etat))
            etat.gerantCourant = etat.gerants[static_cast<size_t>(etat.position - 1)];
        etat.contrat.assure = Gauche(litChamp("SAI_ASSURE"), 30);
        etat.contrat.assureur = Gauche(litChamp("SAI_SOCIETE"), 30);
        etat.contrat.date = Gauche(litChamp("SAI_DATE"), 8);
        etat.contrat.prime = litMontant("SAI_COTISATION");
        // Entries 2 to 4 of the contract's guarantees are the ones on screen; the others keep
        // their loaded values.
        etat.contrat.garanties[2] = litMontant("SAI_INCAPACITE");
        etat.contrat.garanties[3] = litMontant("SAI_DECES");
        etat.contrat.garanties[4] = litMontant("SAI_INVALIDITE");
        return;
    }
    for (size_t i = 0; i < std::size(kTaux); ++i)
        for (size_t k = 0; k < 3; ++k)
            etat.garanties.taux[i][k] = litMontant(nomTaux(kTaux[i], k));
    for (size_t i = 0; i < std::size(kFranchises); ++i)
        etat.garanties.franchises[i] = litMontant(kFranchises[i].nom);
}

// Changes neither the mode nor the contract; ChargePrevoyanceGerants must follow to load them for
// the manager found.
bool PremierGerantMajoritaire(EtatPrevoyanceGerants& etat)
{
    listeGerants(etat);
    if (etat.gerants.empty()) {
        etat.gerantCourant.clear();
        etat.position = 0;
        return false;
    }
    etat.gerantCourant = etat.gerants.front();
    etat.position = 1;
    return true;
}

void SaisiePrevoyanceGerants(EtatPrevoyanceGerants& etat, const std::vector<uint8_t>& personne)
{
    const KeptRecord personneGardee(CLISOC, "CODCLISOC");
    const KeptRecord societeGardee(SOCIETE, "CODSOC");
    ChargePrevoyanceGerants(etat, personne);
    ExecuteWinDev("OUVRE,PREVSOC0");
    std::string reponse;
    do {
        AffichePrevoyanceGerants(etat);
        ExecuteWinDev("ECRAN,SAISIE");
        reponse = ReponseWinDev;
        LitPrevoyanceGerants(etat);
        // A save that failed keeps the window as typed, for the user to save again.
        const auto enregistre = [&] {
            return EnregistreFiche([&] {
                       EnregistrePrevoyanceGerants(etat);
                       return true;
                   })
                != IssueEnregistrement::Echec;
        };
        if (reponse == "MGM") {
            // Reloads for the line just chosen, replacing the contract in the state with that
            // manager's. The copy keeps the argument stable while the load rewrites gerantCourant.
            ChargePrevoyanceGerants(etat, std::vector<uint8_t>(etat.gerantCourant));
        } else if (reponse == "APM") {
            ExecuteWinDev("OUINON,Souhaitez-vous appliquer les modifications ?");
            if (ValeurRetourWinDev == 1) {
                LitPrevoyanceGerants(etat);
                // In a do-while, continue goes to the loop's test; the reply is still "APM", so
                // the window is shown again with what was typed.
                if (!enregistre())
                    continue;
            }
            if (PremierGerantMajoritaire(etat))
                ChargePrevoyanceGerants(etat, std::vector<uint8_t>(etat.gerantCourant));
            else
                ExecuteWinDev("ERREUR,Aucun associé n'est gérant majoritaire.");
        } else if (reponse == "VAL" && !enregistre()) {
            reponse.clear();
        }
    } while (reponse != "VAL" && reponse != "ESC");
    ExecuteWinDev("FERME");
}

// In company mode this brings the rows "0", "1" and "2" to the same guarantees, those of the row
// loaded or the defaults, and adds the missing rows.
void ActualisePrevoyanceGerants(EtatPrevoyanceGerants& etat)
{
    const KeptRecord personneGardee(CLISOC, "CODCLISOC");
    const KeptRecord societeGardee(SOCIETE, "CODSOC");
    ChargePrevoyanceGerants(etat, std::vector<uint8_t>(etat.gerantCourant));
    EnregistrePrevoyanceGerants(etat);
}
