/*
 * Runs the window where one person of a company is added, changed or deleted. The CLISOC record is
 * loaded into a working copy, shown, read back and checked; CLISOC itself changes only on a save,
 * which also keeps the headcounts and the career rows in step. SaisiePersonneOptimisation drives
 * this loop. The sub-windows work on the stored person, so the edits are saved before one opens
 * and the record is loaded again after it. A second copy, taken at loading, tells whether the
 * pension scheme or category has changed.
 */
#include "studies/PersonneOptimisation.h"

#include "pensions/DroitsRetraite.h"
#include "pensions/PlafondsSecu.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/IdentiteClient.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/SalaireExact.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/PyramideAges.h"
#include "services/tables/Champs.h"
#include "services/tables/HF.h"
#include "studies/BulletinSimulation.h"
#include "studies/EntrepriseOptimisation.h"
#include "studies/PrevoyanceGerants.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <vector>

namespace {

// Number of the CODSOCCLI key for keyText; it goes with the index name given to the searches.
constexpr int kCleCODSOCCLI = 3;
constexpr const char* kFenetre = "hommes";
// Profession of the default career for a person outside category "0".
constexpr const char* kProfessionSalarie = "03000";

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

// The capital share is a fraction, hence the four decimals: 0.3333 stands for 33.33 %.
std::string quatreDecimales(double valeur)
{
    return ReelEnChaine(1, 4, valeur);
}

// CODSOCCLI of a person record: company code + person code.
std::string cleSocieteClient(const RecordBuffer& p)
{
    return CompleteChaine(p.text(clisoc::CODSOC), 8) + CompleteChaine(p.text(clisoc::CODCLI), 9);
}

// CODCLISOC of a person record: person code + company code.
std::string cleClientSociete(const RecordBuffer& p)
{
    return CompleteChaine(p.text(clisoc::CODCLI), 9) + CompleteChaine(p.text(clisoc::CODSOC), 8);
}

// Both sides get the same cleaning, so the padding of a stored key does not make it differ.
bool memeCle(const std::string& a, const std::string& b)
{
    return NettoieChaine(a, 2) == NettoieChaine(b, 2);
}

// "QUALITE": category and associate flag.
struct Qualite {
    const char* code;
    const char* categorie;
    const char* associe;
};
// Read both ways: category "2" with flag "0" shows quality "4", and choosing "4" writes them back.
// Category "0" has a single row.
constexpr Qualite kQualites[] = {
    {"1", "1", "1"},
    {"2", "1", "0"},
    {"3", "2", "1"},
    {"4", "2", "0"},
    {"5", "0", "1"},
};

// Dates begin with the year: "20240315" gives 2024.
int annee(const std::string& date)
{
    return ChaineEnEntier(Gauche(date, 4));
}

// Writes the buffer of `table` as the row of `cle` (read by `index`): changed
// when it exists, added otherwise. False when the write did not land.
bool ecritLigne(const char* table, const char* index, const std::string& cle, int numeroCle)
{
    // `numeroCle` must be the key number of `index`, as the row found is compared through it.
    RecordBuffer& b = *recordBuffer(table);
    // The search reads into the buffer that holds the new values, so they are set aside and put
    // back before writing. The search must still come first, since HModifie acts on the row it
    // found.
    const std::vector<uint8_t> ligne = b.save();
    HLitRecherche(table, index, cle);
    const bool existe = !HEnDehors() && memeCle(b.keyText(numeroCle), cle);
    b.restore(ligne);
    if (existe)
        HModifie(table);
    else
        HAjoute(table);
    return hfLastWriteStatus() == HFWriteStatus::Done;
}

// The company's headcounts and the date they band their persons at, as stored, into the company window's working
// record, so that its next save does not write back the old ones.
void reprendEffectifs(EtatEntrepriseOptimisation& entreprise)
{
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code)
        return;
    // Only these fields are copied, byte for byte, so the other edits of the company window
    // survive.
    for (int champ : {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD, societe::NBAUT, societe::TOTEFF,
                      kChampDateEffectifs, societe::EffectifsTapes, societe::EffectifsTapesSuite}) {
        const auto source = SOCIETE.fieldBytes(champ);
        const auto cible = entreprise.SocieteEntrepriseOptimisation.fieldBytes(champ);
        std::copy(source.begin(), source.end(), cible.begin());
    }
}

// After a sub-window that works on the stored person (the person was saved
// just before it): what it changed, the retirement age for one, is kept.
void recharge(EtatPersonneOptimisation& etat)
{
    // Refreshes the initial copy too, so later comparisons start from what is stored.
    ChargePersonneOptimisation(etat, cleSocieteClient(etat.PersonneOptimisation));
}

} // namespace

const char* ProfessionRegime(const std::string& regime)
{
    const std::string r = sansBlancs(regime);
    // "3" gives the third entry of the table; an empty, longer or non-digit value, and "0", give
    // the first. The table must hold nine entries.
    if (r.size() == 1 && r[0] >= '1' && r[0] <= '9')
        return RegimesNonSalaries[static_cast<size_t>(r[0] - '1')].profession;
    return RegimesNonSalaries[0].profession;
}

EtatPersonneOptimisation::EtatPersonneOptimisation(EtatEntrepriseOptimisation& e)
    : entreprise(e)
    , PersonneOptimisation("CLISOC", CLISOC.size())
    , PersonneOptimisationInitiale("CLISOC", CLISOC.size())
{
}

void ChargePersonneOptimisation(EtatPersonneOptimisation& etat, const std::string& cle)
{
    RecordBuffer& p = etat.PersonneOptimisation;
    p.clear();
    HLitRecherche("CLISOC", "CODSOCCLI", cle);
    // A blank key is refused on its own, as it would equal a blank stored key. When nothing
    // matches, the record stays cleared and CodePersonneCourante keeps its value.
    if (!HEnDehors() && !sansBlancs(cle).empty() && memeCle(CLISOC.keyText(kCleCODSOCCLI), cle)) {
        p.restore(CLISOC.save());
        // The current accounts are edited as one amount each.
        for (int champ : {clisoc::Montants1, clisoc::Montants2}) {
            // The four amounts are folded into the first: 100, 50, 0 and 25 become 175, 0, 0 and
            // 0. The window shows and reads back only the first, so saving keeps the total.
            double somme = 0;
            for (int i = 1; i <= 4; ++i)
                somme += p.real(champ, i);
            p.setReal(champ, somme, 1);
            for (int i = 2; i <= 4; ++i)
                p.setReal(champ, 0, i);
        }
        CodePersonneCourante = p.text(clisoc::CODCLI);
    }
    // Taken after the folding, so both copies start out identical.
    etat.PersonneOptimisationInitiale.restore(p.save());
}

void NouvellePersonneOptimisation(EtatPersonneOptimisation& etat)
{
    RecordBuffer& p = etat.PersonneOptimisation;
    p.clear();
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    std::string cle;
    NouveauCodeClient(societe, cle);
    // The new key starts with the person code, on nine characters; the company code is set from
    // the open company.
    const std::string personne = Gauche(cle, 9);
    p.setText(clisoc::CODCLI, personne);
    p.setText(clisoc::CODSOC, societe);
    p.setText(clisoc::Associe, "O");
    p.setText(clisoc::Dirigeant, "1");
    CodePersonneCourante = personne;
    etat.PersonneOptimisationInitiale.restore(p.save());
}

void AffichePersonneOptimisation(const EtatPersonneOptimisation& etat)
{
    const RecordBuffer& p = etat.PersonneOptimisation;
    const RecordBuffer& s = etat.entreprise.SocieteEntrepriseOptimisation;
    AfficheChamp("NOM", p.text(clisoc::NOM));
    AfficheChamp("PRENOM", p.text(clisoc::PRENOM));
    AfficheChamp("NAISS", p.text(clisoc::DateNaiss));
    AfficheChamp("SEXE", p.text(clisoc::Sexe));

    const std::string categorie = p.text(clisoc::CATEGORIE);
    // Quality "1" stands when no row fits, as for a new person whose category is not yet set. For
    // category "0" the flag is ignored.
    std::string qualite = "1";
    for (const Qualite& q : kQualites)
        if (categorie == q.categorie && (categorie == "0" || p.text(clisoc::Dirigeant) == q.associe))
            qualite = q.code;
    AfficheChamp("QUALITE", qualite);

    // No line is selected when the stored situation is unknown to the list.
    if (const int ligne = LigneSituationFamille(p.text(clisoc::SituationFamille)); ligne > 0)
        ExecuteWinDev("Liste,Select,+,SitFam," + std::to_string(ligne));
    AfficheChamp("DTEENT", p.text(clisoc::DateEntreprise));
    AfficheChamp("AGERET", std::to_string(p.integer(clisoc::AgeRetraitePrevu)));
    const double part = p.real(clisoc::PartCapital);
    AfficheChamp("MONTANT2", quatreDecimales(part));
    // Derived from the company record at each display and not read back: a capital of 10000 and a
    // share of 0.25 show 2500.
    AfficheChamp("MONTANT3", quatreDecimales(s.real(societe::CAPITAL) * part));
    AfficheChamp("VALDETENUE", quatreDecimales(s.real(societe::VALECO) * part));
    AfficheChamp("DIVIDENDES", quatreDecimales(p.real(clisoc::Dividendes)));
    AfficheChamp("CPTB0_MTT_1", quatreDecimales(p.real(clisoc::Montants1, 1)));
    AfficheChamp("CPTNB_MTT_1", quatreDecimales(p.real(clisoc::Montants2, 1)));
    AfficheChamp("REMUNERATION", quatreDecimales(SalaireExact(p)));

    // Only category "0" chooses a scheme; the others see the first line of the list.
    const bool gerant = categorie == "0";
    const std::string etatChamp = gerant ? "+" : "I";
    ExecuteWinDev("ECRAN,SELECTION," + etatChamp + ",BTN_MADELIN");
    ExecuteWinDev("ECRAN,SELECTION," + etatChamp + ",CMB_REGIME");
    // The display runs at every turn of the input loop, so the list is emptied first or its
    // entries would pile up.
    ExecuteWinDev("LISTE,SUPPRIME,CMB_REGIME,*");
    for (const RegimeNonSalarie& r : RegimesNonSalaries)
        ExecuteWinDev(std::string("LISTE,AJOUTE,CMB_REGIME,") + r.libelle);
    ExecuteWinDev("LISTE,SELECT,+,CMB_REGIME," + (gerant ? p.text(clisoc::Regime) : std::string("1")));
}

void LitFenetrePersonneOptimisation(EtatPersonneOptimisation& etat)
{
    RecordBuffer& p = etat.PersonneOptimisation;
    p.setText(clisoc::Sexe, Gauche(litChamp("SEXE"), 1));
    const std::string qualite = sansBlancs(litChamp("QUALITE"));
    // A quality outside the table leaves the category and flag as they were.
    for (const Qualite& q : kQualites)
        if (qualite == q.code) {
            p.setText(clisoc::CATEGORIE, q.categorie);
            p.setText(clisoc::Dirigeant, q.associe);
        }
    p.setText(clisoc::NOM, Gauche(litChamp("NOM"), 20));
    p.setText(clisoc::PRENOM, Gauche(litChamp("PRENOM"), 20));
    p.setText(clisoc::DateNaiss, Gauche(litChamp("NAISS"), 8));
    // The answer comes back in TexteRetourWinDev, which has to be read before another command
    // replaces it.
    ExecuteWinDev("LISTE,SELECT,?,SITFAM");
    p.setText(clisoc::SituationFamille, Gauche(TexteRetourWinDev, 1));
    p.setText(clisoc::DateEntreprise, Gauche(litChamp("DTEENT"), 8));
    // An age below 55, an empty field included, becomes 65: 54 gives 65, while 55 is kept. The
    // upper bound keeps the value within the 16 bits of the field.
    const int32_t age = ChaineEnEntier(sansBlancs(litChamp("AGERET")));
    p.setInteger(clisoc::AgeRetraitePrevu,
                 static_cast<int16_t>(age < 55 ? 65 : std::min<int32_t>(age, std::numeric_limits<int16_t>::max())));
    p.setReal(clisoc::PartCapital, ChaineEnReel(litChamp("MONTANT2")));
    p.setReal(clisoc::Dividendes, ChaineEnReel(litChamp("DIVIDENDES")));
    // Writes the first amount only; the other three were set to zero at loading.
    p.setReal(clisoc::Montants1, ChaineEnReel(litChamp("CPTB0_MTT_1")), 1);
    p.setReal(clisoc::Montants2, ChaineEnReel(litChamp("CPTNB_MTT_1")), 1);
    FixeSalaire(p, ChaineEnReel(litChamp("REMUNERATION")));
    p.setText(clisoc::Regime, Gauche(litChamp("CMB_REGIME"), 1));
}

bool ControlePersonneOptimisation(const EtatPersonneOptimisation& etat)
{
    const RecordBuffer& p = etat.PersonneOptimisation;
    // Only the first message is shown, so the order of the tests is the order of priority: a
    // missing date is reported before the age at entry that depends on it.
    std::vector<std::string> erreurs;
    if (EstVide(p.text(clisoc::NOM)))
        erreurs.emplace_back("Le nom de famille est obligatoire.");
    if (EstVide(p.text(clisoc::DateNaiss)))
        erreurs.emplace_back("La date de naissance est obligatoire.");
    if (EstVide(p.text(clisoc::DateEntreprise)))
        erreurs.emplace_back("La date d'entrée en entreprise est obligatoire.");
    // Applies to every quality, although the message speaks of an associate.
    if (static_cast<float>(p.real(clisoc::PartCapital)) == 0.0f)
        erreurs.emplace_back("Les parts de l'associé ne peuvent être de 0 %.");
    if (DureeEnAnnees(p.text(clisoc::DateNaiss), p.text(clisoc::DateEntreprise), 0) < 16)
        erreurs.push_back(NettoieChaine(p.text(clisoc::NOM), 2) + " " + NettoieChaine(p.text(clisoc::PRENOM), 2)
                          + " ne peut entrer dans l'entreprise avant ses 16 ans.");
    if (erreurs.empty())
        return true;
    ExecuteWinDev("INFO," + erreurs.front());
    return false;
}

bool ConfirmeChangementCaisse(const EtatPersonneOptimisation& etat)
{
    const RecordBuffer& p = etat.PersonneOptimisation;
    const RecordBuffer& initiale = etat.PersonneOptimisationInitiale;
    // True means that the save may go on. Without a career there is nothing to check again here;
    // the caller tests for that case itself.
    if (!CarriereExiste(cleClientSociete(p)))
        return true;
    if (p.text(clisoc::Regime) == initiale.text(clisoc::Regime)
        && p.text(clisoc::CATEGORIE) == initiale.text(clisoc::CATEGORIE))
        return true;
    ExecuteWinDev("OUINON,La caisse de cotisation est modifiée, souhaitez-vous vérifier la reconstitution de carrière ?");
    // Answer 1, the wish to check the career, returns false, and the caller then opens the career
    // instead of saving.
    return ValeurRetourWinDev != 1;
}

// Only category "0" is restricted. The result is advisory: the caller lets the user go on after a
// question.
bool GerantMajoritaireAdmis(const EtatPersonneOptimisation& etat)
{
    const std::string forme = etat.entreprise.SocieteEntrepriseOptimisation.text(societe::NUMFORME);
    return etat.PersonneOptimisation.text(clisoc::CATEGORIE) != "0" || forme == kFormeSARL || forme == kFormeEURL;
}

IssueEnregistrement EnregistrePersonneOptimisation(EtatPersonneOptimisation& etat)
{
    // The window is read again here, so callers need not do it before saving.
    LitFenetrePersonneOptimisation(etat);
    RecordBuffer& p = etat.PersonneOptimisation;
    p.setText(clisoc::MARQUE, "E");
    // A new person counts in the headcounts, as a deleted one stops
    // counting; never a person without the career the calculators need.
    const std::string cle = cleSocieteClient(p);
    // Whether the person is new must be settled before the write, after which the row would exist
    // in both cases.
    HLitRecherche("CLISOC", "CODSOCCLI", cle);
    const bool nouvelle = HEnDehors() || !memeCle(CLISOC.keyText(kCleCODSOCCLI), cle);
    const std::string categorie = p.text(clisoc::CATEGORIE);
    // Kept aside now, because the CLISOC buffer is overwritten below and the headcounts need the
    // old birth date beside the new one.
    const std::string naissanceLue = nouvelle ? std::string() : CLISOC.text(clisoc::DateNaiss);
    const IssueEnregistrement issue = EnregistreFiche([&] {
        CLISOC.restore(p.save());
        if (!ecritLigne("CLISOC", "CODSOCCLI", cle, kCleCODSOCCLI))
            return false;
        // A new person adds one to the headcounts; for a known one only the birth date may move
        // them between age bands.
        if (nouvelle)
            salaries::AjusteEffectifs(1, p, "EnregistrePersonneOptimisation");
        else
            salaries::ChangeNaissanceEffectifs(categorie, naissanceLue, p.text(clisoc::DateNaiss),
                                               "EnregistrePersonneOptimisation");
        if (!CarriereExiste(cleClientSociete(p)))
            CreeCarriereParDefaut(p);
        return true;
    });
    if (issue == IssueEnregistrement::Ecrit && nouvelle)
        reprendEffectifs(etat.entreprise);
    return issue;
}

bool EnregistrePourContinuer(EtatPersonneOptimisation& etat)
{
    ExecuteWinDev("OUINON,Souhaitez-vous enregistrer les modifications pour continuer ?");
    if (ValeurRetourWinDev != 1)
        return false;
    // A save that did not land keeps the edits in the window.
    if (EnregistrePersonneOptimisation(etat) != IssueEnregistrement::Ecrit)
        return false;
    // The saved values also become the initial ones, so the change of scheme just saved is not
    // asked about again.
    recharge(etat);
    return true;
}

bool CarriereExiste(const std::string& cle)
{
    const std::string k = sansBlancs(cle);
    if (k.empty())
        return false;
    // Person and company are only the start of the period key, so the first period found is enough
    // and is compared on these two codes alone.
    HLitRecherche("PERIOCLI", "CODCLISOCPER", k);
    return !HEnDehors()
        && sansBlancs(PERIOCLI.text(periocli::CODCLI)) + sansBlancs(PERIOCLI.text(periocli::CODSOC)) == k;
}

void CreeCarriereParDefaut(const RecordBuffer& personne)
{
    const std::string code = CompleteChaine(personne.text(clisoc::CODCLI), 9);
    const std::string societe = CompleteChaine(personne.text(clisoc::CODSOC), 8);
    if (CarriereExiste(code + societe))
        return;
    const std::string profession = personne.text(clisoc::CATEGORIE) == "0"
        ? std::string(ProfessionRegime(personne.text(clisoc::Regime)))
        : std::string(kProfessionSalarie);
    const std::string entree = personne.text(clisoc::DateEntreprise);
    const int debut = annee(entree);
    // Born 19800510, retiring at 65 and entered on 20100301: the career runs from 2010 to 2045, 35
    // years, and ends on 20450301, the month and day of the entry. It counts 140 quarters.
    const int fin = annee(personne.text(clisoc::DateNaiss)) + personne.integer(clisoc::AgeRetraitePrevu);
    const int annees = std::abs(fin - debut);
    const std::string prefixe = code + societe + profession;
    // The pay is used unless it reaches the year's ceiling (the one the
    // calculators take for a year at the ceiling); an unknown ceiling never
    // replaces it.
    const PlafondsSecu plafonds;
    const double salaire = SalaireExact(personne);

    // Covers the period, its yearly salaries and the profession. Each failed write returns early,
    // so valide is reached only when all the rows have landed.
    TransactionHF unite;
    PERIOCLI.clear();
    PERIOCLI.setText(periocli::CODCLI, code);
    PERIOCLI.setText(periocli::CODSOC, societe);
    PERIOCLI.setText(periocli::PROFESSION, profession);
    PERIOCLI.setText(periocli::DEBUT, entree);
    PERIOCLI.setText(periocli::FIN, std::to_string(fin) + Milieu(entree, 5, 4));
    PERIOCLI.setText(periocli::ENCOURS, "O");
    PERIOCLI.setText(periocli::MARQUE, "E");
    // One byte: a career of 64 years or more is held at 255 quarters.
    PERIOCLI.fieldBytes(periocli::NBTRIMPER)[0] = static_cast<uint8_t>(std::min(4 * annees, 255));
    if (!ecritLigne("PERIOCLI", "CODCLISOCPER", prefixe + CompleteChaine(entree, 8), 1))
        return;
    // One row a year from the entry year, the end year left out: 2010 to 2044 for 35 years. Each
    // carries today's salary and four quarters.
    for (int i = 0; i < annees; ++i) {
        const std::string an = std::to_string(debut + i);
        SALCLI.clear();
        SALCLI.setText(salcli::CODCLI, code);
        SALCLI.setText(salcli::CODSOC, societe);
        SALCLI.setText(salcli::PROFESSION, profession);
        SALCLI.setText(salcli::ANNEE, an);
        const double plafond = plafonds.annee(debut + i).plafond;
        SALCLI.setReal(salcli::SALAIRE, salaire);
        // With a ceiling of 40000, a salary of 40000 gives "O" and 39000 gives "N"; an unknown
        // ceiling, read as 0, gives "N". Both are compared in single precision.
        SALCLI.setText(salcli::PLAFOND, plafond > 0 && static_cast<float>(salaire) >= static_cast<float>(plafond) ? "O" : "N");
        SALCLI.setText(salcli::MARQUE, "E");
        SALCLI.fieldBytes(salcli::TRIMESTRES)[0] = 4;
        if (!ecritLigne("SALCLI", "CODCLISOCSAL", prefixe + an, 1))
            return;
    }
    PROFCLI.clear();
    PROFCLI.setText(profcli::CODCLI, code);
    PROFCLI.setText(profcli::CODSOC, societe);
    PROFCLI.setText(profcli::CODPROF, profession);
    PROFCLI.setText(profcli::COTFUTURE, "O");
    PROFCLI.setText(profcli::MARQUE, "E");
    // The profession row is per person, company and profession, so its key is the prefix without a
    // date or year.
    if (!ecritLigne("PROFCLI", "CODCLISOCPROF", prefixe, 1))
        return;
    unite.valide();
}

void SupprimePersonneOptimisation(EtatPersonneOptimisation& etat, const std::string& cle)
{
    HLitRecherche("CLISOC", "CODSOCCLI", cle);
    // The search may stop on another person, so nothing is deleted unless the row found has the
    // requested key.
    if (HEnDehors() || sansBlancs(cle).empty() || !memeCle(CLISOC.keyText(kCleCODSOCCLI), cle))
        return;
    // The codes are copied from the row before the deletion, which works on the same table. The
    // company window takes the new headcounts only when a deletion is reported.
    const std::string personne = CLISOC.text(clisoc::CODCLI);
    const std::string societe = CLISOC.text(clisoc::CODSOC);
    if (SupprimeSalarie(personne, societe))
        reprendEffectifs(etat.entreprise);
}

void SaisiePersonneOptimisation(EtatEntrepriseOptimisation& entreprise, const std::string& mode,
                                const std::string& cle)
{
    EtatPersonneOptimisation etat(entreprise);
    ExecuteWinDev(std::string("OUVRE,") + kFenetre);
    if (mode == "AJO")
        NouvellePersonneOptimisation(etat);
    else
        ChargePersonneOptimisation(etat, cle);
    // The deletion asks nothing here and never enters the input loop; the window is closed at
    // once.
    if (mode == "SUP") {
        SupprimePersonneOptimisation(etat, cle);
        ExecuteWinDev("FERME");
        return;
    }
    AffichePersonneOptimisation(etat);
    // This first reading puts the record in the form the window gives back, such as 65 for an age
    // below 55, before any input.
    LitFenetrePersonneOptimisation(etat);
    std::string code;
    for (;;) {
        AffichePersonneOptimisation(etat);
        ExecuteWinDev("Ecran,Saisie,/CR");
        code = ReponseWinDev;
        LitFenetrePersonneOptimisation(etat);
        // "MAJ" and "ESC" pass unchecked. For the other codes a refused check returns to the input
        // with the values just read.
        if (code != "MAJ" && code != "ESC" && !ControlePersonneOptimisation(etat))
            continue;
        if (code == "SPM" && EnregistrePourContinuer(etat)) {
            SaisiePrevoyanceGerants(entreprise.prevoyance, etat.PersonneOptimisation.save());
            recharge(etat);
        }
        // "VAL" becomes "SRC" when the user wants to check the career or when there is none yet. A
        // new person therefore goes through the save that creates the default career, then the
        // entitlement window, and must validate again, as "SRC" does not leave the loop.
        if (code == "VAL" && (!ConfirmeChangementCaisse(etat) || !CarriereExiste(cleClientSociete(etat.PersonneOptimisation))))
            code = "SRC";
        if (code == "SRC" && EnregistrePourContinuer(etat)) {
            // The entitlement windows must not take the person window down.
            try {
                SaisieDroitsRetraite("SRO", ProfessionRegime(etat.PersonneOptimisation.text(clisoc::Regime)));
            } catch (const std::exception&) {
            }
            recharge(etat);
        }
        if (code == "ETC" && EnregistrePourContinuer(etat)) {
            // ChoixCourant is shared with the simulation and is set before it opens.
            ChoixCourant = "X";
            std::string reponse;
            SimulationBulletin("9", reponse);
            recharge(etat);
        }
        if (code == "VAL" && !GerantMajoritaireAdmis(etat)) {
            ExecuteWinDev("OUINON,Vous ajoutez un gérant majoritaire alors que la société n'est pas une SARL ni une "
                          "EURL,\n\rVoulez-vous poursuivre ?");
            // An empty code matches none of the tests below, so the window stays open without
            // saving.
            if (ValeurRetourWinDev != 1)
                code.clear();
        }
        // A save that failed keeps the window as typed, for the user to save again.
        if (code == "VAL" && EnregistrePersonneOptimisation(etat) == IssueEnregistrement::Echec)
            continue;
        // "ESC" drops only the edits made since the last save; what was stored to open a
        // sub-window remains.
        if (code == "VAL" || code == "ESC")
            break;
    }
    ExecuteWinDev("FERME");
}
