/*
 * Shows the valuation's entries in the IFC window and prints the report from what that window
 * holds. RemplitResultatsIFC turns the entries of the ticked categories into rows of TABLE1 and
 * adds up the totals; AfficheResultatsIFC calls it, waits for one answer, then keeps the selected
 * person or opens the preview. The preview calls ImpIFCPersonnel, which reads the cells back from
 * TABLE1 and not from TableauxIFC, so the window must be filled first and a change of its column
 * names affects the print as well.
 */
#include "ifc/ResultatsIFC.h"

#include "ifc/ApercuIFC.h"
#include "ifc/FacteursIFC.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "print/TFORM_imp.h"
#include "print/TFenAttente.h"
#include "services/ChampsFenetre.h"
#include "services/CleSimulation.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/DictionnaireImpression.h"
#include "services/FormatFrancais.h" // DateImprimee
#include "services/RowNumber.h"
#include "services/WinDev.h"
#include "services/tables/Champs.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Real48.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const char kTab = '\t';

// Columns of "TABLE1" printed in "IWIMPIFCP", in the order of IFCPLCOL1 to
// IFCPLCOL11.
constexpr std::array<const char*, 11> kColonnesImprimees = {"NOM", "NBMOIS", "SALTERME", "MNT", "COTIS", "PROBVIE",
                                                            "TURN", "ACTU", "MNTCORIAS19R", "PROANCIEN", "MNTCOR"};
// The short layout's own columns, printed as IFCPLCOL12 to IFCPLCOL14.
constexpr std::array<const char*, 3> kColonnesSynthese = {"AGEDEPART", "ANNEEDEPART", "MNTPROB"};

// An n-character amount: blanks for an exact 0.
std::string montant(int largeur, double valeur)
{
    return ReelEnChaine(-largeur, 0, valeur);
}

// Takes the value through the six-byte Real48 form and back, so that a running total is rounded to
// that format's precision after every addition and not only at the end.
double reel48(long double valeur)
{
    uint8_t octets[6];
    doubleToReal48(static_cast<double>(valeur), octets);
    return real48ToDouble(octets);
}

bool categorieMontree(const std::string& categorie)
{
    // This test also guards the index below: only "1" to "3" reach the array of four, and a listed
    // person with another stored value is not shown.
    if (categorie != "1" && categorie != "2" && categorie != "3")
        return false;
    return QualitesRetenues[static_cast<size_t>(categorie[0] - '0')] == "O";
}

bool coche(const std::string& valeur)
{
    return valeur == "O" || valeur == "1";
}

// A printed total: the whole amount with a blank every three digits, empty
// for 0. Written from the exact sum: the amounts are those the window shows,
// already in the display currency.
std::string montantImprime(int64_t somme)
{
    // 1234567 prints as 1 234 567.
    return somme == 0 ? std::string() : FormatMilliers(std::to_string(somme));
}

// Document prefix of a print: a new one each time, even within the same
// second: past every prefix the print has queued under the same first 9
// characters.
std::string nouveauPrefixe()
{
    std::string prefixe = CleSimulation();
    std::string dernier;
    PremiereImpression();
    for (std::string l = ImpressionSuivante(); !l.empty(); l = ImpressionSuivante()) {
        // The prefix is what follows the first comma of a queue line. Without a comma, find gives
        // npos, npos + 1 wraps to 0 and the whole line is taken.
        const std::string queue = l.substr(l.find(',') + 1);
        if (Gauche(queue, 9) == Gauche(prefixe, 9))
            dernier = std::max(dernier, queue);
    }
    // The queue is set back to its first line, as the loop has read it to the end.
    PremiereImpression();
    // The prefix is kept when it already sorts after the last one queued; otherwise the next key
    // after that last one is used, which also covers several prints made within one second.
    if (!dernier.empty() && prefixe <= dernier)
        prefixe = IncrementeCle(dernier, 1);
    return prefixe;
}

} // namespace

void RemplitResultatsIFC()
{
    // The loop can read other persons into CLISOC, so the caller's row is saved here and put back
    // at the end.
    const std::vector<uint8_t> personne = CLISOC.save();
    for (int c = 1; c <= 3; ++c)
        AfficheChamp("QUALITE," + std::to_string(c), QualitesRetenues[static_cast<size_t>(c)]);
    long double totaux[5] = {0, 0, 0, 0, 0};
    // The rows and the two legends are reset before filling, so that a second fill neither doubles
    // the rows nor keeps a legend that no row needs any more.
    ExecuteWinDev("Table,Supprime,TABLE1,*");
    ExecuteWinDev("Ecran,selection,i,libelle17");
    ExecuteWinDev("Ecran,selection,i,libelle18");

    const bool synthese = AffichageSyntheseIFC;
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    int32_t k = 0;
    const FacteursSociete facteursSociete = FacteursSociete::lus();
    for (int32_t i = 1; i <= NbSalariesIFC; ++i) {
        const EntreeIFC& e = TableauxIFC[i];
        if (!categorieMontree(e.Categorie))
            continue;
        // Counts the rows shown, not the entries: if entry 2 is filtered out, entry 4 becomes row
        // 3. The red-line command below needs this row number.
        ++k;
        // The name and mark as the valuation read them, else from the row.
        bool manuel = e.Manuel;
        std::string nom = e.NomPrenom;
        // Entries that the valuation did not read need their row now. When it is not found, the
        // cleared buffer keeps the previous person's name and manual mark from being shown.
        if (!e.PersonneLue) {
            const std::string cle = CompleteChaine(e.Code, 9) + societe;
            HLitRecherche("CLISOC", "CODCLISOC", cle);
            if (HEnDehors() || CLISOC.keyText(1) != cle)
                CLISOC.clear();
            manuel = CLISOC.text(clisoc::IFCMANUEL) == "O";
            nom = NettoieChaine(CLISOC.text(clisoc::NOM), 2) + " " + NettoieChaine(CLISOC.text(clisoc::PRENOM), 2);
        }
        if (e.MarqueMinimum == "*") {
            ExecuteWinDev("Ecran,selection,+,libelle17");
            ExecuteWinDev("Ecran,selection,+,libelle18");
        }
        if (!synthese) {
            AfficheChamp("DATESIMULE", DateDuJour(0));
            ExecuteWinDev("ECRAN,SELECTION,+,MEDAILLE");
        }
        std::string age = montant(2, e.AgeDepart);
        if (manuel) {
            // The mark goes into the age cell itself, so 62 shows as "**62", and the two legends
            // that explain it are switched on.
            age = "**" + age;
            ExecuteWinDev("ECRAN,SELECTION,+,LIB1MANUEL");
            ExecuteWinDev("ECRAN,SELECTION,+,LIB2MANUEL");
        }
        const std::string mois = NettoieChaine(e.MarqueMinimum + ReelEnChaine(-9, 2, e.NbMois), 3);
        const long double indemnite = e.Indemnite;
        const long double horsCharges = e.HorsCharges;

        std::vector<std::string> cellules;
        // Stays 0 in the detailed layout, whose fourth total adds ValeurActuelle instead. In the
        // short one an indemnity of 10000 with probabilities 0.8 and 0.9 gives 7200.
        long double probable = 0;
        if (synthese) {
            // The indemnity weighted by turnover and survival, not discounted,
            // under its own column, rounded once as the other amounts are;
            // the liability keeps the name "MNTCOR" that the print reads.
            probable = std::llrint(static_cast<double>(static_cast<long double>(ProbaTurnover(facteursSociete, e))
                                                       * indemnite * ProbaSurvie(facteursSociete, e)));
            // The cells go in by position, so their order must follow the columns of the window in
            // use. Both layouts end with the person code and the dismissal mark, which the
            // selection and the print read back.
            cellules = {nom, age, e.AnneeDepart, mois, montant(9, static_cast<double>(horsCharges)),
                        montant(9, e.Charges), montant(9, static_cast<double>(probable)), montant(9, e.Passif), e.Code,
                        e.MarqueLicenciement};
        } else {
            std::string survie, turnover, actualisation, prorata;
            TexteSurvie(facteursSociete, e, survie);
            TexteTurnover(facteursSociete, e, turnover);
            TexteActualisation(facteursSociete, e, actualisation);
            TexteProrata(facteursSociete, e, prorata);
            cellules = {nom, age, mois, montant(9, e.SalaireTerme), montant(9, static_cast<double>(horsCharges)),
                        montant(9, e.Charges), survie, turnover, actualisation, montant(9, e.ValeurActuelle),
                        prorata, montant(9, e.Passif), e.AnneeDepart, e.Code, e.MarqueLicenciement};
        }
        std::string ligne;
        // The tab goes before each cell but the first, so an empty cell still keeps its place.
        for (size_t c = 0; c < cellules.size(); ++c)
            ligne += (c ? std::string(1, kTab) : std::string()) + cellules[c];
        AjouteLigneTableWinDev("TABLE1", ligne);

        // The row must already be in the table and INDICE must hold its number before the click
        // runs, as the click receives no argument.
        if (e.MarqueLicenciement == "O") {
            AfficheChamp("INDICE", EntierEnTexte(k));
            ExecuteWinDev("EXECUTE,LIGROUGE..CLIC");
        }
        // The totals add the entries' amounts, not the texts of the cells. Filtered entries never
        // get here, so the totals match the rows shown.
        totaux[1] = reel48(totaux[1] + horsCharges);
        totaux[2] = reel48(totaux[2] + e.Charges);
        totaux[3] = reel48(totaux[3] + e.Passif);
        totaux[4] = reel48(totaux[4] + (synthese ? probable : e.ValeurActuelle));
    }
    for (int t = 1; t <= 4; ++t)
        AfficheChamp("TOTAL," + std::to_string(t), montant(9, static_cast<double>(totaux[t])));
    CLISOC.restore(personne);
}

void AfficheResultatsIFC(std::string& reponse)
{
    RemplitResultatsIFC();
    // The fill has already given the buffer back; this second copy covers the input and the
    // preview that follow.
    const std::vector<uint8_t> personne = CLISOC.save();
    ExecuteWinDev("Ecran,Saisie,/CR");
    reponse = Gauche(ReponseWinDev, 3);
    if (reponse == "SEL") {
        ExecuteWinDev("Table,Recupere,CODCLI");
        // When the valuation failed or met an amount error, ValorisationImprimable can refuse the
        // print. The caller still receives "IMP" as the answer.
        CodePersonneCourante = Gauche(TexteRetourWinDev, 9);
    } else if (reponse == "IMP" && ValorisationImprimable(TableauxIFC.echec(), TableauxIFC.erreurMontant())) {
        RelancerApercu = false;
        do {
            if (RelancerApercu)
                AttenteTheme();
            // Cleared before the preview opens, so that only a request made during this preview
            // causes another pass. The wait above is therefore skipped on the first pass and runs
            // on the later ones.
            RelancerApercu = false;
            Visualiser(ImpIFCPersonnel, "");
        } while (RelancerApercu);
    }
    CLISOC.restore(personne);
}

void ImpIFCPersonnel(const std::string&)
{
    // A preview built again calls this function again, so each build writes its values under a
    // prefix of its own and does not mix with those of the build before.
    const std::string prefixe = nouveauPrefixe();
    std::string selection;
    for (int i = 0; i < 34; ++i)
        selection += "O,";
    AjouteImpression("IWIMPIFCP", prefixe, selection);
    EcritVariable(prefixe, "NOMSOCIETE", NettoieChaine(SOCIETE.text(societe::NOMSOCIETE), 2));
    EcritVariable(prefixe, "IFCPLG1", "Indemnités de fin de carrière");
    EcritVariable(prefixe, "IFCPLG2",
                  "Passif de l'entreprise au " + DateImprimee(DateDuJour(0), false));

    // The ticks come from the window's boxes, not from QualitesRetenues. Slot 0 stays false so
    // that the category number is the index.
    std::array<bool, 4> cochees{};
    for (size_t c = 1; c <= 3; ++c) {
        std::string valeur;
        RecupereChamp("QUALITE," + std::to_string(c), -1, valeur);
        cochees[c] = coche(valeur);
    }
    EcritVariable(prefixe, "IFCPLG3", AvecReglesAppliqueesIFC(PhraseIndemnitesCalculeesIFC(cochees)));

    // The short layout prints its own columns and totals.
    const bool synthese = AffichageSyntheseIFC;
    if (synthese)
        EcritVariable(prefixe, "IFCPSYNTHESE", "O");
    ExecuteWinDev("Table,Occurrence,TABLE1");
    // The count is taken at once, before later window commands can replace the shared return
    // value.
    const int32_t lignes = ValeurRetourWinDev;
    // Whole amounts summed exactly: a single-precision sum would lose units
    // past 16,777,216.
    int64_t sommes[5] = {0, 0, 0, 0, 0}; // MNT, COTIS, MNTCOR, MNTCORIAS19R, MNTPROB
    for (int32_t r = 1; r <= lignes; ++r) {
        const std::string ligne = rowNumber(r);
        // Declared inside the loop, so each row starts with empty texts and cannot add an amount
        // left by the row before.
        std::array<std::string, 11> textes;
        for (size_t c = 0; c < kColonnesImprimees.size(); ++c) {
            RecupereChamp(std::string(kColonnesImprimees[c]) + "," + std::to_string(r), 0, textes[c]);
            // Column names count from 1 and the array from 0: "NOM" goes to IFCPLCOL1 and "MNTCOR"
            // to IFCPLCOL11, each followed by the row number.
            EcritVariable(prefixe, "IFCPLCOL" + std::to_string(c + 1) + ligne, textes[c]);
        }
        if (synthese)
            for (size_t c = 0; c < kColonnesSynthese.size(); ++c) {
                std::string texte;
                RecupereChamp(std::string(kColonnesSynthese[c]) + "," + std::to_string(r), 0, texte);
                // Continues the numbering after the eleven common columns: index 0 gives
                // IFCPLCOL12 and index 2, "MNTPROB", gives IFCPLCOL14, the only one of the three
                // that is summed.
                EcritVariable(prefixe, "IFCPLCOL" + std::to_string(c + 12) + ligne, texte);
                if (c == 2)
                    sommes[4] += PartieEntiere(texte);
            }
        std::string licenciement;
        RecupereChamp("LICENCIEMENT," + std::to_string(r), 0, licenciement);
        EcritVariable(prefixe, "IFCPLCOUL" + ligne, licenciement);
        // The indices are places in kColonnesImprimees: 3 is MNT, 4 COTIS, 10 MNTCOR and 8
        // MNTCORIAS19R. Reordering that array would silently change what is summed.
        sommes[0] += PartieEntiere(textes[3]);
        sommes[1] += PartieEntiere(textes[4]);
        sommes[2] += PartieEntiere(textes[10]);
        sommes[3] += PartieEntiere(textes[8]);
    }
    // The totals form one more row after the last person: with 12 rows they are written as row 13,
    // in the same columns as the amounts they add.
    const std::string total = rowNumber(lignes + 1);
    EcritVariable(prefixe, "IFCPLCOL4" + total, montantImprime(sommes[0]));
    EcritVariable(prefixe, "IFCPLCOL5" + total, montantImprime(sommes[1]));
    EcritVariable(prefixe, "IFCPLCOL11" + total, montantImprime(sommes[2]));
    if (synthese)
        EcritVariable(prefixe, "IFCPLCOL14" + total, montantImprime(sommes[4]));
    else
        EcritVariable(prefixe, "IFCPLCOL9" + total, montantImprime(sommes[3]));
    // The count includes the totals row, so an empty table still gives 1.
    EcritVariableEntier(prefixe, "IFCPNB1", lignes + 1);
}
