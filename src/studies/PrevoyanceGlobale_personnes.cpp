/*
 * Fills the two per-person tables of the collective provident document, one for death amounts and
 * one for incapacity and disability. A preparer collects the persons of the current category,
 * picks one guarantee record for the whole table, loads the ceiling, then reads, computes and
 * writes person by person. CalculeMontantsPrevoyance turns the guarantees and a salary into
 * amounts and is the part other provident documents can call. The work goes through shared state:
 * the CLISOC buffer is moved by the reads, and the salary split passes through the globals
 * TrancheA, TrancheB and TrancheC. The ceiling therefore has to be loaded before the first
 * computation.
 */
#include "studies/PrevoyanceGlobale.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/PrevoyanceGlobale_p.h"

#include <array>
#include <string>

namespace {

// The category in the per-person sentences.
std::string motCategorie(const std::string& categorie)
{
    if (categorie == "1")
        return "cadres";
    if (categorie == "2")
        return "article 36";
    if (categorie == "3")
        return "non cadres";
    // Another category gives an empty word, and the sentence then shows two blanks in a row.
    return {};
}

// What the tables need of one person, amounts in single precision.
struct Personne {
    std::string nom; // "Name First name", each trimmed
    bool marie = false;
    float enfants = 0;
    float salaire = 0; // with the article 82 amount in the simulated variant
};

// Moves CLISOC to the person's row and copies out what the tables need, so a later read of the
// buffer can't change it.
Personne litPersonne(const std::string& code, const std::string& variante)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    const std::string cle = CompleteChaine(code, 9) + societe;
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // The key is the code on 9 characters and the company on 8. A search that lands on another key
    // must not lend that person's fields to this one, so the buffer is cleared first.
    if (HEnDehors() || CLISOC.keyText(1) != cle)
        CLISOC.clear();
    Personne p;
    p.nom = NettoieChaine(CLISOC.text(clisoc::NOM), 3) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 3);
    p.marie = SupprimeEspaces(CLISOC.text(clisoc::SituationFamille)) == "M";
    p.enfants = CLISOC.integer(clisoc::EnfantsACharge);
    p.salaire = static_cast<float>(SalaireExact(CLISOC));
    // The amount joins the salary before the split into tranches, so it raises the simulated
    // benefits as ordinary salary would.
    if (variante == "S") {
        LitRubriquesSurcomplementaires("", societe, code, "82002");
        p.salaire += static_cast<float>(RETSURCO.real(retsurco::MONTANT));
    }
    return p;
}

std::string montant(float valeur)
{
    return FormatMontant(false, valeur);
}

void chargePlafond()
{
    // The first four characters of today's date are the year.
    ChargePlafondSecu(Gauche(DateDuJour(0), 4), "A");
}

// Σ_t (n × g[parEnfant],t + g[base],t) × T_t; parEnfant 0: none.
float capital(const GarantiesPrevoyanceCategorie& g, const std::array<float, 3>& t, int base, int parEnfant, float n)
{
    // With 2 children, a base of 1 and 0.1 per child on tranche A, and 30000 in that tranche, the
    // term is (2 × 0.1 + 1) × 30000 = 36000. Real fields start at 4, which leaves 0 free to mean
    // no child part.
    float total = 0;
    for (int i = 0; i < 3; ++i)
        total += ((parEnfant != 0 ? n * g.g(parEnfant, i) : 0.f) + g.g(base, i)) * t[static_cast<size_t>(i)];
    return total;
}

} // namespace

MontantsPrevoyance CalculeMontantsPrevoyance(const GarantiesPrevoyanceCategorie& g, float salaire, bool marie,
                                             float enfants)
{
    // The split leaves its result in globals, which are copied to t at once; the formulas below
    // then work on this salary only.
    RepartitTranchesPlafond(salaire);
    const std::array<float, 3> t
        = {static_cast<float>(TrancheA), static_cast<float>(TrancheB), static_cast<float>(TrancheC)};
    MontantsPrevoyance m;
    // Every status other than married takes the MALCVDS rate; the child part is added in both
    // cases.
    m.maladie = capital(g, t, marie ? prevsoc::MALMAR : prevsoc::MALCVDS, prevsoc::MALENF, enfants);
    // Accident and circulation each add their own supplement to the sickness capital, not to one
    // another. With 30000 for sickness and supplements of 30000 and 60000, the results are 30000,
    // 60000 and 90000.
    m.accident = m.maladie + capital(g, t, marie ? prevsoc::ACCMAR : prevsoc::ACCCVDS, prevsoc::ACCENF, enfants);
    m.circulation = m.maladie + capital(g, t, marie ? prevsoc::CIRMAR : prevsoc::CIRCVDS, prevsoc::CIRENF, enfants);
    m.education = capital(g, t, prevsoc::RENTEEDUC, 0, 0);
    m.conjointDecede = capital(g, t, prevsoc::DCCONJPRED, 0, 0);
    m.conjointActif = capital(g, t, prevsoc::DCCONJACT, 0, 0);
    m.renteConjoint = capital(g, t, prevsoc::RENTECONJ, 0, 0);
    m.indemnites = capital(g, t, prevsoc::PRESTIN, 0, 0);
    // The percentage is taken on the whole salary, not on one tranche: 25000 of allowance for
    // 50000 of salary gives 50. The test avoids a division by zero.
    m.pourcentage = salaire != 0 ? m.indemnites / salaire * 100 : 0.f;
    m.invalidite = {capital(g, t, prevsoc::RINV1, 0, 0), capital(g, t, prevsoc::RINV2, 0, 0),
                    capital(g, t, prevsoc::RINV3, 0, 0)};
    return m;
}

// The codes of entries 1 to n must be in place before the call, since the names are found from
// them.
void TrieListePersonnes(ListePersonnesPrevoyance& liste, int32_t n)
{
    liste.NbPersonnesPrevoyance = n;
    ChargeNomsClients(liste.entrees, n);
}

// Walks the company's CLISOC rows and keeps the codes of those in the category; the buffer is left
// wherever the walk ended.
void CollecteCategorie(ListePersonnesPrevoyance& liste)
{
    TrieListePersonnes(liste, 0);
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    int32_t n = 0;
    // The walk follows the company key, so the first row of another company ends it. The search
    // takes the padded code, the comparison the cleaned one.
    for (HLitRecherche("CLISOC", "CODSOC", societe);
         !HEnDehors() && CLISOC.text(clisoc::CODSOC) == NettoieChaine(societe, 2); HLitSuivant("CLISOC", "CODSOC")) {
        if (CLISOC.text(clisoc::CATEGORIE) != CategorieCourante)
            continue;
        ++n;
        // Entry 0 is unused, so the third person needs a size of 4.
        if (liste.entrees.size() < static_cast<size_t>(n) + 1)
            liste.entrees.resize(static_cast<size_t>(n) + 1);
        liste.entrees[static_cast<size_t>(n)].Code = CLISOC.text(clisoc::CODCLI);
    }
    // Naming and sorting wait until the walk is over because they work on the complete list.
    TrieListePersonnes(liste, n);
}

// The table is written even for a category without persons: its headings are there and its count
// is 0.
void PrepareGarantiesDeces(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    EcritVariable(p, "PRDC", "1");
    ListePersonnesPrevoyance liste;
    CollecteCategorie(liste);
    const GarantiesPrevoyanceCategorie g = GarantiesRetenues(variante, CategorieCourante);
    const std::string nomSociete = NomSocietePrevoyance();

    EcritVariable(p, "PRDCLG1", "GARANTIES DÉCÈS");
    EcritVariable(p, "PRDCLG2", variante == "E" ? " (existant)" : " (simulé)");
    EcritVariable(p, "PRDCLG3", "Les prestations décès des salariés " + motCategorie(CategorieCourante) + " de la société " + nomSociete + (variante == "E" ? " sont actuellement les suivantes :" : " seraient les suivantes :"));
    const auto cellule = [&](int rang, int colonne, const std::string& texte) {
        // Column 2 of row 3 is named "PRDCCOL2003".
        EcritVariable(p, "PRDCCOL" + std::to_string(colonne) + rowNumber(rang), texte);
    };
    const char* entete1[] = {"Accident", "Rente", "Décès conjoint", "Rente"};
    const char* entete2[] = {"Nom", "Maladie", "Accident", "Circulation", "Éducation", "Ass. Déc.", "Ass. Act.", "conjoint"};
    // The four headings of row 1 are numbered 1 to 4 without regard to the eight columns of row 2:
    // "PRDCCOL1001" holds "Accident" and "PRDCCOL1002" holds "Nom".
    for (int c = 0; c < 4; ++c)
        cellule(1, c + 1, entete1[c]);
    for (int c = 0; c < 8; ++c)
        cellule(2, c + 1, entete2[c]);

    chargePlafond();
    int rang = 2;
    for (int32_t i = 1; i <= liste.NbPersonnesPrevoyance; ++i) {
        const Personne personne = litPersonne(liste.entrees[static_cast<size_t>(i)].Code, variante);
        const MontantsPrevoyance m = CalculeMontantsPrevoyance(g, personne.salaire, personne.marie, personne.enfants);
        // Rows 1 and 2 are headings, so the first person goes on row 3.
        ++rang;
        cellule(rang, 1, personne.nom);
        cellule(rang, 2, montant(m.maladie));
        cellule(rang, 3, montant(m.accident));
        cellule(rang, 4, montant(m.circulation));
        cellule(rang, 5, montant(m.education));
        cellule(rang, 6, montant(m.conjointDecede));
        cellule(rang, 7, montant(m.conjointActif));
        cellule(rang, 8, montant(m.renteConjoint));
    }
    // The count leaves out the two heading rows: a last row of 7 means 5 persons.
    EcritVariableEntier(p, "PRDCNB1", rang - 2);
}

void PrepareGarantiesIncapacite(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    EcritVariable(p, "PRIC", "1");
    ListePersonnesPrevoyance liste;
    CollecteCategorie(liste);
    GarantiesPrevoyanceCategorie g = GarantiesRetenues(variante, CategorieCourante);
    // The floors change this local copy and must come before the amounts are computed, or the
    // allowance and annuities would miss them.
    AppliquePlanchersIncapacite(g);
    const std::string nomSociete = NomSocietePrevoyance();

    EcritVariable(p, "PRICLG1", "GARANTIE INCAPACITÉ INVALIDITÉ");
    EcritVariable(p, "PRICLG2", variante == "E" ? "(existant)" : "(simulé)");
    EcritVariable(p, "PRICLG3", "Les prestations incapacité, invalidité des salariés " + motCategorie(CategorieCourante) + " de la société " + nomSociete + (variante == "E" ? " sont les suivantes :" : " seraient les suivantes :"));
    const auto cellule = [&](int rang, int colonne, const std::string& texte) {
        EcritVariable(p, "PRICCOL" + std::to_string(colonne) + rowNumber(rang), texte);
    };
    cellule(1, 2, "Incapacité temporaire");
    cellule(1, 3, "Incapacité permanente");
    cellule(2, 2, "Franchise");
    cellule(2, 3, "Indemnités");
    cellule(3, 2, "maladie");
    cellule(3, 3, "accident");
    cellule(3, 4, "journalières");
    const char* entete4[] = {"Nom", "H", "SH", "H", "SH", "(en %)", "Catégorie 1", "Catégorie 2", "Catégorie 3"};
    for (int c = 0; c < 9; ++c)
        cellule(4, c + 1, entete4[c]);

    chargePlafond();
    int rang = 4;
    for (int32_t i = 1; i <= liste.NbPersonnesPrevoyance; ++i) {
        const Personne personne = litPersonne(liste.entrees[static_cast<size_t>(i)].Code, variante);
        const MontantsPrevoyance m = CalculeMontantsPrevoyance(g, personne.salaire, personne.marie, personne.enfants);
        // The skip comes before the row number advances, so the rows stay without gaps and the
        // count leaves the person out.
        if (EstVide(personne.nom))
            continue;
        ++rang;
        cellule(rang, 1, personne.nom);
        // The four waiting periods come straight from the record and are the same on every row;
        // only the percentage and the annuities depend on the person.
        cellule(rang, 2, ReelEnTexte(g.g(prevsoc::FRAMALH1)));
        cellule(rang, 3, ReelEnTexte(g.g(prevsoc::FRAMALSH1)));
        cellule(rang, 4, ReelEnTexte(g.g(prevsoc::FRAACCH1)));
        cellule(rang, 5, ReelEnTexte(g.g(prevsoc::FRAACCSH1)));
        cellule(rang, 6, FormatPourcentageReel(false, 2, m.pourcentage));
        for (int c = 0; c < 3; ++c)
            cellule(rang, c + 7, montant(m.invalidite[static_cast<size_t>(c)]));
    }
    // Four heading rows are taken off: a last row of 6 means 2 persons.
    EcritVariableEntier(p, "PRICNB1", rang - 4);
}
