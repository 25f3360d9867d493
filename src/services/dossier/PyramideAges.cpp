/*
 * Combines the headcounts typed by hand with the persons on file to give a company's staff by
 * category and age band. ComptePersonnel walks the persons once and gathers the counts and typed
 * figures, Effectifs turns them into the arrays shown, and RecompteTableaux writes them into the
 * company row's buffer. PersonnelALaDate stops before that last step, so it suits readers.
 * AfficheEffectifs and Ecrit_Pyramide are the two ends of the window: the second recomputes what
 * the first showed to find what the user changed. Most entry points work on the shared SOCIETE
 * buffer and CodeSocieteCourante.
 */
#include "services/dossier/PyramideAges.h"

#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/EtudeSociete.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/SocieteVerifiee.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/tables/Champs.h"
#include "services/tables/KeptRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kElements = 7;

struct Tableau {
    int champ;
    const char* nom;
};
// The arrays entered in the window, in the order of its rows.
constexpr Tableau kSaisis[] = {
    {societe::NBDIR, "NBDIR"},
    {societe::NBCAD, "NBCAD"},
    {societe::NBART36, "NBART36"},
    {societe::NBNCAD, "NBNCAD"},
    {societe::NBAUT, "NBAUT"},
};
// Clamps before narrowing, so that a figure too large for 16 bits does not wrap: 40000 gives
// 32767, not a negative count.
int16_t borne(int32_t valeur)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(valeur, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Filled to 8 characters so that litSocieteOuverte can compare it with the key text of the row
// found.
std::string codeOuvert()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

// The rows of TableauEffectifs, in order.
constexpr int kLignes[6] = {societe::NBDIR, societe::NBCAD, societe::NBART36,
                            societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
// Row indexes shared by kLignes, TableauEffectifs and, for this one, kSaisis: the orders of these
// tables must stay the same.
constexpr int kLigneAutres = 4;
constexpr int kLigneTotal = 5;

std::string codeSociete(const RecordBuffer& societe)
{
    return societe.text(societe::NUMCOMMER) + societe.text(societe::NUMSOC);
}

// Row elements are numbered from 1 and array elements from 0, so the total, element 1, lands at
// index 0.
std::array<int16_t, kElements> autresDe(const RecordBuffer& societe)
{
    std::array<int16_t, kElements> autres{};
    for (int n = 1; n <= kElements; ++n)
        autres[static_cast<size_t>(n - 1)] = societe.integer(societe::NBAUT, n);
    return autres;
}

} // namespace

PersonnelCompte ComptePersonnel(const RecordBuffer& societe, const std::string& code, const std::string& date,
                                const std::string& travail, bool positionne)
{
    PersonnelCompte p;
    const std::optional<EffectifsTapes> stockes = EffectifsTapesStockes(societe);
    p.stockes = stockes.has_value();
    // Figures not kept are taken from the arrays at their date.
    const EffectifsTapes reference
        = stockes ? *stockes : EffectifsTapes::aLaDate(DateDesTableaux(societe, DateDuJour(0)));
    ParcourtPersonnes(
        code, false,
        [&](const FichePersonne& f) {
            const PlacePersonne aTapes = PlaceTapee(reference, f);
            Compte(p.aTapes, aTapes);
            if (!stockes)
                Compte(p.entrees, f.inscrite(reference.date));
            // Each row of figures has its own date, so the place already found serves again only
            // when that row's date is `date`. A person in no row (negative `ligne`) is placed
            // afresh.
            const bool memeDate = aTapes.ligne >= 0 && date == reference.dateDe(static_cast<size_t>(aTapes.ligne));
            const PlacePersonne aDate = memeDate ? aTapes : f.place(date);
            Compte(p.aDate, aDate);
            // Without `travail`, aTravail stays at zero; such a count must not be handed to
            // RecompteTableaux, which reads it.
            if (!travail.empty())
                Compte(p.aTravail, travail == date ? aDate : f.place(travail));
        },
        positionne);
    // Has to follow the walk: when no figures are kept, they are worked out from the arrays with
    // the counts the walk has just filled in aTapes and entrees.
    p.tapes = stockes ? *stockes : EffectifsDesTableaux(societe, reference.date, p.aTapes, p.entrees);
    p.autres = autresDe(societe);
    return p;
}

void RecompteTableaux(RecordBuffer& societe, const PersonnelCompte& p, const std::string& travail)
{
    // `travail` must be the date given to ComptePersonnel for `p`, since aTravail was counted then
    // and the arrays are dated with it.
    EcritEffectifs(societe, p.tapes, Effectifs(p.tapes, p.aTapes, p.aTravail, p.autres), travail);
}

PersonnelALaDate::PersonnelALaDate(const std::string& date)
    : PersonnelALaDate(date, SOCIETE, CodeSocieteCourante)
{
}

PersonnelALaDate::PersonnelALaDate(const std::string& date, const RecordBuffer& societe)
    : PersonnelALaDate(date, societe, codeSociete(societe))
{
}

PersonnelALaDate::PersonnelALaDate(const std::string& date, const RecordBuffer& societe, const std::string& code)
    : date_(date)
{
    const PersonnelCompte p = ComptePersonnel(societe, code, date);
    // One call fills both tables, the staff as its result and the typed part through the pointer,
    // so the two agree for the same date.
    effectifs_ = Effectifs(p.tapes, p.aTapes, p.aDate, p.autres, &saisis_);
}

TableauEffectifs EffectifsALaDate(const std::string& date)
{
    return PersonnelALaDate(date).effectifs();
}

namespace {

// The open company's row read into the SOCIETE buffer, the table standing on
// it; false, the buffer left as it was, when the company has no row.
bool litSocieteOuverte()
{
    if (!companyIsOpen())
        return false;
    const std::string code = codeOuvert();
    // Saved before the search, which may load another company's row; the restore below keeps the
    // caller's buffer when the open company is not found.
    const std::vector<uint8_t> avant = SOCIETE.save();
    HLitRecherche("SOCIETE", "CODSOC", code);
    if (HEnDehors() || SOCIETE.keyText(1) != code) {
        SOCIETE.restore(avant);
        return false;
    }
    return true;
}

} // namespace

bool LitEffectifs()
{
    if (!litSocieteOuverte())
        return false;
    const std::string aujourdhui = DateDuJour(0);
    PersonnelCompte p = ComptePersonnel(SOCIETE, CodeSocieteCourante, aujourdhui, aujourdhui, true);
    // Blank figures at the working date replace the typed ones just read. NBAUT survives because
    // it is held apart, in p.autres.
    p.tapes = EffectifsTapes::aLaDate(aujourdhui);
    RecompteTableaux(SOCIETE, p, aujourdhui);
    return true;
}

TableauEffectifs EffectifsSaisis()
{
    return PersonnelALaDate(DateDuJour(0)).saisis();
}

int LigneEffectifs(std::string_view categorie, std::string_view dirigeant)
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return -1;
    // The fields follow one another from NBDIR, so the difference is the row index: NBDIR gives 0,
    // NBCAD 1, NBNCAD 3.
    return DirigeantSalarie(categorie, dirigeant) ? -1 : champ - societe::NBDIR;
}

bool DirigeantSalarie(std::string_view categorie, std::string_view dirigeant)
{
    // The optimisation edition keeps in that field whether an employee is an
    // associate (its "QUALITE"): staff all the same.
    return categorie == "1" && dirigeant == "1" && CodeLogiciel != "CALVENTO";
}

PlaceALaDate PlaceDeLaPersonne(const RecordBuffer& personne, std::string_view date)
{
    const std::string categorie = personne.text(clisoc::CATEGORIE);
    // The date is tested first, so a director hired later is reported as hired later, not as a
    // director.
    if (!PresentALaDate(personne.text(clisoc::DateEntreprise), date))
        return PlaceALaDate::EmbaucheApres;
    if (LigneEffectifs(categorie, personne.text(clisoc::Dirigeant)) == 0)
        return PlaceALaDate::DirigeantNonSalarie;
    if (DirigeantSalarie(categorie, personne.text(clisoc::Dirigeant)))
        return PlaceALaDate::DirigeantSalarie;
    return PlaceALaDate::Salarie;
}

bool SalarieALaDate(const RecordBuffer& personne, std::string_view date)
{
    // Strictly above 0: row 0 holds the non-salaried directors, and -1 means no row at all.
    return LigneEffectifs(personne.text(clisoc::CATEGORIE), personne.text(clisoc::Dirigeant)) > 0
        && PresentALaDate(personne.text(clisoc::DateEntreprise), date);
}

std::string PhrasePlacesOccupees(int occupees)
{
    if (occupees <= 0)
        return {};
    if (occupees == 1)
        return "1 salarié importé prend la place d'un salarié saisi par son seul effectif dans la pyramide des âges.";
    return std::to_string(occupees)
        + " salariés importés prennent la place de salariés saisis par leur seul effectif dans la pyramide des âges.";
}

std::string FixeEffectifSalarie(RecordBuffer& societe, int effectif, const std::string& date)
{
    const std::string travail = DateDuJour(0);
    PersonnelCompte p = ComptePersonnel(societe, codeSociete(societe), date, travail);
    TableauEffectifs saisis{};
    const TableauEffectifs montres = Effectifs(p.tapes, p.aTapes, p.aDate, p.autres, &saisis);
    if (effectif == montres[kLigneTotal][0])
        return {};
    // The total without its part typed alone. With 12 shown and 2 typed alone, the rows hold 10: a
    // total of 9 is refused, 10 clears the part typed alone.
    const int lignes = montres[kLigneTotal][0] - saisis[kLigneTotal][0];
    if (effectif < lignes)
        return "L'effectif salarié ne peut être inférieur à " + std::to_string(lignes)
            + " : les effectifs par catégorie de « Pyramide des âges » comptent " + std::to_string(lignes)
            + (lignes > 1 ? " salariés" : " salarié") + " à la date du " + DateJJMMAAAA(date)
            + ". Corrigez-les dans cette fenêtre.";
    // The total typed alone counts the salaried persons beyond their rows'
    // figures, and the rest.
    int32_t auDela = 0;
    // Starts at 1 to leave out the directors. A row with 4 persons for a typed figure of 3 adds 1;
    // a row with fewer persons than its figure adds nothing.
    for (size_t l = 1; l < p.aTapes.size(); ++l)
        auDela += std::max(0, p.aTapes[l][0] - p.tapes.lignes[l][0]);
    // With 10 in the rows, 1 person beyond the figures and 15 asked, 6 is stored: 5 for the
    // difference and 1 for that person.
    p.tapes.auDela = effectif > lignes ? effectif - lignes + auDela : 0;
    // Typed without bands, at its date.
    p.tapes.bandesSeul = {};
    p.tapes.date = date;
    // The figures are dated `date`, but the arrays are written as the staff at the working date,
    // hence the two dates counted above.
    RecompteTableaux(societe, p, travail);
    return {};
}

void AfficheEffectifs()
{
    const TableauEffectifs effectifs = EffectifsALaDate(DateDuJour(0));
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + std::to_string(n);
        const auto element = static_cast<size_t>(n - 1);
        for (size_t l = 0; l < std::size(kLignes); ++l) {
            // kSaisis has one row fewer than kLignes, the total, which is shown but never read
            // back.
            const char* nom = l < std::size(kSaisis) ? kSaisis[l].nom : "TOTEFF";
            AfficheChamp(nom + indice, EntierEnChaineCourte(effectifs[l][element], 4));
        }
    }
}

bool Ecrit_Pyramide()
{
    const std::string aujourdhui = DateDuJour(0);
    PersonnelCompte p = ComptePersonnel(SOCIETE, CodeSocieteCourante, aujourdhui, aujourdhui);
    TableauEffectifs saisis{};
    // Recomputed now rather than remembered from the display; it serves as the reference for every
    // comparison below.
    const TableauEffectifs montres = Effectifs(p.tapes, p.aTapes, p.aDate, p.autres, &saisis);
    TableauEffectifs tapes{};
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + EntierEnChaineCourte(n, 2);
        for (size_t l = 0; l < std::size(kSaisis); ++l) {
            std::string valeur;
            RecupereChamp(kSaisis[l].nom + indice, 0, valeur);
            tapes[l][static_cast<size_t>(n - 1)] = borne(ChaineEnEntier(NettoieChaine(valeur, 3)));
        }
    }
    // A row saved as the window showed it keeps its figures and the date
    // they describe; a row whose bands alone changed keeps them too, the
    // places the user moved between its bands moved in its figures, when
    // that shows what he typed; another row changed is typed at the working
    // date. The window's totals are not read back: they are the sums of what
    // it showed.
    bool change = tapes[kLigneAutres] != montres[kLigneAutres];
    EffectifsTapes figures = p.tapes;
    for (size_t l = 0; l < figures.lignes.size(); ++l) {
        if (tapes[l] == montres[l])
            continue;
        change = true;
        if (tapes[l][0] == montres[l][0]) {
            EffectifsTapes deplacees = figures;
            bool possible = true;
            for (size_t e = 1; e < kElements; ++e) {
                // Applies the user's change to the typed figure, not to the total shown. A band
                // shown as 3 and typed as 5 raises a figure of 2 to 4; one shown as 4 and typed as
                // 2 would take a figure of 1 to -1, which rules the move out.
                deplacees.lignes[l][e] += tapes[l][e] - montres[l][e];
                possible = possible && deplacees.lignes[l][e] >= 0;
            }
            // The move is kept only if recomputing gives exactly the row typed; otherwise the row
            // is taken as newly typed below.
            if (possible && Effectifs(deplacees, p.aTapes, p.aDate, tapes[kLigneAutres])[l] == tapes[l]) {
                figures = deplacees;
                continue;
            }
        }
        for (size_t e = 0; e < kElements; ++e)
            figures.lignes[l][e] = tapes[l][e];
        figures.dates[l] = aujourdhui;
        // The row's figures are now dated today, so its persons must be those counted today; with
        // the old count, the steps below would set new figures against persons of another date.
        p.aTapes[l] = p.aDate[l];
    }
    if (change) {
        // The total typed alone is no field of the window: what it left
        // beyond the persons stays.
        const EffectifsTapes::Ligne auDela = AuDelaDesLignes(figures, p.aTapes);
        // A total typed alone is carried over only if there was one. With 5 left typed alone and 1
        // person beyond the rows' figures, 6 is stored, the same rule as in FixeEffectifSalarie.
        figures.auDela = saisis[kLigneTotal][0] > 0 ? saisis[kLigneTotal][0] + auDela[0] : 0;
        for (size_t e = 1; e < kElements; ++e)
            figures.bandesSeul[e] = saisis[kLigneTotal][e] > 0 ? saisis[kLigneTotal][e] + auDela[e] : 0;
        // NBAUT is set both in the row and in p.autres, because the recount takes it from p.autres
        // and not from the buffer.
        for (int n = 1; n <= kElements; ++n)
            SOCIETE.setInteger(societe::NBAUT, tapes[kLigneAutres][static_cast<size_t>(n - 1)], n);
        p.tapes = figures;
        p.autres = tapes[kLigneAutres];
        RecompteTableaux(SOCIETE, p, aujourdhui);
    }

    SOCIETE.setText(societe::ETATFICHE, "E");
    // Runs even when no row changed, so the result tells whether the company row was written, not
    // whether a figure differed.
    return ModifieSocieteVerifiee("Ecrit_Pyramide");
}
