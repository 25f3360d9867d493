/*
 * Turns charges statements into report variables, each figure written as formatted text under a
 * document prefix. The three entry points follow one course: cut the comma text into items, queue
 * the report, write the heading variables, then the lines and the totals. One person's statement
 * comes either from stored INTERFA rows or from the statement in memory; the synthesis sums stored
 * rows over three categories. Stored rows are read from the current INTERFA position, so the first
 * must be found before the next are asked for. The director note of a single person relies on
 * CLISOC, loaded when the name is written.
 */
#include "payroll/ImpEtatCharges.h"

#include "payroll/EtatSalarie.h"
#include "payroll/TableSalariesEtat.h"
#include "services/ConstantesAnnuelles.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

// ImpEtatChargesBulletin writes whatever this holds as TOT4, so it has to be set before that call;
// it starts at 0.
double NetImposableBulletin = 0;

namespace {

// The callers address pieces by fixed index, 9 being the highest read, so this must stay above 9.
constexpr int kPieces = 20;

const std::string kFinTab2 = "Un dirigeant mandataire social sans contrat de travail ne relève pas de l'assurance chômage. ";
const std::string kFinTab3 = "La contribution d'assurance chômage, recouvrée par l'URSSAF, aurait été de ";

std::vector<std::string> decoupe(std::string_view texte)
{
    std::vector<std::string> pieces;
    DecoupeCaractere(texte, pieces, ",", kPieces);
    // A short text can give fewer pieces. Filling up with empty strings lets callers read v[9] of
    // a three-item row as empty instead of reading past the vector.
    pieces.resize(kPieces);
    return pieces;
}

std::string selection()
{
    std::string s;
    for (int i = 0; i < 34; ++i)
        s += "O,";
    return s;
}

std::string montant(double valeur)
{
    return FormatMontant(false, valeur);
}

// Two decimals and thousands separators; "0.00" for 0.
std::string deuxDecimales(double valeur)
{
    return MilliersDecimalesImprimes(ReelEnChaine(1, 2, valeur));
}

// An amount in cents, as deuxDecimales writes euros.
std::string enEuros(int64_t centimes)
{
    // Cents become euros only here, once the sums are done: 123456 is written from 1234.56.
    return deuxDecimales(static_cast<double>(centimes) / 100);
}

// Reads the person into CLISOC (cleared when absent) and writes "personne".
void personne(const std::string& prefixe)
{
    salaries::litPersonne(salaries::clePersonne(CodePersonneCourante, CodeSocieteCourante));
    EcritVariable(prefixe, "personne",
                  Civilite(CLISOC.text(clisoc::Sexe), true, false) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2) + " "
                      + NettoieChaine(CLISOC.text(clisoc::NOM), 2));
}

// The open company's name for the divider page; the SOCIETE buffer is kept.
void nomSociete(const std::string& prefixe)
{
    // The search below loads another row into this shared buffer. The restore at the end is
    // reached whether the company is found or not; an early return in between would leave the
    // wrong row loaded for the callers.
    const std::vector<uint8_t> societe = SOCIETE.save();
    const std::string code = CompleteChaine(CodeSocieteCourante, 8);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // A search can stop on a neighbouring key, so the key is rebuilt from its two fields and
    // compared. On a mismatch NOMSOCIETE is not written.
    if (!HEnDehors() && SOCIETE.text(societe::NUMCOMMER) + SOCIETE.text(societe::NUMSOC) == NettoieChaine(code, 2))
        EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2));
    SOCIETE.restore(societe);
}

void colonne(const std::string& prefixe, int colonne, int ligne, const std::string& valeur)
{
    EcritVariable(prefixe, "COL" + std::to_string(colonne) + rowNumber(ligne), valeur);
}

// FINTAB2 and FINTAB3 for a director whose statement kept the unemployment
// contribution aside (the person in CLISOC).
void finDirigeant(const std::string& prefixe, const std::string& chomage)
{
    // The test reads the record in CLISOC, so personne must have run first for the person being
    // printed.
    if (!DirigeantEtat(CLISOC))
        return;
    EcritVariable(prefixe, "FINTAB2", kFinTab2);
    EcritVariable(prefixe, "FINTAB3", kFinTab3 + chomage + ".");
}

// The first INTERFA row of `motClef` (exchange rows carry no code).
bool premiereLigne(const std::string& motClef)
{
    // The key is 14 blanks, where the code would stand, followed by the keyword. Both parts are
    // checked on the row reached, because the search may land on another key when there is no such
    // row.
    HLitRecherche("INTERFA", "CODINT", std::string(14, ' ') + motClef);
    return !HEnDehors() && INTERFA.text(interfa::CODE).empty() && INTERFA.text(interfa::MOTCLEF) == motClef;
}

// Goes on from the row last read, so nothing may move the position in INTERFA between two calls.
// The walk ends at the end of the table or at the first row with a code or another keyword.
bool ligneSuivante(const std::string& motClef)
{
    HLitSuivant("INTERFA", "CODINT");
    return !HEnDehors() && INTERFA.text(interfa::CODE).empty() && INTERFA.text(interfa::MOTCLEF) == motClef;
}

// The rules of another year that the statements applied, said under the
// table ("REGLES"); nothing when the study year has its own.
void mentionRegles(const std::string& prefixe)
{
    const int annee = AnneeNumerique(AnneeParametres);
    const std::string mention = MentionReglesAppliquees(annee);
    if (!mention.empty())
        EcritVariable(prefixe, "REGLES", "Charges de " + std::to_string(annee) + " : " + mention + ".");
}

// Selects the contributions that TOT4 adds back. The match is on exact text and case: "CSG non
// déductible" is taken and "CSG déductible" is not, so rewording a statement label can change the
// printed net taxable pay.
bool contientCsgCrds(const std::string& libelle)
{
    return libelle.find("CSG n") != std::string::npos || libelle.find("CRDS") != std::string::npos;
}

} // namespace

// The rows are expected in a fixed order: the heading, which premiereLigne reaches, then the
// statement lines and the total, which ligneSuivante steps through.
void ImpEtatCharges(const std::string& texte)
{
    const std::vector<std::string> pieces = decoupe(texte);
    const std::string prefixe = Gauche(pieces[0], 14);
    // Any non-zero number means simulated, so 1 and -1 act alike. The flag also picks the keyword
    // letter below, and so which set of rows is printed.
    const bool simule = ChaineEnEntier(NettoieChaine(pieces[1], 3)) != 0;
    AjouteImpression("IWETATC", prefixe, selection());
    nomSociete(prefixe);
    EcritVariable(prefixe, "letype", simule ? "Simulé" : "Existant");
    personne(prefixe);

    // The 12 characters are 2 for "BS", 1 for the kind and at most 9 of the person code.
    const std::string motClef = Gauche(std::string("BS") + (simule ? "S" : "E") + CodePersonneCourante, 12);
    if (!premiereLigne(motClef))
        return;

    std::vector<std::string> v = decoupe(INTERFA.longText());
    const int nombre = ChaineEnEntier(NettoieChaine(v[1], 3));
    const double salaire = ChaineEnReel(v[2]);
    const double article82 = ChaineEnReel(v[3]);
    EcritVariable(prefixe, "salaire", montant(salaire));
    EcritVariable(prefixe, "Art82", montant(article82));
    colonne(prefixe, 1, 1, "Rémunération");
    colonne(prefixe, 2, 1, montant(salaire));
    for (int c = 3; c <= 6; ++c)
        colonne(prefixe, c, 1, "");
    // The salary takes row 1 and the statement lines start at row 3, hence two rows more than the
    // heading's count: 12 lines give 14.
    EcritVariableEntier(prefixe, "DUREE", nombre + 2);

    double csgCrds = 0;
    bool total = false;
    int ligne = 3;
    while (ligneSuivante(motClef)) {
        v = decoupe(INTERFA.longText());
        // Leaving the loop here keeps the total row in v, and the totals after the loop are read
        // from it.
        if (v[0].rfind("TOTAL", 0) == 0) {
            total = true;
            break;
        }
        colonne(prefixe, 1, ligne, v[0]);
        colonne(prefixe, 2, ligne, FormatMontantTexte(v[1], false));
        colonne(prefixe, 3, ligne, FormatPourcentage(v[2], false, 3));
        colonne(prefixe, 4, ligne, FormatMontantTexte(v[3], false));
        colonne(prefixe, 5, ligne, FormatPourcentage(v[4], false, 3));
        colonne(prefixe, 6, ligne, FormatMontantTexte(v[5], false));
        // The raw item is summed, not the formatted text. These amounts are withheld from pay but
        // not deductible for income tax.
        if (contientCsgCrds(v[0]))
            csgCrds += ChaineEnReel(v[3]);
        ++ligne;
    }

    // Without a "TOTAL" row the totals are 0, not another row's values.
    const double salarial = total ? ChaineEnReel(v[3]) : 0;
    const double patronal = total ? ChaineEnReel(v[5]) : 0;
    const std::string chomage = total ? v[6] : std::string();
    EcritVariable(prefixe, "TOT1", montant(patronal));
    EcritVariable(prefixe, "TOT2", montant(salarial));
    EcritVariable(prefixe, "TOT3", montant(salaire - salarial));
    // With a salary of 40000, 9000 of employee contributions, 1100 of them CSG/CRDS taken above,
    // and 1000 of article 82, TOT3 is 31000 and TOT4 is 31000 + 1000 + 1100 = 33100.
    EcritVariable(prefixe, "TOT4", montant(salaire - salarial + article82 + csgCrds));
    if (article82 > 0) {
        // The person's own existing article 82 rubric says whether it bears the charges.
        LitRubriquesSurcomplementaires("", CodeSocieteCourante, CodePersonneCourante, "82001");
        EcritVariable(prefixe, "FINTAB1",
                      Gauche(RETSURCO.text(retsurco::OPTION), 1) == "O" ? "* Charges URSSAF comprises"
                                                                        : "* Charges URSSAF non prises en compte");
    }
    finDirigeant(prefixe, FormatMontantTextePhrase(chomage, true));
    mentionRegles(prefixe);
}

// Reads no INTERFA row: the lines and totals come from TableSalariesEtat, so the statement must
// have been computed for this person, and not cleared or replaced, before the call. Here the
// simulated flag changes only the heading word.
void ImpEtatChargesBulletin(const std::string& texte)
{
    const std::vector<std::string> pieces = decoupe(texte);
    const std::string prefixe = Gauche(pieces[0], 14);
    const bool simule = ChaineEnEntier(NettoieChaine(pieces[1], 3)) != 0;
    const double salaire = ChaineEnReel(pieces[2]);
    const double article82 = ChaineEnReel(pieces[3]);
    AjouteImpression("IWETATC", prefixe, selection());
    nomSociete(prefixe);
    EcritVariable(prefixe, "letype", simule ? "Simulation" : "Existant");
    personne(prefixe);
    EcritVariable(prefixe, "salaire", montant(salaire));
    EcritVariable(prefixe, "Art82", montant(article82));
    colonne(prefixe, 1, 1, "Rémunération annuelle");
    colonne(prefixe, 2, 1, montant(salaire));
    for (int c = 3; c <= 6; ++c)
        colonne(prefixe, c, 1, "");
    for (int c = 1; c <= 6; ++c)
        colonne(prefixe, c, 2, "");

    // The count is held between 0 and the line before the totals, so a wrong count can neither
    // print the totals as an ordinary line nor read beyond them.
    const int nombre = std::max<int>(0, std::min<int>(NbSalariesEtat, LigneTotaux - 1));
    EcritVariableEntier(prefixe, "DUREE", nombre + 2);
    for (int i = 1; i <= nombre; ++i) {
        LigneEtat& l = TableSalariesEtat[i];
        // Works on the stored one-byte text, where 0xA0 is the non-breaking space, and before
        // Libelle() is read. On UTF-8 the same replacement would break letters such as à, whose
        // second byte is 0xA0.
        for (uint8_t& octet : l.LibelleOctets)
            if (octet == 0xA0)
                octet = ' ';
        const int ligne = i + 2;
        colonne(prefixe, 1, ligne, l.Libelle());
        colonne(prefixe, 2, ligne, montant(l.Base.valeur()));
        colonne(prefixe, 3, ligne, ReelEnPourcentage(false, 3, l.TauxSalarial.valeur()));
        colonne(prefixe, 4, ligne, montant(l.MontantSalarial.valeur()));
        colonne(prefixe, 5, ligne, ReelEnPourcentage(false, 3, l.TauxPatronal.valeur()));
        colonne(prefixe, 6, ligne, montant(l.MontantPatronal.valeur()));
    }

    const LigneEtat& totaux = TableSalariesEtat[LigneTotaux];
    const double salarial = totaux.MontantSalarial.valeur();
    EcritVariable(prefixe, "TOT1", montant(totaux.MontantPatronal.valeur()));
    EcritVariable(prefixe, "TOT2", montant(salarial));
    EcritVariable(prefixe, "TOT3", montant(salaire - salarial));
    EcritVariable(prefixe, "TOT4", montant(NetImposableBulletin));
    // The theoretical contribution is quoted as one figure, the employer and employee parts
    // together.
    finDirigeant(prefixe,
                 FormatMontantPhrase(true, CotisationsChomageTheoriques.Patronal + CotisationsChomageTheoriques.Salarial));
    mentionRegles(prefixe);
}

// Each category is read and summed in one pass, its persons written as they come. The sums are
// kept by category because the final block prints them again as rows before adding them up.
void ImpEtatChargesSynthese(const std::string& texte)
{
    const std::vector<std::string> pieces = decoupe(texte);
    const std::string prefixe = Gauche(pieces[0], 14);
    // Only a capital "S" selects the simulation; an empty item or any other letter gives the
    // existing rows.
    const std::string genre = Gauche(pieces[2], 1) == "S" ? "S" : "E";
    AjouteImpression("IWETATCS", prefixe, selection());
    nomSociete(prefixe);
    EcritVariable(prefixe, "ETCSLetype", genre == "S" ? "(simulation)" : "(existant)");

    static const char* const kTitres[] = {"ETCSCadres", "ETCSArt36", "ETCSNonCadres"};
    static const char* const kMots[] = {"cadres", "art36", "non cadres"};
    // The order is that of items 1 to 6 of a row, and the same index k addresses the sums and the
    // ETCSFIN variables. Moving a name here would put figures under the wrong heading.
    static const char* const kColonnes[] = {"ETCSSalaire", "ETCSSalaireNet", "ETCSSalaireAPayer",
                                            "ETCSChargesSalariales", "ETCSChargesPatronales", "ETCSTotalCharges"};
    // In cents: the rows' figures have two decimals, their sums keep them
    // exactly.
    std::array<std::array<int64_t, 6>, 3> sommes{};
    bool trouvee = false;
    // The notes: article 82 premiums with and without the charges, directors
    // and the unemployment contribution they would have paid.
    bool avecCharges = false, sansCharges = false, dirigeant = false;
    double chomage = 0;

    for (int s = 1; s <= 3; ++s) {
        const std::string categorie = std::to_string(s);
        // For example "BZE2" for the existing rows of the second category, "art36".
        const std::string motClef = "BZ" + genre + categorie;
        std::array<int64_t, 6>& somme = sommes[static_cast<size_t>(s - 1)];
        if (!premiereLigne(motClef))
            continue;
        EcritVariable(prefixe, kTitres[s - 1], kMots[s - 1]);
        trouvee = true;
        int p = 0;
        // premiereLigne already stands on the first row, so the row is handled before the next one
        // is asked for.
        do {
            ++p;
            const std::vector<std::string> v = decoupe(INTERFA.longText());
            const std::string numero = rowNumber(p, 4);
            EcritVariable(prefixe, categorie + "ETCSNomPrenom" + numero, v[0]);
            for (size_t k = 0; k < 6; ++k) {
                EcritVariable(prefixe, categorie + kColonnes[k] + numero, MilliersDecimalesImprimes(v[k + 1]));
                // Rounding is needed because a decimal amount is seldom exact in binary: 0.29 *
                // 100 gives 28.999999999999996, which truncation would turn into 28 cents.
                somme[k] += std::llround(ChaineEnReel(v[k + 1]) * 100);
            }
            const std::string article82 = NettoieChaine(v[7], 3);
            // An item that is neither "O" nor "N" sets no flag, so persons without such a mark do
            // not affect the note.
            avecCharges = avecCharges || article82 == "O";
            sansCharges = sansCharges || article82 == "N";
            if (NettoieChaine(v[8], 3) == "1") {
                dirigeant = true;
                chomage += ChaineEnReel(v[9]);
            }
        } while (ligneSuivante(motClef));
        EcritVariableEntier(prefixe, categorie + "ETCSNOMBRE", p);
        for (size_t k = 0; k < 6; ++k)
            EcritVariable(prefixe, categorie + "ETCSFIN" + std::to_string(k + 1), enEuros(somme[k]));
        // Salary plus employer charges: 30000.00 and 12000.00 give 42000.00.
        EcritVariable(prefixe, categorie + "ETCSFIN7", enEuros(somme[0] + somme[4]));
    }
    // When no category has rows, the report keeps only its heading: no rules, no totals and no
    // notes.
    if (!trouvee)
        return;
    mentionRegles(prefixe);

    EcritVariable(prefixe, "ETCSTotal", "total");
    // Prefix "4" is the block of totals, with one row per category. A category without rows still
    // has its row there, with sums of 0.
    EcritVariable(prefixe, "4ETCSNOMBRE", "3");
    static const char* const kCategories[] = {"Cadres", "Article 36", "Non cadres"};
    for (int c = 1; c <= 3; ++c) {
        const std::string numero = rowNumber(c, 4);
        EcritVariable(prefixe, "4ETCSNomPrenom" + numero, kCategories[c - 1]);
        for (size_t k = 0; k < 6; ++k)
            EcritVariable(prefixe, std::string("4") + kColonnes[k] + numero,
                          enEuros(sommes[static_cast<size_t>(c - 1)][k]));
    }
    // Adds the cents of the categories, not their printed texts, so the grand total agrees exactly
    // with the three rows above it.
    for (size_t k = 0; k < 6; ++k)
        EcritVariable(prefixe, "4ETCSFIN" + std::to_string(k + 1),
                      enEuros(sommes[0][k] + sommes[1][k] + sommes[2][k]));

    // Only "O" seen means all marked premiums bear the charges, only "N" means none does, and both
    // together give the mixed wording.
    if (avecCharges || sansCharges)
        EcritVariable(prefixe, "FINTAB1",
                      !sansCharges       ? "* Charges URSSAF comprises"
                          : !avecCharges ? "* Charges URSSAF non prises en compte"
                                         : "* Charges URSSAF comprises ou non selon l'option de chaque salarié");
    if (dirigeant) {
        EcritVariable(prefixe, "FINTAB2", kFinTab2);
        EcritVariable(prefixe, "FINTAB3", kFinTab3 + FormatMontantPhrase(true, chomage) + ".");
    }
}
