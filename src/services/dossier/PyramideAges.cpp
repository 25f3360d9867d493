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
constexpr int kSalaries[] = {societe::NBCAD, societe::NBART36, societe::NBNCAD, societe::NBAUT};

int16_t borne(int32_t valeur)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(valeur, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

void ajoute(int champ, int element, int32_t quantite)
{
    SOCIETE.setInteger(champ, borne(SOCIETE.integer(champ, element) + quantite), element);
}

// TOTEFF from the four salaried arrays.
void totaliseSalaries()
{
    for (int n = 1; n <= kElements; ++n) {
        int32_t somme = 0;
        for (int champ : kSalaries)
            somme += SOCIETE.integer(champ, n);
        SOCIETE.setInteger(societe::TOTEFF, borne(somme), n);
    }
}

std::string codeOuvert()
{
    return CompleteChaine(CodeSocieteCourante, 8);
}

// The rows of TableauEffectifs, in order.
constexpr int kLignes[6] = {societe::NBDIR, societe::NBCAD, societe::NBART36,
                            societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
constexpr int kLigneAutres = 4;
constexpr int kLigneTotal = 5;

using Tableau7 = std::array<int32_t, kElements>;

// The persons of a company by row (directors and the three categories):
// all those entered, by category, banded at `dateTranches`; those present at
// `date`, banded at `date`, by the row that counts them then (a salaried
// director in none); against the persons `avant` read at its date, those
// present at that date who were not then (`nouvelles`: new to the company,
// or made present by a correction), banded then, by that row too. One walk.
struct Personnes {
    std::array<Tableau7, 4> entrees{};
    std::array<Tableau7, 4> presentes{};
    std::array<Tableau7, 4> nouvelles{};
};

struct Marche {
    const std::string& code;
    const std::string& date;
    const std::string& dateTranches;
    bool positionne = false;
    // The persons read before the writes, present or not at `dateTranches`.
    const PresencesSaisie* connues = nullptr;
    // Gathers the persons counted, present or not at `dateTranches`; `sauf`
    // is not counted.
    PresencesSaisie* presences = nullptr;
    const std::string* sauf = nullptr;
};

Personnes personnes(const Marche& m)
{
    Personnes p;
    const std::string societe = NettoieChaine(m.code, 2);
    const auto lis = [&](int32_t) {
        // A code stored as cleaned needs no cleaning.
        const std::string code = CLISOC.text(clisoc::CODSOC);
        if (code != societe && NettoieChaine(code, 2) != societe)
            return false;
        const std::string categorie = CLISOC.text(clisoc::CATEGORIE);
        const int champ = ChampEffectifs(categorie);
        if (champ == 0)
            return true;
        if (m.presences || m.connues || m.sauf) {
            const std::string personne = CLISOC.text(clisoc::CODCLI);
            if (m.sauf && personne == *m.sauf)
                return true;
            const bool present = PresentALaDate(CLISOC.text(clisoc::DateEntreprise), m.dateTranches);
            if (m.presences)
                (*m.presences)[personne] = present;
            if (m.connues && present) {
                const auto connue = m.connues->find(personne);
                const int ligneNouvelle = LigneEffectifs(categorie, CLISOC.text(clisoc::Dirigeant));
                if (ligneNouvelle >= 0 && (connue == m.connues->end() || !connue->second)) {
                    Tableau7& n = p.nouvelles[static_cast<size_t>(ligneNouvelle)];
                    ++n[0];
                    ++n[static_cast<size_t>(ElementTrancheAge(CLISOC.text(clisoc::DateNaiss), m.dateTranches) - 1)];
                }
            }
        }
        const auto ligne = static_cast<size_t>(champ - societe::NBDIR);
        const std::string naissance = CLISOC.text(clisoc::DateNaiss);
        const auto bande = static_cast<size_t>(ElementTrancheAge(naissance, m.dateTranches) - 1);
        ++p.entrees[ligne][0];
        ++p.entrees[ligne][bande];
        // LigneEffectifs, the director's field read only for category "1".
        const int ligneALaDate
            = categorie == "1" ? LigneEffectifs(categorie, CLISOC.text(clisoc::Dirigeant)) : static_cast<int>(ligne);
        if (ligneALaDate >= 0 && PresentALaDate(CLISOC.text(clisoc::DateEntreprise), m.date)) {
            const auto bandeALaDate
                = m.dateTranches == m.date ? bande : static_cast<size_t>(ElementTrancheAge(naissance, m.date) - 1);
            ++p.presentes[static_cast<size_t>(ligneALaDate)][0];
            ++p.presentes[static_cast<size_t>(ligneALaDate)][bandeALaDate];
        }
        return true;
    };
    // The person's code only where the walk tells persons apart.
    std::vector<int> rubriques = {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::Dirigeant,
                                  clisoc::DateEntreprise};
    if (m.presences || m.connues || m.sauf)
        rubriques.push_back(clisoc::CODCLI);
    if (m.positionne) {
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", CompleteChaine(m.code, 8), rubriques, lis);
    } else {
        // The buffer comes back whole: its key texts need not follow the walk.
        const std::vector<uint8_t> garde = CLISOC.save();
        HParcourtRubriques("CLISOC", "CODSOC", CompleteChaine(m.code, 8), rubriques, lis, false);
        CLISOC.restore(garde);
    }
    return p;
}

Personnes personnes(const std::string& code, const std::string& date, const std::string& dateTranches)
{
    return personnes(Marche{code, date, dateTranches});
}

// The part of a stored row typed by hand: what it counts beyond its persons
// entered, element by element, the bands brought back to the total's part
// when the stored bands add up to the stored total (a person who changed
// band since he was counted leaves no part in his former band).
Tableau7 partSaisie(const Tableau7& stockes, const Tableau7& entrees)
{
    Tableau7 part{};
    for (size_t e = 0; e < part.size(); ++e)
        part[e] = std::max(0, stockes[e] - entrees[e]);
    int32_t bandes = 0;
    int32_t stockesBandes = 0;
    for (size_t e = 1; e < part.size(); ++e) {
        bandes += part[e];
        stockesBandes += stockes[e];
    }
    if (stockesBandes != stockes[0] || bandes <= part[0])
        return part;
    // Largest remainders, the younger band first on a tie.
    const int32_t total = part[0];
    std::array<int64_t, kElements> restes{};
    int32_t reparti = 0;
    for (size_t e = 1; e < part.size(); ++e) {
        const int64_t produit = static_cast<int64_t>(total) * part[e];
        restes[e] = produit % bandes;
        part[e] = static_cast<int32_t>(produit / bandes);
        reparti += part[e];
    }
    for (; reparti < total; ++reparti) {
        size_t choisi = 1;
        for (size_t e = 2; e < part.size(); ++e)
            if (restes[e] > restes[choisi])
                choisi = e;
        ++part[choisi];
        restes[choisi] = -1;
    }
    return part;
}

using Tableaux = std::array<Tableau7, 6>;

Tableaux stockes(const RecordBuffer& societe)
{
    Tableaux t{};
    for (size_t l = 0; l < t.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            t[l][e] = societe.integer(kLignes[l], static_cast<int>(e) + 1);
    return t;
}

// The part typed by hand of stored arrays whose persons entered are `p`:
// rows NBDIR to NBNCAD what they count beyond their persons (partSaisie),
// NBAUT as stored, TOTEFF what the stored total holds beyond its stored rows
// (typed as a total alone), which already counts the persons entered beyond
// their stored rows.
Tableaux parts(const Tableaux& stockes, const Personnes& p)
{
    Tableaux part{};
    for (size_t l = 0; l < p.entrees.size(); ++l)
        part[l] = partSaisie(stockes[l], p.entrees[l]);
    part[kLigneAutres] = stockes[kLigneAutres];
    for (size_t e = 0; e < kElements; ++e) {
        int32_t lignes = 0, auDela = 0;
        for (size_t l = 1; l <= kLigneAutres; ++l) {
            lignes += stockes[l][e];
            if (l < kLigneAutres)
                auDela += std::max(0, p.entrees[l][e] - stockes[l][e]);
        }
        part[kLigneTotal][e] = std::max(0, stockes[kLigneTotal][e] - lignes - auDela);
    }
    return part;
}

std::string codeSociete(const RecordBuffer& societe)
{
    return societe.text(societe::NUMCOMMER) + societe.text(societe::NUMSOC);
}

// The arrays of the SOCIETE buffer counted again from the persons entered
// `p` (banded at `date`, which DateEffectifs keeps), plus `saisis` (the part
// typed by hand kept; none dropped it). NBAUT is left as it is.
void ecritComptes(const Personnes& p, const TableauEffectifs* saisis, const std::string& date)
{
    for (size_t l = 0; l < p.entrees.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            SOCIETE.setInteger(kLignes[l], borne(p.entrees[l][e] + (saisis ? (*saisis)[l][e] : 0)),
                               static_cast<int>(e) + 1);
    totaliseSalaries();
    if (saisis)
        for (size_t e = 0; e < kElements; ++e)
            ajoute(societe::TOTEFF, static_cast<int>(e) + 1, (*saisis)[kLigneTotal][e]);
    SOCIETE.setText(kChampDateEffectifs, date);
}

// Takes `n` places from the typed row `ligne`: element 1, and bands first
// where `preferees` has persons, then the fullest bands. Bands left empty
// (a total typed alone) stay so.
void retire(std::array<int16_t, kElements>& ligne, const Tableau7& preferees, int32_t n)
{
    ligne[0] = borne(ligne[0] - n);
    for (size_t e = 1; e < kElements && n > 0; ++e) {
        const int32_t k = std::min({n, preferees[e], static_cast<int32_t>(ligne[e])});
        if (k > 0) {
            ligne[e] = borne(ligne[e] - k);
            n -= k;
        }
    }
    for (; n > 0; --n) {
        size_t plein = 1;
        for (size_t e = 2; e < kElements; ++e)
            if (ligne[e] > ligne[plein])
                plein = e;
        if (ligne[plein] <= 0)
            return;
        --ligne[plein];
    }
}

} // namespace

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
    const Tableaux lus = stockes(societe);
    const Personnes p = personnes(code, date, DateTranchesEffectifs(societe, date));
    const Tableaux part = parts(lus, p);

    Tableaux effectifs{};
    for (size_t l = 0; l < p.entrees.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            effectifs[l][e] = p.presentes[l][e] + part[l][e];
    effectifs[kLigneAutres] = part[kLigneAutres];
    // The total row: the salaried rows at the date, and the total typed alone.
    for (size_t e = 0; e < kElements; ++e) {
        int32_t total = part[kLigneTotal][e];
        for (size_t l = 1; l <= kLigneAutres; ++l)
            total += effectifs[l][e];
        effectifs[kLigneTotal][e] = total;
    }
    for (size_t l = 0; l < effectifs_.size(); ++l)
        for (size_t e = 0; e < kElements; ++e) {
            effectifs_[l][e] = borne(effectifs[l][e]);
            saisis_[l][e] = borne(part[l][e]);
        }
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
    ecritComptes(personnes(Marche{CodeSocieteCourante, aujourdhui, aujourdhui, true}), nullptr, aujourdhui);
    return true;
}

bool LitEffectifs(const PartSaisie& avant, int& occupees)
{
    occupees = 0;
    if (!litSocieteOuverte())
        return false;
    occupees = avant.compte(true);
    return true;
}

TableauEffectifs EffectifsSaisis()
{
    return PersonnelALaDate(DateDuJour(0)).saisis();
}

PartSaisie PartSaisie::lue(const std::string& sauf)
{
    PartSaisie part;
    const std::string aujourdhui = DateDuJour(0);
    part.date_ = DateTranchesEffectifs(SOCIETE, aujourdhui);
    Marche m{CodeSocieteCourante, aujourdhui, part.date_};
    m.presences = &part.connues_;
    if (!sauf.empty())
        m.sauf = &sauf;
    const Tableaux t = parts(stockes(SOCIETE), personnes(m));
    for (size_t l = 0; l < t.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            part.saisis_[l][e] = borne(t[l][e]);
    return part;
}

TableauEffectifs PartSaisie::apres(const std::array<Tableau7, 4>& nouvelles, int& occupees) const
{
    TableauEffectifs saisis = saisis_;
    // The salaried persons beyond their rows' places, for a total typed alone.
    Tableau7 auDela{};
    for (size_t l = 0; l < nouvelles.size(); ++l) {
        const int32_t n = std::min<int32_t>(nouvelles[l][0], std::max<int32_t>(0, saisis[l][0]));
        retire(saisis[l], nouvelles[l], n);
        if (l == 0 || nouvelles[l][0] == n)
            continue;
        auDela[0] += nouvelles[l][0] - n;
        for (size_t e = 1; e < kElements; ++e)
            auDela[e] += nouvelles[l][e];
    }
    const int32_t n = std::min<int32_t>(auDela[0], std::max<int32_t>(0, saisis[kLigneTotal][0]));
    retire(saisis[kLigneTotal], auDela, n);
    occupees = 0;
    for (size_t l = 0; l < saisis.size(); ++l)
        if (l != kLigneAutres)
            occupees += std::max(0, saisis_[l][0] - saisis[l][0]);
    return saisis;
}

int PartSaisie::compte(bool positionne) const
{
    // The arrays stay those of the date they were read at: no count moves it.
    // A company that had no row takes its own date, the working date
    // without one.
    const std::string aujourdhui = DateDuJour(0);
    const std::string date = date_.empty() ? DateTranchesEffectifs(SOCIETE, aujourdhui) : date_;
    Marche m{CodeSocieteCourante, aujourdhui, date, positionne};
    // Nothing typed has no place to take: the new persons are not told apart.
    const bool places = std::any_of(saisis_.begin(), saisis_.end(), [](const auto& ligne) { return ligne[0] > 0; });
    if (places)
        m.connues = &connues_;
    const Personnes p = personnes(m);
    int occupees = 0;
    const TableauEffectifs saisis = apres(p.nouvelles, occupees);
    ecritComptes(p, &saisis, date);
    return occupees;
}

int CompteEffectifs(const PartSaisie& avant)
{
    return avant.compte(false);
}

bool OccupePlaceSaisie(const RecordBuffer& personne)
{
    const std::string date = DateTranchesEffectifs(SOCIETE, DateDuJour(0));
    const int ligne = LigneEffectifs(personne.text(clisoc::CATEGORIE), personne.text(clisoc::Dirigeant));
    if (ligne < 0 || !PresentALaDate(personne.text(clisoc::DateEntreprise), date))
        return false;
    const PartSaisie avant = PartSaisie::lue(personne.text(clisoc::CODCLI));
    std::array<Tableau7, 4> nouvelle{};
    ++nouvelle[static_cast<size_t>(ligne)][0];
    ++nouvelle[static_cast<size_t>(ligne)][static_cast<size_t>(
        ElementTrancheAge(personne.text(clisoc::DateNaiss), date) - 1)];
    int occupees = 0;
    const TableauEffectifs saisis = avant.apres(nouvelle, occupees);
    if (occupees == 0)
        return false;
    // The places taken leave the arrays; a salaried row's leave the total too.
    for (size_t e = 0; e < kElements; ++e) {
        int32_t total = 0;
        for (size_t l = 0; l < kLigneTotal; ++l) {
            const int32_t pris = avant.saisis()[l][e] - saisis[l][e];
            ajoute(kLignes[l], static_cast<int>(e) + 1, -pris);
            if (l > 0)
                total += pris;
        }
        total += avant.saisis()[kLigneTotal][e] - saisis[kLigneTotal][e];
        ajoute(societe::TOTEFF, static_cast<int>(e) + 1, -total);
    }
    return true;
}

int LigneEffectifs(std::string_view categorie, std::string_view dirigeant)
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return -1;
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
    const PersonnelALaDate personnel(date, societe);
    if (effectif == personnel.effectifSalarie())
        return {};
    const int lignes = personnel.effectifDesLignes();
    if (effectif < lignes)
        return "L'effectif salarié ne peut être inférieur à " + std::to_string(lignes)
            + " : les effectifs par catégorie de « Pyramide des âges » comptent " + std::to_string(lignes)
            + (lignes > 1 ? " salariés" : " salarié") + " à la date du " + DateJJMMAAAA(date)
            + ". Corrigez-les dans cette fenêtre.";
    // The stored total that PersonnelALaDate reads back as `effectif`: its
    // stored rows, the persons entered beyond them, and the rest typed alone.
    const Tableaux lus = stockes(societe);
    const Personnes p = personnes(codeSociete(societe), date, DateTranchesEffectifs(societe, date));
    int32_t total = effectif - personnel.effectifDesLignes();
    for (size_t l = 1; l <= kLigneAutres; ++l) {
        total += lus[l][0];
        if (l < kLigneAutres)
            total += std::max(0, p.entrees[l][0] - lus[l][0]);
    }
    societe.setInteger(societe::TOTEFF, borne(total), 1);
    return {};
}

void AfficheEffectifs()
{
    const TableauEffectifs effectifs = EffectifsALaDate(DateDuJour(0));
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + std::to_string(n);
        const auto element = static_cast<size_t>(n - 1);
        for (size_t l = 0; l < std::size(kLignes); ++l) {
            const char* nom = l < std::size(kSaisis) ? kSaisis[l].nom : "TOTEFF";
            AfficheChamp(nom + indice, EntierEnChaineCourte(effectifs[l][element], 4));
        }
    }
}

bool Ecrit_Pyramide()
{
    // The total typed alone is no field of the window: it stays.
    const std::string aujourdhui = DateDuJour(0);
    const PersonnelALaDate montre(aujourdhui);
    TableauEffectifs tapes{};
    for (int n = 1; n <= kElements; ++n) {
        const std::string indice = "," + EntierEnChaineCourte(n, 2);
        for (size_t l = 0; l < std::size(kSaisis); ++l) {
            std::string valeur;
            RecupereChamp(kSaisis[l].nom + indice, 0, valeur);
            tapes[l][static_cast<size_t>(n - 1)] = borne(ChaineEnEntier(NettoieChaine(valeur, 3)));
        }
    }
    // Saved as the window showed them, the figures keep the date they were
    // typed for: the arrays are left as they are.
    bool change = false;
    for (size_t l = 0; l < std::size(kSaisis); ++l)
        change = change || tapes[l] != montre.effectifs()[l];
    if (change) {
        for (int n = 1; n <= kElements; ++n)
            for (size_t l = 0; l < std::size(kSaisis); ++l)
                SOCIETE.setInteger(kSaisis[l].champ, tapes[l][static_cast<size_t>(n - 1)], n);
        // The window shows the staff of the working date: the persons entered
        // who join later stay in the arrays, every person banded at that date.
        const Personnes p = personnes(CodeSocieteCourante, aujourdhui, aujourdhui);
        for (size_t l = 0; l < p.entrees.size(); ++l)
            for (size_t e = 0; e < kElements; ++e)
                ajoute(kLignes[l], static_cast<int>(e) + 1, p.entrees[l][e] - p.presentes[l][e]);
        // The window's totals are not read back: they are the sums of what it
        // showed, not of what the user typed since.
        totaliseSalaries();
        for (int n = 1; n <= kElements; ++n)
            ajoute(societe::TOTEFF, n, montre.saisis()[kLigneTotal][static_cast<size_t>(n - 1)]);
        SOCIETE.setText(kChampDateEffectifs, aujourdhui);
    }

    SOCIETE.setText(societe::ETATFICHE, "E");
    return ModifieSocieteVerifiee("Ecrit_Pyramide");
}
