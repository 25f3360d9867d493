#include "studies/TableauxFinanciers.h"

#include "studies/TableauxFinanciers_p.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <map>

using namespace tableaux_financiers;

namespace {

// Lines made from a list; line 44 is kept for its item "999".
constexpr int kLignesListe = kLignesTableau - 1;

// Amounts per column 1 to 3 (element 0 unused).
using Colonnes = std::array<double, 4>;

// The RESULTAT rubrics of the last three study years, loaded one after the
// other through line 44.
std::map<std::string, Colonnes> chargeResultats(std::initializer_list<const char*> rubriques)
{
    // The formulas read this map with [], which yields zeros for a code that was not loaded: a
    // code added to a formula must also be added to the list passed here.
    std::map<std::string, Colonnes> valeurs;
    for (const char* r : rubriques) {
        ChargeRubriqueResultat(r);
        Colonnes& v = valeurs[r];
        for (int c = 1; c <= 3; ++c)
            v[static_cast<size_t>(c)] = TableauFinancier[kLigneRubriqueResultat].Montant(c);
    }
    return valeurs;
}

// Clears the table and makes its lines from the ANNEXE list: items from
// "001" in key order, at most 43, the item "999" to line 44.
void lignesDeListe(const std::string& liste)
{
    TableauFinancier.clear();
    int k = 0;
    for (HLitRecherche("ANNEXE", "CODRUBR", liste + "001"); !HEnDehors(); HLitSuivant("ANNEXE", "CODRUBR")) {
        const std::string code = Gauche(ANNEXE.keyText(1), 5);
        if (Gauche(code, 2) != liste)
            break;
        const std::string element = Milieu(code, 3, 3);
        if (element == "000")
            continue;
        LigneFinanciere* ligne = nullptr;
        if (element == "999")
            ligne = &TableauFinancier[kLigneRubriqueResultat];
        else if (k < kLignesListe)
            ligne = &TableauFinancier[++k];
        if (ligne) {
            ligne->Code = code;
            ligne->Libelle = ANNEXE.text(annexe::LIBELLE);
        }
    }
    NbLignesTableau = static_cast<int16_t>(k);
}

// The quotient, 0 when the divisor is 0.
double quotient(double dividende, double diviseur)
{
    return diviseur == 0 ? 0.0 : dividende / diviseur;
}

// The study years among the last three: column c and its year.
template <typename Calcul>
void pourChaqueColonne(Calcul calcul)
{
    for (int c = 1; c <= 3; ++c) {
        const int an = AnneeFinEtude - 3 + c;
        // A column before the study is skipped and keeps the 0 left by the clearing of the table.
        if (an >= AnneeDebutEtude)
            calcul(c, an);
    }
}

// FINANCES amounts of the open company for the year, every maturity class.
double finances(const char* colonne, const char* rubrique, int an)
{
    double total = 0;
    // A rubric ending in "000" adds up its whole group: "14000" takes 14001, 14002 and so on.
    MontantRubrique(colonne, 99, cleRubrique(codeSociete(), rubrique, annee(an)), "+", total);
    return total;
}
double net(const char* rubrique, int an)
{
    return finances("NET", rubrique, an);
}
double brut(const char* rubrique, int an)
{
    return finances("BRUT", rubrique, an);
}
double amortissement(const char* rubrique, int an)
{
    return finances("AMORT", rubrique, an);
}
// The net amount of the group over every maturity.
double echeances(const char* rubrique, int an)
{
    double total = 0;
    // The empty term admits every class, so this selects the same rows as net().
    MontantRubriqueEcheance("", codeSociete() + rubrique, static_cast<int16_t>(an), "+", total);
    return total;
}

double& ligne(int l, int c)
{
    return TableauFinancier[l].Montant(c);
}

} // namespace

void ChargeAnnexe1()
{
    auto R = chargeResultats({"43000", "41000", "47100", "46000", "48000", "40999"});
    lignesDeListe("49");
    pourChaqueColonne([&](int c, int an) {
        const size_t i = static_cast<size_t>(c);
        ligne(1, c) = R["43000"][i] - R["41000"][i];
        // Gross amounts less the net amounts of groups 56000 and 57000 and the gross amount of
        // 18001. ChargeAnnexe2 reads this line back as "49002".
        ligne(2, c) = brut("14000", an) + brut("15001", an) + brut("13001", an) + brut("16001", an)
            - echeances("56000", an) - echeances("57000", an) - brut("18001", an);
        ligne(3, c) = ligne(1, c) - ligne(2, c);
        ligne(4, c) = R["47100"][i];
        ligne(5, c) = R["46000"][i] - R["48000"][i];
        // The line after this one is read back by ChargeAnnexe4 as "49006", so its place in the
        // list matters.
        ligne(6, c) = R["40999"][i] + net("71010", an) + net("73001", an) + net("75003", an) - net("70007", an)
            - net("72004", an) - net("74003", an) + net("75002", an) - net("74002", an);
    });
    EnregistreResultat();
}

void ChargeAnnexe2()
{
    auto R = chargeResultats({"43000", "41000", "49002", "43200", "44001", "44002", "43001"});
    lignesDeListe("50");
    pourChaqueColonne([&](int c, int) {
        const size_t i = static_cast<size_t>(c);
        ligne(1, c) = quotient(R["43000"][i], R["41000"][i]);
        ligne(2, c) = quotient(R["43000"][i], R["49002"][i] + R["41000"][i]);
        ligne(3, c) = quotient(R["43200"][i] + R["44001"][i] + R["44002"][i], R["43001"][i]);
    });
    EnregistreResultat();
}

void ChargeAnnexe3()
{
    auto R = chargeResultats({"46000", "48000", "46011", "46003", "47100", "47000", "45000", "47200"});
    lignesDeListe("52");
    pourChaqueColonne([&](int c, int an) {
        const size_t i = static_cast<size_t>(c);
        ligne(1, c) = quotient(R["46000"][i], R["48000"][i]);
        ligne(2, c) = quotient(R["46011"][i] + R["46003"][i], R["48000"][i]);
        ligne(3, c) = quotient(R["47100"][i], R["48000"][i] + R["47000"][i]);
        ligne(4, c) = quotient(R["46000"][i] + R["45000"][i], R["48000"][i] + R["47200"][i]);
        ligne(5, c) = quotient(R["47000"][i], R["45000"][i]);
        ligne(6, c) = quotient(R["48000"][i] + R["47200"][i], R["47100"][i]);
        // Depreciation over gross value of the fixed assets; no gross value, no degree.
        ligne(7, c) = quotient(amortissement("08000", an) + amortissement("09000", an) + amortissement("10000", an),
                               brut("08000", an) + brut("09000", an) + brut("10000", an));
        ligne(8, c) = quotient(R["47100"][i], R["48000"][i] + R["47200"][i]);
        ligne(9, c) = quotient(R["47100"][i], R["47000"][i]);
        // With 45000 at 30 and 46000 at 70, this gives 30 / 100 = 0.3.
        ligne(10, c) = quotient(R["45000"][i], R["46000"][i] + R["45000"][i]);
    });
    EnregistreResultat();
}

void ChargeAnnexe4()
{
    auto R = chargeResultats({"40003", "40999", "40004", "49006"});
    lignesDeListe("54");
    Colonnes ventes{};
    pourChaqueColonne([&](int c, int an) { ventes[static_cast<size_t>(c)] = net("70003", an); });
    pourChaqueColonne([&](int c, int an) {
        const size_t i = static_cast<size_t>(c);
        const double S = ventes[i];
        // Column 1 has nothing to be compared with. A move from 100 to 120 gives 20 / 100 = 0.2;
        // when the previous column lies before the study, its 0 makes the quotient 0.
        if (c >= 2) {
            ligne(1, c) = quotient(S - ventes[i - 1], ventes[i - 1]);
            ligne(2, c) = quotient(R["40003"][i] - R["40003"][i - 1], R["40003"][i - 1]);
        }
        ligne(3, c) = quotient(R["40999"][i], S);
        ligne(4, c) = quotient(R["40004"][i], S);
        // "73000" stands for the whole group, whereas ChargeAnnexe1 takes the single rubric
        // "73001".
        ligne(5, c) = quotient(net("73000", an), S);
        ligne(6, c) = quotient(echeances("55000", an), R["49006"][i]);
        ligne(7, c) = quotient(net("71006", an) + net("71008", an) + net("71009", an) + net("76001", an),
                               R["40003"][i]);
    });
    EnregistreResultat();
}
