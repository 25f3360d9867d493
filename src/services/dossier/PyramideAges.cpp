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
    // The persons read before the writes, counted at `dateTranches` or not:
    // those it does not count are `nouvelles`.
    const PresencesSaisie* connues = nullptr;
    // Else `nouvelles` are the persons the typed figures do not count, as
    // their marks (CompteSaisi) read.
    bool marques = false;
    // Gathers the persons, counted at `dateTranches` or not; `sauf` is not
    // counted.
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
        if (m.presences || m.connues || m.sauf || m.marques) {
            const bool codes = m.presences || m.connues || m.sauf;
            const std::string personne = codes ? CLISOC.text(clisoc::CODCLI) : std::string();
            if (m.sauf && personne == *m.sauf)
                return true;
            const int ligneNouvelle = PresentALaDate(CLISOC.text(clisoc::DateEntreprise), m.dateTranches)
                ? LigneEffectifs(categorie, CLISOC.text(clisoc::Dirigeant))
                : -1;
            if (m.presences)
                (*m.presences)[personne] = ligneNouvelle >= 0;
            if (ligneNouvelle >= 0 && (m.connues || m.marques)) {
                bool comptee = false;
                if (m.connues) {
                    const auto connue = m.connues->find(personne);
                    comptee = connue != m.connues->end() && connue->second;
                } else {
                    comptee = CLISOC.text(clisoc::CompteSaisi) == "O";
                }
                if (!comptee) {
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
    if (m.marques)
        rubriques.push_back(clisoc::CompteSaisi);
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

using Places = PartSaisie::Places;
using Bandes = PartSaisie::Bandes;

// The places as typed stored in `societe`: none when blank or not as written.
std::optional<Places> placesTapees(const RecordBuffer& societe)
{
    const std::string texte = NettoieChaine(societe.text(societe::PlacesSaisies), 3);
    Places places{};
    size_t i = 0;
    size_t debut = 0;
    for (;;) {
        const size_t fin = std::min(texte.find(';', debut), texte.size());
        const std::string_view nombre(texte.data() + debut, fin - debut);
        if (i >= places.size() || nombre.empty() || nombre.size() > 5
            || !std::all_of(nombre.begin(), nombre.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        places[i++] = std::min(std::stoi(std::string(nombre)), static_cast<int>(std::numeric_limits<int16_t>::max()));
        if (fin == texte.size())
            break;
        debut = fin + 1;
    }
    if (i != places.size())
        return std::nullopt;
    return places;
}

void ecritPlacesTapees(RecordBuffer& societe, const std::optional<Places>& places)
{
    std::string texte;
    if (places)
        for (size_t i = 0; i < places->size(); ++i)
            texte += (i ? ";" : "") + std::to_string(std::max(0, (*places)[i]));
    societe.setText(societe::PlacesSaisies, texte);
}

// Element 1 of the typed part's rows NBDIR to NBNCAD and total.
Places placesDe(const TableauEffectifs& saisis)
{
    return {saisis[0][0], saisis[1][0], saisis[2][0], saisis[3][0], saisis[kLigneTotal][0]};
}

bool aDesPlaces(const Places& places)
{
    return std::any_of(places.begin(), places.end(), [](int32_t n) { return n > 0; });
}

// What is left of the places as typed once `nouvelles` (element 1 by row)
// have filled them: a row's own first, then, for the salaried beyond their
// row's, the total typed alone.
Places placesRestantes(const Places& tapees, const std::array<int32_t, 4>& nouvelles)
{
    Places reste = tapees;
    int32_t auDela = 0;
    for (size_t l = 0; l < nouvelles.size(); ++l) {
        const int32_t prises = std::min(nouvelles[l], std::max<int32_t>(0, tapees[l]));
        reste[l] = tapees[l] - prises;
        if (l > 0)
            auDela += nouvelles[l] - prises;
    }
    reste[4] = tapees[4] - std::min(auDela, std::max<int32_t>(0, tapees[4]));
    return reste;
}

std::array<int32_t, 4> elements1(const Bandes& b)
{
    return {b[0][0], b[1][0], b[2][0], b[3][0]};
}

// Brings the typed row `ligne` to `cible` places in element 1: taken from
// the bands as retire() takes them, given back to the bands of `rendues`,
// then to the fullest of `repli`. Bands left empty (a total typed alone)
// stay so.
void ajusteLigne(std::array<int16_t, kElements>& ligne, int32_t cible, const Tableau7& preferees,
                 const Tableau7& rendues, const Tableau7& repli)
{
    if (cible < ligne[0]) {
        retire(ligne, preferees, ligne[0] - cible);
        return;
    }
    int32_t n = cible - ligne[0];
    if (n == 0)
        return;
    int32_t bandes = 0;
    for (size_t e = 1; e < kElements; ++e)
        bandes += ligne[e];
    const bool sansBandes = bandes == 0 && ligne[0] > 0;
    ligne[0] = borne(cible);
    if (sansBandes)
        return;
    for (size_t e = 1; e < kElements && n > 0; ++e) {
        const int32_t k = std::min(n, rendues[e]);
        if (k > 0) {
            ligne[e] = borne(ligne[e] + k);
            n -= k;
        }
    }
    if (n == 0)
        return;
    size_t plein = 1;
    for (size_t e = 2; e < kElements; ++e)
        if (repli[e] > repli[plein])
            plein = e;
    ligne[plein] = borne(ligne[plein] + n);
}

// Marks the persons of the open company the typed figures count
// (CompteSaisi "O") as `comptees` tells, `sauf` left unmarked. The CLISOC
// buffer and position are kept. False when a write failed.
bool marqueComptees(const PresencesSaisie& comptees, const std::string& sauf)
{
    const std::string societe = CompleteChaine(CodeSocieteCourante, 8);
    std::vector<std::pair<std::string, bool>> changes;
    const std::vector<uint8_t> garde = CLISOC.save();
    HParcourtRubriques(
        "CLISOC", "CODSOC", societe, {clisoc::CODSOC, clisoc::CODCLI, clisoc::CompteSaisi},
        [&](int32_t) {
            if (NettoieChaine(CLISOC.text(clisoc::CODSOC), 2) != NettoieChaine(societe, 2))
                return false;
            const std::string code = CLISOC.text(clisoc::CODCLI);
            const auto c = comptees.find(code);
            const bool voulue = code != sauf && c != comptees.end() && c->second;
            if (voulue != (CLISOC.text(clisoc::CompteSaisi) == "O"))
                changes.emplace_back(code, voulue);
            return true;
        },
        false);
    CLISOC.restore(garde);
    if (changes.empty())
        return true;
    const KeptRecord position(CLISOC, "CODCLISOC");
    for (const auto& [code, voulue] : changes) {
        const std::string cle = CompleteChaine(code, 9) + societe;
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        if (HEnDehors() || CLISOC.keyText(1) != cle)
            return false;
        CLISOC.setText(clisoc::CompteSaisi, voulue ? "O" : "");
        HModifie("CLISOC");
        if (hfLastWriteStatus() != HFWriteStatus::Done)
            return false;
    }
    return true;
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
    ecritPlacesTapees(SOCIETE, std::nullopt);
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
    part.sauf_ = sauf;
    part.tapees_ = placesTapees(SOCIETE);
    Marche m{CodeSocieteCourante, aujourdhui, part.date_};
    m.presences = &part.connues_;
    m.marques = part.tapees_ && aDesPlaces(*part.tapees_);
    if (!sauf.empty())
        m.sauf = &part.sauf_;
    const Personnes p = personnes(m);
    const Tableaux t = parts(stockes(SOCIETE), p);
    for (size_t l = 0; l < t.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            part.saisis_[l][e] = borne(t[l][e]);
    part.nouvelles_ = p.nouvelles;
    // Places as typed that the arrays no longer tell (written by a program
    // that does not keep them) are unknown.
    if (part.tapees_ && placesRestantes(*part.tapees_, elements1(part.nouvelles_)) != placesDe(part.saisis_)) {
        part.tapees_.reset();
        part.nouvelles_ = {};
    }
    return part;
}

PartSaisie::Places PartSaisie::tapees() const
{
    return tapees_ ? *tapees_ : placesDe(saisis_);
}

TableauEffectifs PartSaisie::apres(const Places& tapees, const Bandes& nouvelles, const Bandes& rendues,
                                   const Bandes& entrees, int& occupees) const
{
    const Places reste = placesRestantes(tapees, elements1(nouvelles));
    TableauEffectifs saisis = saisis_;
    // The salaried persons beyond their rows' places, for a total typed alone.
    Tableau7 auDela{};
    for (size_t l = 0; l < nouvelles.size(); ++l) {
        ajusteLigne(saisis[l], reste[l], nouvelles[l], rendues[l], entrees[l]);
        if (l == 0 || nouvelles[l][0] <= std::max<int32_t>(0, tapees[l]))
            continue;
        auDela[0] += nouvelles[l][0] - std::max<int32_t>(0, tapees[l]);
        for (size_t e = 1; e < kElements; ++e)
            auDela[e] += nouvelles[l][e];
    }
    ajusteLigne(saisis[kLigneTotal], reste[4], auDela, Tableau7{}, Tableau7{});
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
    // The places as typed as the row holds them now (a person deleted since
    // took his away); where they were unknown, those of this part, the
    // persons counted before the writes being those the figures count.
    const std::optional<Places> stockees = tapees_ ? placesTapees(SOCIETE) : std::nullopt;
    const Places places = stockees ? *stockees : placesDe(saisis_);
    std::optional<Places> gardees = places;
    // Nothing typed has no place to take: the persons are not told apart.
    if (aDesPlaces(places)) {
        if (!stockees && !marqueComptees(connues_, sauf_))
            gardees.reset();
        if (gardees)
            m.marques = true;
        else
            m.connues = &connues_;
    }
    if (!sauf_.empty())
        m.sauf = &sauf_;
    const Personnes p = personnes(m);
    // The places given back: those of the persons no longer filling one.
    Bandes rendues{};
    for (size_t l = 0; l < rendues.size(); ++l)
        for (size_t e = 0; e < kElements; ++e)
            rendues[l][e] = std::max(0, nouvelles_[l][e] - p.nouvelles[l][e]);
    int occupees = 0;
    const TableauEffectifs saisis = apres(places, p.nouvelles, rendues, p.entrees, occupees);
    ecritComptes(p, &saisis, date);
    ecritPlacesTapees(SOCIETE, gardees);
    return occupees;
}

int CompteEffectifs(const PartSaisie& avant)
{
    return avant.compte(false);
}

bool OccupePlaceSaisie(const RecordBuffer& personne, int sens)
{
    const std::string date = DateTranchesEffectifs(SOCIETE, DateDuJour(0));
    const int ligne = LigneEffectifs(personne.text(clisoc::CATEGORIE), personne.text(clisoc::Dirigeant));
    if (ligne < 0 || !PresentALaDate(personne.text(clisoc::DateEntreprise), date))
        return false;
    const std::string code = personne.text(clisoc::CODCLI);
    // The part before the person comes (not counted yet), or while he is
    // still there.
    const PartSaisie avant = PartSaisie::lue(sens > 0 ? code : std::string());
    Places tapees = avant.tapees();
    if (!aDesPlaces(tapees))
        return false;
    const bool connues = avant.tapees_.has_value();
    if (sens < 0) {
        // A person deleted leaves the company with the place he filled: the
        // places as typed lose it, the others stay as they are.
        if (!connues || personne.text(clisoc::CompteSaisi) == "O")
            return false;
        Bandes sans = avant.nouvelles_;
        auto& n = sans[static_cast<size_t>(ligne)];
        n[0] = std::max(0, n[0] - 1);
        const Places avec = placesRestantes(tapees, elements1(avant.nouvelles_));
        const Places reste = placesRestantes(tapees, elements1(sans));
        for (size_t i = 0; i < tapees.size(); ++i)
            tapees[i] -= reste[i] - avec[i];
        ecritPlacesTapees(SOCIETE, tapees);
        return false;
    }
    if (!connues) {
        // Places as typed unknown: those of this part, the persons counted
        // before him being those the figures count.
        if (!marqueComptees(avant.connues_, code))
            return false;
        ecritPlacesTapees(SOCIETE, tapees);
    }
    Bandes nouvelles = connues ? avant.nouvelles_ : Bandes{};
    const auto element = static_cast<size_t>(ElementTrancheAge(personne.text(clisoc::DateNaiss), date) - 1);
    ++nouvelles[static_cast<size_t>(ligne)][0];
    ++nouvelles[static_cast<size_t>(ligne)][element];
    int occupees = 0;
    const TableauEffectifs saisis = avant.apres(tapees, nouvelles, Bandes{}, Bandes{}, occupees);
    if (saisis == avant.saisis())
        return false;
    // The places taken leave the arrays; a salaried row's leave the total
    // too.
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
    // Typed again: the persons counted now are those the figures count.
    ecritPlacesTapees(societe, std::nullopt);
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
        // Typed again: the persons counted now are those the figures count.
        ecritPlacesTapees(SOCIETE, std::nullopt);
    }

    SOCIETE.setText(societe::ETATFICHE, "E");
    return ModifieSocieteVerifiee("Ecrit_Pyramide");
}
