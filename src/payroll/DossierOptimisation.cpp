/*
 * Runs the entry window of an optimisation dossier: a company, its director and a block of
 * parameters, held together in one EtatDossierOptimisation. SaisieDossierOptimisation loads that
 * state, then loops: it shows the fields, waits for an answer, reads the fields back into the
 * state and saves, opens the rates or leaves. Edits stay in the state's own buffers; the shared
 * SOCIETE, CLISOC and PRODUITS buffers serve to find and write the rows. A save writes the
 * company, its rates, the director and the parameters in that order, as one unit.
 */
#include "payroll/DossierOptimisation.h"

#include "payroll/TauxCategories.h"
#include "payroll/TaxeSalaires.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/DonneesSociete.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace parametresdossier;

namespace {

constexpr int kCleCODSOCCLI = 3;
constexpr const char* kParametres = "ORPARGEN";
// Stored when ISTAUXREDUIT is answered with anything but "1". The display tests only for 1 or
// more, so this value comes back as "2".
constexpr float kTauxReduit = 100000000.0f;

std::string sansBlancs(const std::string& texte)
{
    return NettoieChaine(texte, 3);
}

std::string litChamp(const std::string& nom)
{
    std::string valeur;
    RecupereChamp(nom, 0, valeur);
    return valeur;
}

double litNombre(const std::string& nom)
{
    return ChaineEnReel(litChamp(nom));
}

// The company key, 2 + 6 = 8 characters: the width to which CodeSocieteCourante is completed
// elsewhere, so that both forms compare equal.
std::string codeSociete(const RecordBuffer& societe)
{
    return CompleteChaine(societe.text(societe::NUMCOMMER), 2) + CompleteChaine(societe.text(societe::NUMSOC), 6);
}

// Shown enabled, or greyed.
void etatChamp(const std::string& champ, bool actif)
{
    ExecuteWinDev(std::string("ECRAN,SELECTION,") + (actif ? "+," : "I,") + champ);
}

// A one-character code held to "1".."max": anything else gives "1".
std::string codeBorne(const std::string& code, char max)
{
    // Empty text, two characters or a code past max all fall back: with max '3', "4" and "10" both
    // give "1".
    return code.size() == 1 && code[0] >= '1' && code[0] <= max ? code : "1";
}

bool marie(const std::string& situation)
{
    return situation == "M" || situation == "P";
}

bool parmi(const std::string& caisse, std::initializer_list<const char*> codes)
{
    return std::any_of(codes.begin(), codes.end(), [&](const char* c) { return caisse == c; });
}

// The class of the director, shown for the CIPAV and CNBF funds.
std::string classe(const RecordBuffer& dirigeant)
{
    // Held to 1 to 3 for the display: a stored 0 or 4 is shown as 1.
    const int16_t c = dirigeant.integer(clisoc::Classe);
    return std::to_string(c < 1 || c > 3 ? 1 : c);
}

// The PRODUITS key of the dossier parameters.
std::string cleParametres(const std::string& societe, const std::string& personne)
{
    // The parts are completed to 8, 8 and 9 characters, which makes the 25 of the key. The search
    // and the check of the row found must be given the same company and person.
    return Gauche(CompleteChaine(kParametres, 8) + CompleteChaine(societe, 8) + CompleteChaine(personne, 9), 25);
}

// The row read carries the three key parts.
bool parametresLus(const std::string& societe, const std::string& personne)
{
    // Company and person are compared without blanks, since the stored fields and the codes passed
    // in may be padded to different widths.
    return !HEnDehors() && PRODUITS.text(produits::CODPROD) == kParametres
        && sansBlancs(PRODUITS.text(produits::CODSOC)) == sansBlancs(societe)
        && sansBlancs(PRODUITS.text(produits::CODCLI)) == sansBlancs(personne);
}

// The director's share and flags, the first associate of the company.
void chargeDirigeant(EtatDossierOptimisation& etat, const std::string& code)
{
    // Starts from an empty person in state "NEW", which is what remains when the walk finds no
    // director; CodePersonneCourante is then left as it was. The walk ends at the first row of
    // another company.
    DirigeantDossier& d = etat.DirigeantDossierOptimisation;
    d.personne.clear();
    d.etat = "NEW";
    for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CompleteChaine(CLISOC.text(clisoc::CODSOC), 8) == code;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::Dirigeant) == "1") {
            d.personne.restore(CLISOC.save());
            d.etat = "UPD";
            CodePersonneCourante = CLISOC.text(clisoc::CODCLI);
            return;
        }
}

bool ecritSociete(EtatDossierOptimisation& etat)
{
    // The search goes before the restore: it tells whether the row exists, but its read also fills
    // SOCIETE, which must then take the state's contents before the write.
    const std::string code = codeSociete(etat.SocieteDossierOptimisation);
    HLitRecherche("SOCIETE", "CODSOC", code);
    const bool existe = !HEnDehors() && SOCIETE.keyText(1) == code;
    SOCIETE.restore(etat.SocieteDossierOptimisation.save());
    if (existe)
        HModifie("SOCIETE");
    else
        HAjoute("SOCIETE");
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

bool ecritDirigeant(EtatDossierOptimisation& etat, const std::string& societe)
{
    DirigeantDossier& d = etat.DirigeantDossierOptimisation;
    RecordBuffer& p = d.personne;
    bool existe = false;
    // A known director is looked for again by company and person code. A new one gets its code
    // here: the key given back holds the person on 9 characters, then the company on 8, the
    // reverse of the CODSOCCLI order used for the search.
    if (d.etat == "UPD") {
        const std::string cle = societe + CompleteChaine(p.text(clisoc::CODCLI), 9);
        HLitRecherche("CLISOC", "CODSOCCLI", cle);
        existe = !HEnDehors() && NettoieChaine(CLISOC.keyText(kCleCODSOCCLI), 2) == NettoieChaine(cle, 2);
    } else {
        std::string cle;
        NouveauCodeClient(societe, cle);
        p.setText(clisoc::CODCLI, Gauche(cle, 9));
        p.setText(clisoc::CODSOC, Milieu(cle, 10, 8));
    }
    CLISOC.restore(p.save());
    // A person in state "UPD" whose row is not found is added under the code it already has, with
    // no new code drawn.
    if (existe)
        HModifie("CLISOC");
    else
        HAjoute("CLISOC");
    if (hfLastWriteStatus() != HFWriteStatus::Done)
        return false;
    // Set after a successful write, so that the next save looks for this person instead of
    // creating a second one.
    d.etat = "UPD";
    CodePersonneCourante = p.text(clisoc::CODCLI);
    return true;
}

bool ecritParametres(EtatDossierOptimisation& etat, const std::string& societe)
{
    // Needs the director's CODCLI, which ecritDirigeant may have just given: called earlier, it
    // would write the row under an empty person code.
    ParametresDossier& param = etat.ParametresDossierOptimisation;
    const std::string personne = etat.DirigeantDossierOptimisation.personne.text(clisoc::CODCLI);
    RecordBuffer& l = param.ligne;
    l.setText(produits::CODPROD, kParametres);
    l.setText(produits::CODSOC, societe);
    l.setText(produits::CODCLI, personne);
    l.setText(produits::SEQUENCE, "001");
    l.fieldBytes(produits::PARAMETRES)[CREE] = 1;
    HLitRecherche("PRODUITS", "CLEFPROD", cleParametres(societe, personne));
    // Looked for whatever the state, so that a row never comes twice.
    const bool existe = parametresLus(societe, personne);
    // The test of the row found must come before this, as it reads PRODUITS. The clear drops what
    // the search left in the buffer, since the copy covers only the first kTaille bytes.
    PRODUITS.clear();
    std::copy_n(l.data(), ParametresDossier::kTaille, PRODUITS.data());
    PRODUITS.setText(produits::MARQUE, "E");
    if (existe)
        HModifie("PRODUITS");
    else
        HAjoute("PRODUITS");
    if (hfLastWriteStatus() != HFWriteStatus::Done)
        return false;
    param.etat = "UPD";
    return true;
}

} // namespace

ParametresDossier::ParametresDossier()
    : ligne("PRODUITS", PRODUITS.size())
{
}

void ParametresDossier::efface()
{
    ligne.clear();
}

// Takes whatever row PRODUITS holds, without a check: the caller confirms it with parametresLus
// first. The clear keeps bytes of an earlier row from remaining past kTaille.
void ParametresDossier::prendLigneLue()
{
    ligne.clear();
    std::copy_n(PRODUITS.data(), kTaille, ligne.data());
}

// The position is a byte offset inside PARAMETRES, not a rank. The copy by memcpy allows a float
// to start at an unaligned offset; the caller must leave room for its whole size.
float ParametresDossier::reel(size_t position) const
{
    float valeur;
    std::memcpy(&valeur, ligne.fieldBytes(produits::PARAMETRES).data() + position, sizeof valeur);
    return valeur;
}

void ParametresDossier::fixeReel(size_t position, float valeur)
{
    std::memcpy(ligne.fieldBytes(produits::PARAMETRES).data() + position, &valeur, sizeof valeur);
}

// Reads a single character at the byte offset, the counterpart of fixeTexte, which writes one.
std::string ParametresDossier::texte(size_t position) const
{
    return readBufferText(ligne.fieldBytes(produits::PARAMETRES).data() + position, 1);
}

void ParametresDossier::fixeTexte(size_t position, std::string_view valeur)
{
    writeBufferText(ligne.fieldBytes(produits::PARAMETRES).data() + position, 1, valeur);
}

DirigeantDossier::DirigeantDossier()
    : personne("CLISOC", CLISOC.size())
{
}

// The save callback captures this object and dirigeant points to a buffer inside it. Both hold
// only while the state stays at its address, so it must not be copied or moved.
EtatDossierOptimisation::EtatDossierOptimisation()
    : SocieteDossierOptimisation("SOCIETE", SOCIETE.size())
    , TauxDossierOptimisation(SocieteDossierOptimisation, [this] { EnregistreDossierOptimisation(*this); })
{
    TauxDossierOptimisation.dirigeant = &DirigeantDossierOptimisation.personne;
}

void InitSocieteDossierOptimisation(EtatDossierOptimisation& etat)
{
    setOptimisationCompanyDefaults(etat.SocieteDossierOptimisation);
}

// Fills the state from the rows of CodeSocieteCourante, which must be set before the call. The
// director is loaded before the parameters because their key contains the person code.
void ChargeDossierOptimisation(EtatDossierOptimisation& etat)
{
    RecordBuffer& s = etat.SocieteDossierOptimisation;
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    if (LitSocieteOptimisation(s, code))
        s.restore(SOCIETE.save());
    // Written after the restore, so these two codes replace those of the row read at every load.
    s.setText(societe::CAISSES, "00099", societe::CODARRCO);
    s.setText(societe::CAISSES, "01000", societe::CODAGIRC);

    ChargeTauxDossierOptimisation(etat.TauxDossierOptimisation);
    chargeDirigeant(etat, code);

    ParametresDossier& param = etat.ParametresDossierOptimisation;
    param.efface();
    // Without a stored director there is no person code to search with, and the parameters stay
    // empty.
    if (etat.DirigeantDossierOptimisation.etat == "UPD") {
        const std::string personne = etat.DirigeantDossierOptimisation.personne.text(clisoc::CODCLI);
        HLitRecherche("PRODUITS", "CLEFPROD", cleParametres(code, personne));
        if (parametresLus(code, personne)) {
            param.prendLigneLue();
            param.etat = "UPD";
        } else {
            param.etat = "NEW";
        }
    }
    // Mode 0 is a company not written yet; the contributions are read and checked only for one
    // that has been saved.
    if (etat.ModeDossierOptimisation != 0) {
        Lecture_cotisations(false);
        VerifieTauxCotisations();
    }
}

// Shows the state in the window and also sets the shared ProportionTaxeSalaires, as the reading of
// the fields does. It runs at each turn of the entry loop, so what was read from the window must
// be in the state by then.
void AfficheDossierOptimisation(EtatDossierOptimisation& etat)
{
    const RecordBuffer& s = etat.SocieteDossierOptimisation;
    RecordBuffer& d = etat.DirigeantDossierOptimisation.personne;
    const ParametresDossier& p = etat.ParametresDossierOptimisation;
    AfficheChamp("NOMSOCIETE", sansBlancs(s.text(societe::NOMSOCIETE)));
    // The stored date: a read-back must not replace a date the user did not touch.
    const std::string date = sansBlancs(s.text(societe::DATESIT));
    AfficheChamp("DATESIT", date.empty() ? DateSysteme() : date);
    AfficheChamp("CAPSOCIALE", ReelDeuxDecimales(s.real(societe::CAPITAL)));
    AfficheChamp("IRIS", s.text(societe::IRIS));
    const std::string taxe = s.text(societe::TAXESAL);
    AfficheChamp("TAXESAL", taxe);
    // The stored percentage counts only when TAXESAL is "1". Otherwise the shared value is 0 and
    // the field is greyed, though it still shows the stored figure.
    ProportionTaxeSalaires = taxe == "1" ? p.reel(TXASSUJETISSEMENTTS) : 0.0f;
    ExecuteWinDev(std::string("ECRAN,SELECT,") + (taxe == "1" ? "+" : "I") + ",TXASSUJETISSEMENTTS");
    AfficheChamp("TXASSUJETISSEMENTTS", ReelEnChaine(1, 5, p.reel(TXASSUJETISSEMENTTS)));
    // The salaried staff at the date, as every threshold reads it.
    AfficheChamp("TOTEFF", std::to_string(PersonnelALaDate(DateDuJour(0), s).effectifSalarie()));
    AfficheChamp("ISTAUXREDUIT", p.reel(ISTAUXREDUIT) >= 1 ? "2" : "1");

    AfficheChamp("CIVILITE", d.text(clisoc::Sexe));
    AfficheChamp("NOMCLI", d.text(clisoc::NOM));
    AfficheChamp("PRENOMCLI", d.text(clisoc::PRENOM));
    AfficheChamp("DATENAISS", d.text(clisoc::DateNaiss));
    const std::string situation = d.text(clisoc::SituationFamille);
    AfficheChamp("SITFAM", marie(situation) ? "1" : situation == "U" ? "2"
                                                                     : "3");
    AfficheChamp("NBPARTS", marie(situation) ? "2" : "1");
    // NBPARTS holds the total, while the window asks only for the parts above the base of 2 or 1.
    // A married director with 3.5 stored sees 1.5; a total still at 0 is raised to the base and
    // shows 0 rather than a negative number.
    const float base = marie(situation) ? 2.0f : 1.0f;
    AfficheChamp("NBPARTSUPP", ReelDeuxDecimales(std::max(p.reel(NBPARTS), base) - base));
    AfficheChamp("RNIEXISTANT", ReelEnChaine(1, 0, p.reel(RNIEXISTANT)));
    AfficheChamp("QUOTEPARTTITREDETENU", ReelDeuxDecimales(d.real(clisoc::PartCapital)));
    AfficheChamp("STATUTACTUEL", codeBorne(p.texte(STATUTACTUEL), '3'));

    // The fund decides which of the following fields are open. LitFenetreDossierOptimisation
    // repeats the same tests to know which fields to read, so a change to one list of codes must
    // be made in both.
    const std::string caisse = codeBorne(p.texte(CAISSECOTISATION), '9');
    AfficheChamp("CAISSECOTISATION", caisse);
    etatChamp("CLASSECIPAV", caisse == "3");
    if (caisse == "3")
        AfficheChamp("CLASSECIPAV", classe(d));
    const bool sante = parmi(caisse, {"5", "6", "7", "8"});
    etatChamp("ASSIETTECPAM", sante);
    // Held as a fraction and shown as a percentage: 0.6 gives 60. The rate of fund "6" below is
    // shown as stored, without this factor.
    if (sante)
        AfficheChamp("ASSIETTECPAM", ReelEnChaine(-5, 2, p.reel(ASSIETTECPAM) * 100.0));
    etatChamp("TAUXURSSAFDENTISTE", caisse == "6");
    if (caisse == "6")
        AfficheChamp("TAUXURSSAFDENTISTE", ReelEnChaine(-1, 4, p.reel(TAUXURSSAFDENTISTE)));
    const bool depassement = parmi(caisse, {"5", "8"});
    etatChamp("TAUXDEPASSEMENTHONORAIRE", depassement);
    if (depassement)
        AfficheChamp("TAUXDEPASSEMENTHONORAIRE", ReelEnChaine(-3, 0, p.reel(TAUXDEPASSEMENTHONORAIRE) * 100.0));
    etatChamp("CLASSECNBF", caisse == "9");
    if (caisse == "9")
        AfficheChamp("CLASSECNBF", classe(d));
}

// Reads every field into the state even when the headcount is refused, and returns the refusal
// text. The caller can then show the window again with what was typed still there.
std::string LitFenetreDossierOptimisation(EtatDossierOptimisation& etat)
{
    RecordBuffer& s = etat.SocieteDossierOptimisation;
    RecordBuffer& d = etat.DirigeantDossierOptimisation.personne;
    ParametresDossier& p = etat.ParametresDossierOptimisation;
    s.setText(societe::NOMSOCIETE, Gauche(litChamp("NOMSOCIETE"), 30));
    // Read at the date it was shown at, before the date typed is.
    const std::string refus = FixeEffectifSalarie(
        s, std::clamp<int32_t>(ChaineEnEntier(sansBlancs(litChamp("TOTEFF"))), 0, 32767), DateDuJour(0));
    s.setText(societe::IRIS, Gauche(litChamp("IRIS"), 1));
    s.setText(societe::TAXESAL, Gauche(litChamp("TAXESAL"), 1));
    p.fixeReel(TXASSUJETISSEMENTTS, static_cast<float>(litNombre("TXASSUJETISSEMENTTS")));
    ProportionTaxeSalaires = s.text(societe::TAXESAL) == "1" ? p.reel(TXASSUJETISSEMENTTS) : 0.0f;

    const std::string date = Gauche(litChamp("DATESIT"), 8);
    s.setText(societe::DATESIT, date);
    DateTravail = date;
    s.setReal(societe::CAPITAL, litNombre("CAPSOCIALE"));
    p.fixeReel(ISTAUXREDUIT, sansBlancs(litChamp("ISTAUXREDUIT")) == "1" ? 0.0f : kTauxReduit);

    d.setText(clisoc::Sexe, Gauche(litChamp("CIVILITE"), 1));
    // Put in capitals without accents before the cut to 20 characters; the first name is kept as
    // typed.
    d.setText(clisoc::NOM, Gauche(MajusculeSansAccent(litChamp("NOMCLI")), 20));
    d.setText(clisoc::PRENOM, Gauche(litChamp("PRENOMCLI"), 20));
    d.setText(clisoc::DateNaiss, Gauche(litChamp("DATENAISS"), 8));
    const std::string situation = sansBlancs(litChamp("SITFAM"));
    const float parts = static_cast<float>(litNombre("NBPARTSUPP"));
    // Another answer, blank included, leaves both the situation and the number of parts as they
    // were, so the two stay in step. With "1" and 1.5 extra parts, "M" and 3.5 are stored; with
    // "3" and the same extra, "C" and 2.5.
    if (situation == "1" || situation == "2" || situation == "3") {
        d.setText(clisoc::SituationFamille, situation == "1" ? "M" : situation == "2" ? "U"
                                                                                      : "C");
        p.fixeReel(NBPARTS, parts + (situation == "1" ? 2.0f : 1.0f));
    }
    d.setReal(clisoc::PartCapital, litNombre("QUOTEPARTTITREDETENU"));
    // These fixed values are given to whoever is typed here. Dirigeant must be "1", as
    // chargeDirigeant looks for that flag to find the person at the next load.
    d.setText(clisoc::Associe, "O");
    d.setText(clisoc::Dirigeant, "1");
    d.setText(clisoc::MARQUE, "E");
    d.setText(clisoc::Regime, "2");

    p.fixeReel(RNIEXISTANT, static_cast<float>(litNombre("RNIEXISTANT")));
    p.fixeTexte(STATUTACTUEL, Gauche(litChamp("STATUTACTUEL"), 1));
    const std::string caisse = Gauche(litChamp("CAISSECOTISATION"), 1);
    p.fixeTexte(CAISSECOTISATION, caisse);
    // Funds "3" and "9" have separate fields but share Classe, so only the field of the chosen
    // fund may write it.
    if (caisse == "3")
        d.setInteger(clisoc::Classe, static_cast<int16_t>(ChaineEnEntier(sansBlancs(litChamp("CLASSECIPAV")))));
    if (caisse == "9")
        d.setInteger(clisoc::Classe, static_cast<int16_t>(ChaineEnEntier(sansBlancs(litChamp("CLASSECNBF")))));
    // Turned back into a fraction, with 100 as the ceiling: 60 gives 0.6 and 150 gives 1. For
    // another fund the stored value is left alone.
    if (parmi(caisse, {"5", "6", "7", "8"}))
        p.fixeReel(ASSIETTECPAM, static_cast<float>(std::min(litNombre("ASSIETTECPAM"), 100.0) / 100.0));
    if (parmi(caisse, {"5", "8"}))
        p.fixeReel(TAUXDEPASSEMENTHONORAIRE,
                   static_cast<float>(std::min(litNombre("TAUXDEPASSEMENTHONORAIRE"), 100.0) / 100.0));
    if (caisse == "6")
        p.fixeReel(TAUXURSSAFDENTISTE, static_cast<float>(std::min(litNombre("TAUXURSSAFDENTISTE"), 1.0)));
    return refus;
}

// Used by the window and, through the callback set in the constructor, by the rates state.
IssueEnregistrement EnregistreDossierOptimisation(EtatDossierOptimisation& etat)
{
    // The company never lands without its rates, director and parameters.
    const IssueEnregistrement issue = EnregistreFiche([&] {
        // A false from any write ends the sequence there: the rates are not applied to a company
        // that was not written, and a failed director stops the parameters.
        if (!ecritSociete(etat))
            return false;
        // What the category's rates lack is told at every save.
        EffaceSignalementsTaux();
        AppliqueTauxCategorie();
        ActualiseTauxDossierOptimisation(etat.TauxDossierOptimisation);
        const std::string societe = codeSociete(etat.SocieteDossierOptimisation);
        return ecritDirigeant(etat, societe) && ecritParametres(etat, societe);
    });
    // From mode 1 on, opening the rates no longer asks to create the company, and leaving the
    // window keeps it as the current one.
    if (issue == IssueEnregistrement::Ecrit)
        etat.ModeDossierOptimisation = 1;
    return issue;
}

void SupprimeDossierOptimisation(EtatDossierOptimisation& etat)
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    // SupprimeDonneesSociete takes no code, so the row is checked here first: if the company is
    // gone, or the search stops on another one, nothing is deleted.
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code)
        return;
    // Persons with all their rows, rates, products ("ORPARGEN", "ORSCENAR"),
    // welfare rows and the company, in one unit of work.
    SupprimeDonneesSociete();
    // The current codes are emptied once the data is deleted, so they no longer name the deleted
    // company and person.
    etat.DirigeantDossierOptimisation.etat = "NEW";
    CodePersonneCourante.clear();
    CodeSocieteCourante.clear();
}

// mode is both input and result: "NEW" creates, "DLT" deletes, anything else edits. It comes back
// as "VAL" only after a save by that answer was written; otherwise it keeps the value it came
// with.
void SaisieDossierOptimisation(std::string& mode)
{
    EtatDossierOptimisation etat;
    if (mode == "NEW") {
        std::string code;
        NouveauCodeSociete(NumeroUtilisateur, code);
        // Refused before the window is opened, so this return has nothing to close.
        if (sansBlancs(code).empty()) {
            ExecuteWinDev("ERREUR,Aucun numéro d'entreprise n'a pu être attribué : l'entreprise n'est pas créée.");
            return;
        }
        etat.ModeDossierOptimisation = 0;
        CodeSocieteCourante = CompleteChaine(code, 8);
        CodePersonneCourante.clear();
    } else {
        etat.ModeDossierOptimisation = mode == "DLT" ? 2 : 1;
    }
    ExecuteWinDev("OUVRE,OR_Dossier");
    ChargeDossierOptimisation(etat);
    std::string reponse;
    for (;;) {
        AfficheDossierOptimisation(etat);
        // The dossier is shown behind the question, then the loop ends whatever the answer; only 1
        // deletes.
        if (etat.ModeDossierOptimisation == 2) {
            QuestionQuiGarde("Souhaitez-vous supprimer ce dossier et toutes ses simulations ?");
            if (ValeurRetourWinDev == 1)
                SupprimeDossierOptimisation(etat);
            reponse = "ESC";
            break;
        }
        ExecuteWinDev("Ecran,Saisie,/CR");
        reponse = ReponseWinDev;
        const std::string refus = LitFenetreDossierOptimisation(etat);
        // A refused headcount blocks saving and the rates window, but still lets the user leave
        // with ESC.
        if (!refus.empty() && reponse != "ESC") {
            ExecuteWinDev("ERREUR," + refus);
            continue;
        }
        if (reponse == "CHA") {
            // The rates belong to a company that has a row, so a new one is saved first. A refusal
            // or a failed save returns to the window, still in mode 0.
            if (etat.ModeDossierOptimisation == 0) {
                ExecuteWinDev("OUINON,Il est nécessaire de sauvegarder l'entreprise avant de continuer.\n\r"
                              "Confirmez-vous la création de la fiche ?");
                // No rate window on a company that was not written.
                if (ValeurRetourWinDev != 1 || EnregistreDossierOptimisation(etat) != IssueEnregistrement::Ecrit)
                    continue;
            }
            // Taken from the fields just read, so the rates window follows the fund now chosen
            // even if it is not saved; a blank or unknown code gives "1".
            etat.TauxDossierOptimisation.caisse
                = codeBorne(etat.ParametresDossierOptimisation.texte(CAISSECOTISATION), '9');
            SaisieTauxDossierOptimisation(etat.TauxDossierOptimisation);
        }
        if (reponse == "VAL") {
            const IssueEnregistrement issue = EnregistreDossierOptimisation(etat);
            // Failed: the window stays as typed, for the user to save again.
            if (issue == IssueEnregistrement::Echec)
                continue;
            // An outcome that is neither Ecrit nor Echec also closes the window, but leaves mode
            // unchanged for the caller.
            if (issue == IssueEnregistrement::Ecrit)
                mode = "VAL";
        }
        // After any other answer, "CHA" included, the loop shows the state again.
        if (reponse == "VAL" || reponse == "ESC")
            break;
    }
    // A new dossier never written leaves no company open.
    if (etat.ModeDossierOptimisation == 0)
        CodeSocieteCourante.clear();
    ExecuteWinDev("FERME");
}
