/*
 * Runs the entry window of one company: it loads the record into a working copy, then shows,
 * waits, reads back and acts on the reply until the user leaves or a final save succeeds. The
 * steps share one EtatEntrepriseOptimisation, while SOCIETE, CLISOC and ANNEXE are table buffers
 * that searches move, so what must last is copied out of them. Loading comes before the loop, and
 * each pass rebuilds the list of persons before showing it, since a chosen line is turned back
 * into a person by its position. Saving writes the company, its rates and its welfare rows
 * together.
 */
#include "studies/EntrepriseOptimisation.h"

#include "payroll/RecherchesOptimisation.h"
#include "payroll/TauxCategories.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "studies/PersonneOptimisation.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Number of the CLISOC key whose text identifies a person to SaisiePersonneOptimisation and
// NomPrenomPersonne.
constexpr int kCleCODSOCCLI = 3;
constexpr const char* kListe = "LSTSAL";
constexpr const char* kFormes = "FORMEJUR";
constexpr const char* kGroupeFormes = "01";

std::string sansBlancs(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

// Widths 2 and 6 make the 8 characters of a CODSOC key, the width CodeSocieteCourante is completed
// to as well, so codes from either source can be compared directly.
std::string codeSociete(const RecordBuffer& societe)
{
    return CompleteChaine(societe.text(societe::NUMCOMMER), 2) + CompleteChaine(societe.text(societe::NUMSOC), 6);
}

std::string litChamp(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

// A whole number from 0 to 32767, blanks around it allowed; nothing otherwise.
std::optional<int16_t> effectif(const std::string& texte)
{
    const std::string t = sansBlancs(texte);
    // A field left blank counts as no staff, not as a typing error.
    if (t.empty())
        return 0;
    size_t i = t[0] == '+' ? 1 : 0;
    // Refuses a lone "+" and more than five digits; n then stays at or below 99999 and cannot
    // overflow before the range test below. For example 40000 gets through here and is refused
    // there.
    if (i == t.size() || t.size() - i > 5)
        return std::nullopt;
    int n = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        n = n * 10 + (t[i] - '0');
    }
    if (n > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(n);
}

bool formeAcceptee(const std::string& code)
{
    return code == kFormeEURL || code == kFormeSARL || code == kFormeSAS || code == kFormeSA;
}

// The accepted forms of list "01", by their ANNEXE labels.
void formesJuridiques(EtatEntrepriseOptimisation& etat)
{
    etat.FormesJuridiquesOptimisation.clear();
    // Key order keeps the rows of list "01" together, so reading starts at the EURL code and stops
    // at the first key with another two-character prefix.
    for (HLitRecherche("ANNEXE", "CODRUBR", kFormeEURL); !HEnDehors() && Gauche(ANNEXE.keyText(1), 2) == kGroupeFormes;
         HLitSuivant("ANNEXE", "CODRUBR")) {
        const std::string libelle = sansBlancs(ANNEXE.text(annexe::LIBELLE));
        if (libelle == "EURL" || libelle == "SARL" || libelle == "SAS" || libelle == "SA")
            etat.FormesJuridiquesOptimisation.push_back(libelle);
    }
}

// The code of list "01" whose label is `libelle`; empty when none.
std::string codeFormeJuridique(const std::string& libelle)
{
    // Rows come in label order, so those starting with the wanted text are together. For "SA" the
    // loop may meet "SARL" and "SAS", which start alike but are not equal; it stops at the first
    // label that starts differently.
    for (HLitRecherche("ANNEXE", "LIBELLE", libelle); !HEnDehors(); HLitSuivant("ANNEXE", "LIBELLE")) {
        const std::string lu = sansBlancs(ANNEXE.text(annexe::LIBELLE));
        if (lu.compare(0, libelle.size(), libelle) != 0)
            break;
        // A row of another list with the same label is passed over, hence the test on the key's
        // prefix.
        if (lu == libelle && Gauche(ANNEXE.keyText(1), 2) == kGroupeFormes)
            return Gauche(ANNEXE.keyText(1), 5);
    }
    return {};
}

// Gives no result: the caller tests EntrepriseOptimisationExistante again, which stays false when
// the user declines or the save does not write.
void enregistrePourContinuer(EtatEntrepriseOptimisation& etat)
{
    ExecuteWinDev("OUINON,Il est nécessaire de sauvegarder l'entreprise avant de continuer.\n\r"
                  "Confirmez-vous la création de la fiche ?");
    if (ValeurRetourWinDev == 1)
        EnregistreEntrepriseOptimisation(etat);
}

} // namespace

// The rate state is built from the working record, so that record must be declared before it in
// the struct. The callback captures this, which is why the state must not be copied: a copy's
// callback would still save the first object.
EtatEntrepriseOptimisation::EtatEntrepriseOptimisation()
    : SocieteEntrepriseOptimisation("SOCIETE", SOCIETE.size())
    , TauxEntrepriseOptimisation(SocieteEntrepriseOptimisation, [this] { EnregistreEntrepriseOptimisation(*this); })
{
}

void InitSocieteEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    setOptimisationCompanyDefaults(etat.SocieteEntrepriseOptimisation);
}

void ChargeEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    RecordBuffer& s = etat.SocieteEntrepriseOptimisation;
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    if (LitSocieteOptimisation(s, code)) {
        const std::string forme = SOCIETE.text(societe::NUMFORME);
        if (!formeAcceptee(forme)) {
            std::string libelle;
            // This lookup searches ANNEXE; SOCIETE must still hold the company for the correction
            // and the copy that follow.
            LibelleFormeJuridique(forme, libelle);
            ExecuteWinDev("INFO,La forme juridique de la société est " + libelle
                          + ", dans le cadre de l'optimisation de la rémunération elle a été transformée en SARL.");
            // Corrected in the table buffer, which is copied to the working record just below.
            // Nothing is written to the file here: the new form is stored when the window saves.
            SOCIETE.setText(societe::NUMFORME, kFormeSARL);
        }
        s.restore(SOCIETE.save());
    }
    // CODARRCO and CODAGIRC are two places in the same field. Both are set at each load, over what
    // the record held.
    s.setText(societe::CAISSES, "00099", societe::CODARRCO);
    s.setText(societe::CAISSES, "01000", societe::CODAGIRC);
    etat.prevoyance.societeGerants = code;
    ChargeTauxEntrepriseOptimisation(etat.TauxEntrepriseOptimisation);
    formesJuridiques(etat);
}

void LibelleFormeJuridique(const std::string& code, std::string& libelle)
{
    // Set first, so that a failed test below leaves it as the answer.
    libelle = "inconnue";
    const std::string c = Gauche(code, 5);
    HLitRecherche("ANNEXE", "CODRUBR", c);
    // A search for a missing code can stop on another row, so the key must equal the code before
    // its label is used.
    if (!HEnDehors() && !c.empty() && sansBlancs(ANNEXE.keyText(1)) == c)
        libelle = sansBlancs(ANNEXE.text(annexe::LIBELLE));
}

bool PersonneRetenue(const RecordBuffer& personne)
{
    // An empty mark, or one other than "N", goes on to the amounts.
    if (personne.text(clisoc::Associe) == "N")
        return false;
    // The share is a fraction: 0.0001, a hundredth of a percent, gives 1 and keeps the person,
    // while 0.00001 gives 0.1, rounded to 0.
    if (Arrondi(personne.real(clisoc::PartCapital) * 10000) > 0)
        return true;
    // The eight amounts are tested one at a time, not summed, so a negative one does not cancel a
    // positive one.
    for (int champ : {clisoc::Montants1, clisoc::Montants2})
        for (int i = 1; i <= 4; ++i)
            if (Arrondi(personne.real(champ, i)) > 0)
                return true;
    return false;
}

// Keeps a copy of each whole record, so that the list stays usable when later searches move
// CLISOC.
void ListeAssociesOptimisation(EtatEntrepriseOptimisation& etat)
{
    etat.AssociesOptimisation.clear();
    const std::string code = codeSociete(etat.SocieteEntrepriseOptimisation);
    // Stopping at the first row of another company relies on the CODSOC order. The limit counts
    // persons kept, not rows read.
    for (HLitRecherche("CLISOC", "CODSOC", code);
         !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == code
         && etat.AssociesOptimisation.size() < kMaxAssocies;
         HLitSuivant("CLISOC", "CODSOC"))
        if (PersonneRetenue(CLISOC))
            etat.AssociesOptimisation.push_back(CLISOC.save());
}

void AfficheEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    const RecordBuffer& s = etat.SocieteEntrepriseOptimisation;
    AfficheChamp("NOMSOCIETE", sansBlancs(s.text(societe::NOMSOCIETE)));
    AfficheChamp("SIRET", sansBlancs(s.text(societe::SIRET)));
    AfficheChamp("DATESIT", sansBlancs(s.text(societe::DATESIT)));
    // The salaried staff at the date, as every threshold reads it.
    AfficheChamp("TOTEFF_1", std::to_string(PersonnelALaDate(DateDuJour(0), s).effectifSalarie()));
    AfficheChamp("IRIS", s.text(societe::IRIS));
    AfficheChamp("TAXESAL", s.text(societe::TAXESAL));
    AfficheChamp("CAPSOCIALE", ReelDeuxDecimales(s.real(societe::CAPITAL)));

    // Emptied and filled again at each pass, before the search by label below, which can find only
    // labels already in the list.
    ExecuteWinDev(std::string("LISTE,SUPPRIME,") + kFormes + ",*");
    for (const std::string& libelle : etat.FormesJuridiquesOptimisation)
        ExecuteWinDev(std::string("LISTE,AJOUTE,") + kFormes + "=" + libelle);
    const std::string forme = s.text(societe::NUMFORME);
    HLitRecherche("ANNEXE", "codrubr", forme);
    if (!HEnDehors() && !forme.empty() && sansBlancs(ANNEXE.keyText(1)) == forme) {
        ExecuteWinDev(std::string("Liste,Cherche,") + kFormes + "," + sansBlancs(ANNEXE.text(annexe::LIBELLE)));
        if (ValeurRetourWinDev > 0)
            ExecuteWinDev(std::string("Liste,Select,+,") + kFormes + "," + EntierEnChaine(ValeurRetourWinDev, 2));
    }

    ExecuteWinDev(std::string("Table,Supprime,") + kListe + ",*");
    // A separate buffer decodes the saved records, leaving the row held in CLISOC untouched.
    RecordBuffer personne{"CLISOC", CLISOC.size()};
    for (const std::vector<uint8_t>& associe : etat.AssociesOptimisation) {
        personne.restore(associe);
        if (sansBlancs(personne.text(clisoc::CODSOC)).empty())
            break;
        ExecuteWinDev(std::string("Table,Ajoute,") + kListe + "=" + NettoieChaine(personne.text(clisoc::NOM), 2) + " "
                      + NettoieChaine(personne.text(clisoc::PRENOM), 2));
    }
}

std::string LitFenetreEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    RecordBuffer& s = etat.SocieteEntrepriseOptimisation;
    s.setText(societe::NOMSOCIETE, Gauche(litChamp("NOMSOCIETE"), 30));
    s.setText(societe::SIRET, Gauche(litChamp("SIRET"), 20));
    // Without a value the count is not touched, and reading goes on with the other fields, so that
    // a refusal does not lose what else was typed.
    const std::optional<int16_t> total = effectif(litChamp("TOTEFF_1"));
    // Read at the date it was shown at, before the date typed is.
    std::string refus = total ? FixeEffectifSalarie(s, *total, DateDuJour(0))
                              : "Le nombre de salariés doit être un nombre entier, de 0 à 32767.";
    s.setText(societe::IRIS, Gauche(litChamp("IRIS"), 1));
    s.setText(societe::TAXESAL, Gauche(litChamp("TAXESAL"), 1));
    const std::string date = Gauche(litChamp("DATESIT"), 8);
    s.setText(societe::DATESIT, date);
    DateTravail = date;
    s.setReal(societe::CAPITAL, ChaineEnReel(litChamp("CAPSOCIALE")));
    // The list gives a label, not a code, so the chosen text is looked up again in ANNEXE.
    ExecuteWinDev(std::string("Liste,SELECT,?,") + kFormes);
    // No line chosen: the form stays.
    if (ValeurRetourWinDev > 0)
        s.setText(societe::NUMFORME, codeFormeJuridique(sansBlancs(TexteRetourWinDev)));
    return refus;
}

float SommePartsAssocies(const EtatEntrepriseOptimisation& etat)
{
    // Blanks are removed on both sides of the comparison, so codes padded differently still match.
    const std::string code = sansBlancs(codeSociete(etat.SocieteEntrepriseOptimisation));
    float somme = 0;
    // Reads the file rather than AssociesOptimisation, so persons left out of the list count too,
    // such as those marked "N".
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && sansBlancs(CLISOC.text(clisoc::CODSOC)) == code;
         HLitSuivant("CLISOC", "CODSOC"))
        somme += static_cast<float>(CLISOC.real(clisoc::PartCapital));
    return somme;
}

bool ControleEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    const RecordBuffer& s = etat.SocieteEntrepriseOptimisation;
    const std::string forme = s.text(societe::NUMFORME);
    if (forme != kFormeSARL && forme != kFormeEURL && ContientGerantMajoritaire(codeSociete(s))) {
        ExecuteWinDev("OUINON,La société contient au moins un gérant majoritaire et n'est pas une SARL ou EURL\n\r"
                      "Voulez-vous poursuivre ?");
        if (ValeurRetourWinDev != 1)
            return false;
    }
    // Compared to the hundredth of a percent shown: a total shown as 100.00 passes.
    const float parts = SommePartsAssocies(etat);
    // Shares are fractions: three of 0.33333 add up to 0.99999, or 9999.9, rounded to 10000 and
    // accepted, while 0.9999 gives 9999 and asks. A company with no person gives 0 and asks too.
    if (std::llround(static_cast<double>(parts) * 10000) != 10000) {
        ExecuteWinDev("OUINON,La répartition des parts entre associés est de : " + ReelEnChaine(1, 2, parts * 100.0)
                      + " %,\n\rVoulez-vous poursuivre ?");
        if (ValeurRetourWinDev != 1)
            return false;
    }
    return true;
}

bool EnregistreEntrepriseOptimisation(EtatEntrepriseOptimisation& etat)
{
    // Never a company without its rates and welfare rows.
    const IssueEnregistrement issue = EnregistreFiche([&] {
        const std::string code = codeSociete(etat.SocieteEntrepriseOptimisation);
        HLitRecherche("SOCIETE", "CODSOC", code);
        // The search may stop on another key, so equality decides between changing the row and
        // adding one.
        const bool existe = !HEnDehors() && SOCIETE.keyText(1) == code;
        // Replaces the whole buffer, so it must come after the comparison above, which reads the
        // key from that same buffer.
        SOCIETE.restore(etat.SocieteEntrepriseOptimisation.save());
        if (existe)
            HModifie("SOCIETE");
        else
            HAjoute("SOCIETE");
        // Leaves before the rates and welfare rows are touched.
        if (hfLastWriteStatus() == HFWriteStatus::Failed)
            return false;
        // What the category's rates lack is told at every save.
        EffaceSignalementsTaux();
        AppliqueTauxCategorie();
        ActualiseTauxEntrepriseOptimisation(etat.TauxEntrepriseOptimisation);
        ActualisePrevoyanceGerants(etat.prevoyance);
        return true;
    });
    // The flag and the result test different things: an outcome that is neither Ecrit nor Echec
    // returns true but does not mark the company as stored.
    if (issue == IssueEnregistrement::Ecrit)
        etat.EntrepriseOptimisationExistante = true;
    return issue != IssueEnregistrement::Echec;
}

void SaisieEntrepriseOptimisation(std::string& mode)
{
    EtatEntrepriseOptimisation etat;
    etat.EntrepriseOptimisationExistante = mode != "NEW";
    ExecuteWinDev("OUVRE,pe_saientr0");
    ChargeEntrepriseOptimisation(etat);
    std::string reponse;
    for (;;) {
        // Read again at each pass, so that changes made in the person window appear.
        ListeAssociesOptimisation(etat);
        AfficheEntrepriseOptimisation(etat);
        ExecuteWinDev("Ecran,Saisie,/CR");
        reponse = ReponseWinDev;
        ExecuteWinDev(std::string("TABLE,SELECT,?,") + kListe);
        // Copied at once: LitFenetreEntrepriseOptimisation asks for its own list selection and
        // gets the answer in the same variable.
        const int32_t ligne = ValeurRetourWinDev;
        const std::string refus = LitFenetreEntrepriseOptimisation(etat);
        // A refused count blocks every reply but ESC, and the next pass shows the count kept in
        // the working record instead of the one typed.
        if (!refus.empty() && reponse != "ESC") {
            ExecuteWinDev("ERREUR," + refus);
            continue;
        }
        if (reponse == "ESC")
            break;
        if (reponse == "SEL" || reponse == "SUP") {
            std::string cle;
            // Lines count from 1. With no line, or one beyond the list, the key stays empty and
            // the test below goes back to the window.
            if (ligne >= 1 && static_cast<size_t>(ligne) <= etat.AssociesOptimisation.size()) {
                RecordBuffer personne{"CLISOC", CLISOC.size()};
                personne.restore(etat.AssociesOptimisation[static_cast<size_t>(ligne - 1)]);
                cle = personne.keyText(kCleCODSOCCLI);
            }
            if (sansBlancs(cle).empty())
                continue; // no line chosen
            if (reponse == "SUP") {
                std::string nom;
                NomPrenomPersonne(cle, nom);
                QuestionQuiGarde("Confirmez-vous la suppression de " + nom + " ?");
                if (ValeurRetourWinDev == 1)
                    SaisiePersonneOptimisation(etat, "SUP", cle);
            } else {
                SaisiePersonneOptimisation(etat, "SEL", cle);
            }
            continue;
        }
        // These three windows need a stored company, so a new one is offered for saving first. The
        // second test catches a save that was declined or failed.
        if (reponse == "CHA" || reponse == "PRE" || reponse == "AJO") {
            if (!etat.EntrepriseOptimisationExistante)
                enregistrePourContinuer(etat);
            if (!etat.EntrepriseOptimisationExistante)
                continue;
            if (reponse == "CHA")
                SaisieTauxEntrepriseOptimisation(etat.TauxEntrepriseOptimisation);
            else if (reponse == "PRE")
                SaisiePrevoyanceGerants(etat.prevoyance, {});
            else
                SaisiePersonneOptimisation(etat, "AJO", "");
            continue;
        }
        // When a question is answered no, the loop simply starts another pass, with the typed
        // values still in the working record.
        if (reponse == "VAL" && ControleEntrepriseOptimisation(etat)) {
            // Failed: the window stays as typed, for the user to save again.
            if (EnregistreEntrepriseOptimisation(etat))
                break;
            continue;
        }
    }
    // A new company saved on the way to another window has its flag set, so leaving with ESC after
    // that keeps its code.
    if (!etat.EntrepriseOptimisationExistante)
        CodeSocieteCourante.clear();
    ExecuteWinDev("FERME");
    // The shell's company buffer holds the company as stored.
    if (companyIsOpen())
        HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(CodeSocieteCourante, 8));
}
