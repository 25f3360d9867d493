/*
 * Writes the provident document of one person, with the existing and the simulated situation side
 * by side. The entry function settles the person's category, queues the matching document and runs
 * one of two preparers for each ticked variant. For an employee, the category's guarantees are
 * applied to his salary through CalculeMontantsPrevoyance; for a self-employed person, the
 * benefits of his scheme are set beside those of his contract and added up. The helpers share the
 * CLISOC buffer, so the person's row has to be read before his name or salary is taken from it.
 * CategorieCourante is also rewritten on the way and keeps its new value afterwards.
 */
#include "studies/PrevoyancePersonnelle.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h"
#include "services/RowNumber.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/PlafondSecu.h"
#include "services/dossier/Rubriques.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "studies/Contrat85001.h"
#include "studies/DocumentsEtude.h"
#include "studies/OptionsEtude.h"
#include "studies/PrestationsTNS.h"
#include "studies/PrevoyanceGlobale.h"
#include "studies/PrevoyanceGlobale_p.h"

#include <array>
#include <string>

namespace {

// The company code on 8 characters, as it stands in the CLISOC and PROFCLI keys after the person's
// code on 9.
std::string societeOuverte()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

// The person's CLISOC row; false (buffer cleared) when the open company has
// none for him.
bool litPersonne()
{
    const std::string cle = CompleteChaine(CodePersonneCourante, 9) + societeOuverte();
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    // Landing on a neighbouring key counts as not found. Clearing the buffer lets callers go on
    // reading fields without picking up another person's data.
    if (HEnDehors() || CLISOC.keyText(1) != cle) {
        CLISOC.clear();
        return false;
    }
    return true;
}

// Takes the name from the CLISOC buffer as it stands, so litPersonne must have run just before.
std::string prenomNom()
{
    return NettoieChaine(CLISOC.text(clisoc::PRENOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::NOM), 2);
}

std::string montant(float valeur)
{
    return FormatMontant(false, valeur);
}

// The whole number with thousands blanks, "0" for zero.
std::string entier(double valeur)
{
    return FormatMilliers(ReelEnChaine(1, 0, valeur));
}

// The simulated guarantees when their record has a tranche A guarantee,
// else the existing ones.
GarantiesPrevoyanceCategorie garantiesPersonnelles(const std::string& variante)
{
    // This choice differs from GarantiesRetenues, which looks at the rate set: here the simulated
    // record itself must hold something. A record with values on tranche B or C alone falls back
    // to the existing one.
    if (variante == "S") {
        GarantiesPrevoyanceCategorie s = LitGarantiesPrevoyance("S", CategorieCourante);
        float somme = 0;
        // Both loops rely on the field numbers running in sequence between their two bounds; a
        // field numbered outside them, such as a waiting period, doesn't count towards the sum.
        for (int champ = prevsoc::MALCVDS; champ <= prevsoc::CIRENF; ++champ)
            somme += s.g(champ, 0);
        for (int champ = prevsoc::PRESTIN; champ <= prevsoc::RINV3; ++champ)
            somme += s.g(champ, 0);
        if (s.existe && somme != 0)
            return s;
    }
    // Reached for the existing variant and for a simulated record that is missing or sums to 0.
    // The result can itself be a record of zeros.
    return LitGarantiesPrevoyance("E", CategorieCourante);
}

} // namespace

std::string NomCivilite(const std::string& civilite, const std::string& prenom, const std::string& nom)
{
    // Blanks are removed first so that a padded code still matches.
    const std::string c = SupprimeEspaces(civilite);
    const std::string mot = c == "1" ? "M." : c == "2" ? "Mme"
        : c == "3"                                     ? "Melle"
                                                       : "";
    return mot + " " + NettoieChaine(prenom, 3) + " " + NettoieChaine(nom, 3);
}

// Writes one variant of the employee's document in the order of its three tables: death, waiting
// periods, disability. Without a CLISOC row it still writes everything, with a salary of 0 and
// therefore amounts of 0.
void PrepareGarantiesPersonnelles(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    GarantiesPrevoyanceCategorie g = garantiesPersonnelles(variante);
    // Done on the local copy before the computation, so the percentage and the annuities below
    // already include the floors.
    AppliquePlanchersIncapacite(g);

    const bool trouvee = litPersonne();
    // The salary is computed only for a row that was found; the other fields are read from the
    // cleared buffer in that case.
    float salaire = trouvee ? static_cast<float>(SalaireExact(CLISOC)) : 0.f;
    const std::string nomCivilite
        = NomCivilite(CLISOC.text(clisoc::Sexe), CLISOC.text(clisoc::PRENOM), CLISOC.text(clisoc::NOM));
    const std::string nom = prenomNom();
    const bool marie = SupprimeEspaces(CLISOC.text(clisoc::SituationFamille)) == "M";
    const float enfants = CLISOC.integer(clisoc::EnfantsACharge);
    float article82 = 0;
    if (variante == "S") {
        // The amount is kept apart as well as added, because it also decides whether the PREVLG3
        // sentence appears. It must be added before the amounts are computed.
        LitRubriquesSurcomplementaires("", societeOuverte(), CodePersonneCourante, "82002");
        article82 = static_cast<float>(RETSURCO.real(retsurco::MONTANT));
        salaire += article82;
    }
    // CalculeMontantsPrevoyance splits the salary on the ceiling last loaded, so this can't move
    // below it.
    ChargePlafondSecu(Gauche(DateDuJour(0), 4), "A");
    const MontantsPrevoyance m = CalculeMontantsPrevoyance(g, salaire, marie, enfants);

    // The variant letter keeps the two runs apart under one prefix. Row 3 of the second death
    // column is thus "SPRECOL12003" in the simulated run.
    const auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(p, variante + nom, valeur); };
    const auto cellule = [&](const std::string& colonne, int rang, const std::string& valeur) {
        ecrit(colonne + rowNumber(rang), valeur);
    };
    // Written without the letter: both variants share the name, and a second run writes the same
    // text again.
    EcritVariable(p, "PREVNOM", nom);
    ecrit("PREVLG1", "Garanties personnelles");
    ecrit("PREVLG2", variante == "E" ? "(existant)" : "(simulé)");
    if (variante == "S" && article82 != 0)
        ecrit("PREVLG3", "Cette simulation prend en compte la souscription d'un contrat article 82.");
    ecrit("PREVLG4", "En cas de décès de " + nomCivilite + ", ses ayants droit percevraient les prestations suivantes :");

    // The first entry is the heading, and its 0 is never written because amounts start at row 2.
    const std::pair<const char*, float> deces[] = {{"Prestations", 0},
                                                   {"Décès par maladie", m.maladie},
                                                   {"Décès par accident", m.accident},
                                                   {"Décès par accident de la circulation", m.circulation},
                                                   {"Rente éducation", m.education},
                                                   {"Décès conjoint décédé", m.conjointDecede},
                                                   {"Décès conjoint actif", m.conjointActif},
                                                   {"Rente conjoint", m.renteConjoint}};
    int rang = 0;
    for (const auto& [libelle, valeur] : deces) {
        cellule("PRECOL11", ++rang, libelle);
        if (rang > 1)
            cellule("PRECOL12", rang, montant(valeur));
    }
    // One heading and seven benefits; the count is fixed and must follow any change to the list
    // above.
    EcritVariableEntier(p, variante + "PRECOLNB1", 8);

    ecrit("PREVLG51", "En cas d'incapacité temporaire " + nomCivilite + " bénéficierait d'indemnités journalières à hauteur de " + FormatPourcentageReelPhrase(false, 2, m.pourcentage) + " % de son salaire brut actuel, compte tenu des franchises suivantes :");
    struct Franchise {
        const char* libelle;
        int champ; // 0: a sub-heading
    };
    const Franchise franchises[] = {{"Avec hospitalisation", 0}, {"Maladie", prevsoc::FRAMALH1}, {"Accident", prevsoc::FRAACCH1}, {"Sans hospitalisation", 0}, {"Maladie", prevsoc::FRAMALSH1}, {"Accident", prevsoc::FRAACCSH1}};
    cellule("PRECOL21", 1, "Franchises");
    rang = 1;
    for (const Franchise& f : franchises) {
        cellule("PRECOL21", ++rang, f.libelle);
        // A sub-heading has no amount and gets "1" in column 23 instead; this happens on rows 2
        // and 5.
        if (f.champ == 0)
            cellule("PRECOL23", rang, "1");
        else
            cellule("PRECOL22", rang, montant(g.g(f.champ)));
    }
    // The title row and the six entries of the list.
    EcritVariableEntier(p, variante + "PRECOLNB2", 7);

    ecrit("PREVLG52",
          "En cas d'invalidité permanente et définitive, les montants des rentes annuelles seraient les suivants :");
    cellule("PRECOL31", 1, "Prestations");
    // Category 1 goes on row 2 and category 3 on row 4, after the title row, which gives the count
    // of 4 below.
    for (int c = 0; c < 3; ++c) {
        cellule("PRECOL31", c + 2, "Catégorie " + std::to_string(c + 1));
        cellule("PRECOL32", c + 2, montant(m.invalidite[static_cast<size_t>(c)]));
    }
    EcritVariableEntier(p, variante + "PRECOLNB3", 4);
    ecrit("PREVLG53", "En incapacité temporaire et en invalidité permanente, les montants ci-dessus intègrent les "
                      "prestations de la sécurité sociale.");
}

// Reads the person, his future profession and his contract, then writes three tables of scheme,
// contract and total.
void PrepareGarantiesPersonnellesTNS(const std::string& prefixe, const std::string& variante)
{
    const std::string p = Gauche(prefixe, 14);
    const std::string societe = societeOuverte();
    litPersonne();
    const std::string personne = NettoieChaine(CodePersonneCourante, 3);
    const std::string nom = prenomNom();
    float revenu = static_cast<float>(SalaireExact(CLISOC));
    // The test is on EtatSimule and not on the variant letter, which is why both variants show the
    // same amounts.
    if (EtatSimule) {
        LitRubriquesSurcomplementaires("", societe, personne, "82002");
        revenu += static_cast<float>(RETSURCO.real(retsurco::MONTANT));
    }
    ChargePlafondSecu(Gauche(DateDuJour(0), 4), "A");
    // Called for the tranche globals it sets, so it has to follow both the ceiling load and the
    // addition to the income.
    RepartitTranchesPlafond(revenu);

    // The profession: the last of the person's rows marked "O".
    std::string profession;
    // The PROFCLI key goes on after these 17 characters, so comparing just the beginning keeps the
    // walk on this person in this company.
    const std::string debut = CompleteChaine(personne, 9) + societe;
    for (HLitRecherche("PROFCLI", "CODCLISOCPROF", debut);
         !HEnDehors() && PROFCLI.keyText(1).compare(0, debut.size(), debut) == 0; HLitSuivant("PROFCLI", "CODCLISOCPROF"))
        if (MajusculeSansAccent(NettoieChaine(PROFCLI.text(profcli::COTFUTURE), 3)) == "O")
            profession = PROFCLI.text(profcli::CODPROF);
    PrestationsTNS prestations;
    PointsRetraiteTNS(profession, personne, prestations, revenu);
    Contrat85001 contrat;
    LitContrat85001(personne, contrat, ContratAbsent::Laisse);

    const auto ecrit = [&](const std::string& nom, const std::string& valeur) { EcritVariable(p, variante + nom, valeur); };
    EcritVariable(p, "PREVOYNOM", nom);
    ecrit("PREVOYLG2", variante == "E" ? "(existant)" : "(simulé)");
    // One table: its title, then per row the label, the scheme's amount, the
    // contract's and their sum.
    struct Ligne {
        const char* libelle;
        float regime;
        float contrat;
    };
    // In table 1 the title is "PREVOYCOL111" and the label of row 2 is "PREVOYCOL11002", both
    // after the variant letter. The count includes the title row: two lines give 3.
    const auto tableau = [&](int t, const char* titre, std::initializer_list<Ligne> lignes) {
        const std::string col = "PREVOYCOL" + std::to_string(t);
        ecrit(col + "11", titre);
        int rang = 1;
        for (const Ligne& l : lignes) {
            const std::string r = rowNumber(++rang);
            ecrit(col + "1" + r, l.libelle);
            ecrit(col + "2" + r, entier(l.regime));
            ecrit(col + "3" + r, entier(l.contrat));
            // The sum is made from the amounts themselves, not from the two printed whole numbers,
            // so it can differ from their sum by one.
            ecrit(col + "4" + r, entier(static_cast<double>(l.regime) + l.contrat));
        }
        EcritVariableEntier(p, variante + "PREVOYCOLNB" + std::to_string(t), rang);
    };
    // The two arrays are not in the same order, so each pair is matched by hand: benefit 2 goes
    // with guarantee 1, benefit 6 with guarantee 4 and benefit 8 with guarantee 2.
    tableau(1, "Décès", {{"Capital décès", prestations[1], contrat.garanties[0]}, {"Rente décès", prestations[3], contrat.garanties[3]}});
    tableau(2, "Invalidité", {{"Capital invalidité", prestations[2], contrat.garanties[1]}, {"Rente invalidité", prestations[6], contrat.garanties[4]}});
    tableau(3, "Indemnités journalières", {{"indemnités journalières", prestations[8], contrat.garanties[2]}});
}

void ImpPrevoyancePersonnelle(const std::string& prefixe)
{
    const std::string p = Gauche(prefixe, 14);
    // The returned name isn't used; the call reads the company into the SOCIETE buffer.
    NomSocietePrevoyance();
    // The person's own category, as the wizard listed him: a code other than
    // "1" to "3" is a self-employed person's. Without his row, the one the
    // driver set.
    const std::string brute = litPersonne() ? CLISOC.text(clisoc::CATEGORIE) : CategorieCourante;
    const std::string categorie = std::to_string(CategorieEtude(brute));
    // Must be set before the preparers run, because garantiesPersonnelles looks up the guarantees
    // by this global.
    CategorieCourante = categorie;
    const bool existant = OptionEtudeCochee({FamilleOptions::EPREVOYANP, categorie + "B"});
    const bool simule = OptionEtudeCochee({FamilleOptions::EPREVOYANP, categorie + "C"});
    const bool independant = categorie == "0";
    // A refusal ends the work before any value is written under the prefix.
    if (!AjouteDocument(independant ? "IWIMPPREVP0" : "IWIMPPREVP", p, {existant, simule}))
        return;
    // Both preparers have the same signature, so the choice is made once and holds for the two
    // variants.
    const auto prepare = independant ? PrepareGarantiesPersonnellesTNS : PrepareGarantiesPersonnelles;
    if (existant)
        prepare(p, "E");
    if (simule)
        prepare(p, "S");
}
