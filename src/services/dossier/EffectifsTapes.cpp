#include "services/dossier/EffectifsTapes.h"

#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/WinDev.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <limits>
#include <set>

namespace {

constexpr int kElements = 7;
constexpr int kLignes[6] = {societe::NBDIR, societe::NBCAD, societe::NBART36,
                            societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
constexpr size_t kAutres = 4;
constexpr size_t kTotal = 5;

int16_t borne(int32_t valeur)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(valeur, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool dateComplete(std::string_view date)
{
    return date.size() >= 8 && std::all_of(date.begin(), date.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The record, SOCIETE fields 71 (its length byte 0, so that it reads as a
// blank text, then 29 bytes) and 82 (32 bytes): 61 bytes of bits, in order
// the layout's version (4), the date (year - 1900: 8, month: 4, day: 5), the
// 28 figures (15 each), the total typed alone (15), then a check (32) of all
// that, of the arrays and of their date: arrays written since by a program
// that does not keep the record no longer match it.
constexpr int kVersion = 1;
constexpr size_t kOctets = 61;
constexpr size_t kOctetsDonnees = 57;
constexpr int32_t kMaximum = (1 << 15) - 1;

class Bits {
public:
    explicit Bits(std::array<uint8_t, kOctets>& octets)
        : octets_(octets)
    {
    }
    void ecrit(uint32_t valeur, int largeur)
    {
        for (int i = 0; i < largeur; ++i, ++position_)
            if (valeur >> i & 1u)
                octets_[position_ / 8] = static_cast<uint8_t>(octets_[position_ / 8] | 1u << (position_ % 8));
    }
    uint32_t lit(int largeur)
    {
        uint32_t valeur = 0;
        for (int i = 0; i < largeur; ++i, ++position_)
            if (octets_[position_ / 8] >> (position_ % 8) & 1u)
                valeur |= 1u << i;
        return valeur;
    }

private:
    std::array<uint8_t, kOctets>& octets_;
    size_t position_ = 0;
};

uint32_t controle(const std::array<uint8_t, kOctets>& octets, const RecordBuffer& societe)
{
    uint32_t h = 2166136261u;
    const auto melange = [&h](std::span<const uint8_t> s) {
        for (uint8_t o : s) {
            h ^= o;
            h *= 16777619u;
        }
    };
    static constexpr uint8_t kSel[] = {'E', 'F', 'F', 'T', 'A', 'P', 'E', 'S'};
    melange(kSel);
    melange(std::span<const uint8_t>(octets.data(), kOctetsDonnees));
    for (int champ : kLignes)
        melange(societe.fieldBytes(champ));
    melange(societe.fieldBytes(kChampDateEffectifs));
    return h;
}

std::array<uint8_t, kOctets> octetsStockes(const RecordBuffer& societe)
{
    std::array<uint8_t, kOctets> octets{};
    const auto a = societe.fieldBytes(societe::EffectifsTapes);
    const auto b = societe.fieldBytes(societe::EffectifsTapesSuite);
    if (a.size() != 30 || b.size() != 32)
        return octets;
    std::copy(a.begin() + 1, a.end(), octets.begin());
    std::copy(b.begin(), b.end(), octets.begin() + 29);
    return octets;
}

} // namespace

bool EffectifsTapes::rien() const
{
    if (auDela > 0 || std::any_of(bandesSeul.begin(), bandesSeul.end(), [](int32_t n) { return n > 0; }))
        return false;
    for (const Ligne& l : lignes)
        for (int32_t n : l)
            if (n > 0)
                return false;
    return true;
}

FichePersonne FichePersonne::de(const RecordBuffer& personne)
{
    return {personne.text(clisoc::CODCLI), personne.text(clisoc::CATEGORIE), personne.text(clisoc::Dirigeant),
            personne.text(clisoc::DateEntreprise), personne.text(clisoc::DateNaiss)};
}

PlacePersonne FichePersonne::rang(std::string_view date) const
{
    // The director's field read only for category "1".
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return {};
    const int ligne = categorie == "1" ? LigneEffectifs(categorie, dirigeant) : champ - societe::NBDIR;
    if (ligne < 0)
        return {};
    return {ligne, ElementTrancheAge(naissance, date) - 1};
}

PlacePersonne FichePersonne::place(std::string_view date) const
{
    if (ChampEffectifs(categorie) == 0 || !PresentALaDate(entree, date))
        return {};
    return rang(date);
}

PlacePersonne FichePersonne::inscrite(std::string_view date) const
{
    const int champ = ChampEffectifs(categorie);
    if (champ == 0)
        return {};
    return {champ - societe::NBDIR, ElementTrancheAge(naissance, date) - 1};
}

void Compte(ComptesPersonnes& comptes, const PlacePersonne& place, int sens)
{
    if (place.ligne < 0)
        return;
    auto& l = comptes[static_cast<size_t>(place.ligne)];
    l[0] += sens;
    l[static_cast<size_t>(place.bande)] += sens;
}

TableauEffectifs Effectifs(const EffectifsTapes& tapes, const ComptesPersonnes& aTapes,
                           const ComptesPersonnes& aDate, const std::array<int16_t, 7>& autres,
                           TableauEffectifs* saisis)
{
    TableauEffectifs t{};
    TableauEffectifs part{};
    int32_t auDela = 0;
    for (size_t l = 0; l < aTapes.size(); ++l) {
        EffectifsTapes::Ligne reste{};
        int32_t bandes = 0, tapees = 0;
        for (size_t e = 0; e < kElements; ++e) {
            reste[e] = std::max(0, tapes.lignes[l][e] - aTapes[l][e]);
            bandes += e > 0 ? reste[e] : 0;
            tapees += e > 0 ? tapes.lignes[l][e] : 0;
        }
        // Bands typed to the row's figure: a person of a band whose places
        // are all filled fills one of another band, so that they never say
        // more than the row; places taken from the fullest (the younger
        // first).
        for (; tapees == tapes.lignes[l][0] && bandes > reste[0]; --bandes) {
            size_t pleine = 1;
            for (size_t e = 2; e < kElements; ++e)
                if (reste[e] > reste[pleine])
                    pleine = e;
            --reste[pleine];
        }
        for (size_t e = 0; e < kElements; ++e) {
            part[l][e] = borne(reste[e]);
            t[l][e] = borne(reste[e] + aDate[l][e]);
        }
        if (l > 0)
            auDela += std::max(0, aTapes[l][0] - tapes.lignes[l][0]);
    }
    part[kAutres] = autres;
    t[kAutres] = autres;
    const int32_t seul = std::max(0, tapes.auDela - auDela);
    part[kTotal][0] = borne(seul);
    for (size_t e = 1; e < kElements; ++e)
        part[kTotal][e] = borne(tapes.bandesSeul[e]);
    for (size_t e = 0; e < kElements; ++e) {
        int32_t total = e == 0 ? seul : tapes.bandesSeul[e];
        for (size_t l = 1; l <= kAutres; ++l)
            total += t[l][e];
        t[kTotal][e] = borne(total);
    }
    if (saisis)
        *saisis = part;
    return t;
}

std::optional<EffectifsTapes> EffectifsTapesStockes(const RecordBuffer& societe)
{
    const auto premier = societe.fieldBytes(societe::EffectifsTapes);
    if (premier.empty() || premier[0] != 0)
        return std::nullopt;
    std::array<uint8_t, kOctets> octets = octetsStockes(societe);
    Bits bits(octets);
    if (bits.lit(4) != kVersion)
        return std::nullopt;
    EffectifsTapes t;
    const uint32_t annee = bits.lit(8) + 1900, mois = bits.lit(4), jour = bits.lit(5);
    if (mois < 1 || mois > 12 || jour < 1 || jour > 31)
        return std::nullopt;
    t.date = EntierEnChaine(static_cast<int32_t>(annee), 4) + EntierEnChaine(static_cast<int32_t>(mois), 2)
        + EntierEnChaine(static_cast<int32_t>(jour), 2);
    for (auto& l : t.lignes)
        for (int32_t& n : l)
            n = static_cast<int32_t>(bits.lit(15));
    t.auDela = static_cast<int32_t>(bits.lit(15));
    if (bits.lit(32) != controle(octets, societe))
        return std::nullopt;
    return t;
}

std::string DateDesTableaux(const RecordBuffer& societe, const std::string& dateTravail)
{
    for (int champ : {kChampDateEffectifs, static_cast<int>(societe::DATESIT)}) {
        const std::string date = SupprimeEspaces(societe.text(champ));
        if (dateComplete(date))
            return date.substr(0, 8);
    }
    return dateTravail;
}

EffectifsTapes EffectifsDesTableaux(const RecordBuffer& societe, const std::string& date,
                                    const ComptesPersonnes& presentes, const ComptesPersonnes& entrees)
{
    EffectifsTapes t;
    t.date = date;
    int32_t lignes = 0, auDela = 0;
    for (size_t l = 0; l < t.lignes.size(); ++l) {
        for (size_t e = 0; e < kElements; ++e) {
            const int32_t stocke = societe.integer(kLignes[l], static_cast<int>(e) + 1);
            const int32_t part = stocke - entrees[l][e];
            t.lignes[l][e] = part > 0 ? part + presentes[l][e] : 0;
        }
        if (l > 0) {
            const int32_t stocke = societe.integer(kLignes[l], 1);
            lignes += stocke;
            auDela += std::max(0, entrees[l][0] - stocke);
        }
    }
    lignes += societe.integer(societe::NBAUT, 1);
    const int32_t seul = societe.integer(societe::TOTEFF, 1) - lignes - auDela;
    for (size_t e = 1; e < kElements; ++e) {
        int32_t bande = societe.integer(societe::TOTEFF, static_cast<int>(e) + 1);
        for (size_t l = 1; l <= kAutres; ++l) {
            const int32_t stocke = societe.integer(kLignes[l], static_cast<int>(e) + 1);
            bande -= stocke + (l < kAutres ? std::max(0, entrees[l][e] - stocke) : 0);
        }
        t.bandesSeul[e] = std::max(0, bande);
    }
    if (seul > 0) {
        // It counts the persons beyond their rows' figures on top.
        t.auDela = seul;
        for (size_t l = 1; l < t.lignes.size(); ++l)
            t.auDela += std::max(0, presentes[l][0] - t.lignes[l][0]);
    }
    return t;
}

bool RienDeTape(const RecordBuffer& societe)
{
    if (const std::optional<EffectifsTapes> t = EffectifsTapesStockes(societe))
        return t->rien();
    for (int champ : {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD})
        for (int e = 1; e <= kElements; ++e)
            if (societe.integer(champ, e) > 0)
                return false;
    int32_t lignes = 0;
    for (size_t l = 1; l <= kAutres; ++l)
        lignes += societe.integer(kLignes[l], 1);
    return societe.integer(societe::TOTEFF, 1) <= lignes;
}

void EcritEffectifs(RecordBuffer& societe, const EffectifsTapes& tapes, const TableauEffectifs& effectifs,
                    const std::string& date)
{
    for (size_t l = 0; l < std::size(kLignes); ++l)
        if (l != kAutres)
            for (size_t e = 0; e < kElements; ++e)
                societe.setInteger(kLignes[l], effectifs[l][e], static_cast<int>(e) + 1);
    societe.setText(kChampDateEffectifs, date);
    auto a = societe.fieldBytes(societe::EffectifsTapes);
    auto b = societe.fieldBytes(societe::EffectifsTapesSuite);
    if (a.size() != 30 || b.size() != 32)
        return;
    if (std::any_of(tapes.bandesSeul.begin(), tapes.bandesSeul.end(), [](int32_t n) { return n > 0; })) {
        std::fill(a.begin(), a.end(), uint8_t{0});
        std::fill(b.begin(), b.end(), uint8_t{0});
        return;
    }

    std::array<uint8_t, kOctets> octets{};
    Bits bits(octets);
    bits.ecrit(kVersion, 4);
    const std::string d = dateComplete(tapes.date) ? tapes.date : date;
    bits.ecrit(static_cast<uint32_t>(std::clamp(ChaineEnEntier(d.substr(0, 4)) - 1900, 0, 255)), 8);
    bits.ecrit(static_cast<uint32_t>(ChaineEnEntier(d.substr(4, 2))), 4);
    bits.ecrit(static_cast<uint32_t>(ChaineEnEntier(d.substr(6, 2))), 5);
    for (const auto& l : tapes.lignes)
        for (int32_t n : l)
            bits.ecrit(static_cast<uint32_t>(std::clamp(n, 0, kMaximum)), 15);
    bits.ecrit(static_cast<uint32_t>(std::clamp(tapes.auDela, 0, kMaximum)), 15);
    bits.ecrit(controle(octets, societe), 32);
    a[0] = 0;
    std::copy(octets.begin(), octets.begin() + 29, a.begin() + 1);
    std::copy(octets.begin() + 29, octets.end(), b.begin());
}

void ParcourtPersonnes(const std::string& code, bool codes, const std::function<void(const FichePersonne&)>& lis,
                       bool positionne)
{
    const std::string societe = NettoieChaine(code, 2);
    FichePersonne f;
    const auto lue = [&](int32_t) {
        // A code stored as cleaned needs no cleaning.
        const std::string c = CLISOC.text(clisoc::CODSOC);
        if (c != societe && NettoieChaine(c, 2) != societe)
            return false;
        f.categorie = CLISOC.text(clisoc::CATEGORIE);
        if (ChampEffectifs(f.categorie) == 0)
            return true;
        if (codes)
            f.code = CLISOC.text(clisoc::CODCLI);
        f.dirigeant = CLISOC.text(clisoc::Dirigeant);
        f.entree = CLISOC.text(clisoc::DateEntreprise);
        f.naissance = CLISOC.text(clisoc::DateNaiss);
        lis(f);
        return true;
    };
    std::vector<int> rubriques = {clisoc::CODSOC, clisoc::CATEGORIE, clisoc::DateNaiss, clisoc::Dirigeant,
                                  clisoc::DateEntreprise};
    if (codes)
        rubriques.push_back(clisoc::CODCLI);
    if (positionne) {
        HParcourtRubriquesPuisPositionne("CLISOC", "CODSOC", CompleteChaine(code, 8), rubriques, lue);
        return;
    }
    // The buffer comes back whole: its key texts need not follow the walk.
    const std::vector<uint8_t> garde = CLISOC.save();
    HParcourtRubriques("CLISOC", "CODSOC", CompleteChaine(code, 8), rubriques, lue, false);
    CLISOC.restore(garde);
}

namespace {

int32_t sommeBandes(const EffectifsTapes::Ligne& l)
{
    int32_t n = 0;
    for (size_t e = 1; e < kElements; ++e)
        n += l[e];
    return n;
}

// A row whose bands were typed to its figure stays so once it lost places:
// the bands give back what they hold beyond it, from those with the most
// places left beyond their persons (`presentes`; the younger first), as
// Effectifs() fills them.
void rameneBandes(EffectifsTapes::Ligne& ligne, const EffectifsTapes::Ligne& presentes, bool coherente)
{
    for (int32_t bandes = sommeBandes(ligne); coherente && bandes > ligne[0]; --bandes) {
        size_t pleine = 0;
        for (size_t e = 1; e < kElements; ++e)
            if (ligne[e] > 0
                && (pleine == 0 || ligne[e] - presentes[e] > ligne[pleine] - presentes[pleine]))
                pleine = e;
        if (pleine == 0)
            return;
        --ligne[pleine];
    }
}

} // namespace

void RetireSupprimes(EffectifsTapes& tapes, const ComptesPersonnes& supprimes, const ComptesPersonnes& restantes)
{
    int32_t auDelaAvant = 0, auDelaApres = 0;
    for (size_t l = 0; l < tapes.lignes.size(); ++l) {
        const int32_t avant = tapes.lignes[l][0];
        const bool coherente = sommeBandes(tapes.lignes[l]) == avant;
        for (size_t e = 0; e < kElements; ++e) {
            // One by one, a person deleted is among the figure once the
            // persons left are not more than it.
            const int32_t k = supprimes[l][e];
            const int32_t presentes = restantes[l][e] + k;
            int32_t& figure = tapes.lignes[l][e];
            figure = std::max(0, figure - std::max(0, k - std::max(0, presentes - figure)));
        }
        rameneBandes(tapes.lignes[l], restantes[l], coherente);
        if (l > 0) {
            auDelaAvant += std::max(0, restantes[l][0] + supprimes[l][0] - avant);
            auDelaApres += std::max(0, restantes[l][0] - tapes.lignes[l][0]);
        }
    }
    const int32_t k = auDelaAvant - auDelaApres;
    tapes.auDela = std::max(0, tapes.auDela - std::max(0, k - std::max(0, auDelaAvant - tapes.auDela)));
}

void DeplacePlace(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  ComptesPersonnes& presentes)
{
    if (avant.ligne < 0 || avant.ligne == apres.ligne)
        return;
    int32_t auDela = 0;
    for (size_t l = 1; l < tapes.lignes.size(); ++l)
        auDela += std::max(0, presentes[l][0] - tapes.lignes[l][0]);
    auto& ancienne = tapes.lignes[static_cast<size_t>(avant.ligne)];
    const auto& comptees = presentes[static_cast<size_t>(avant.ligne)];
    const bool auDelaDeSaLigne = avant.ligne > 0 && comptees[0] > ancienne[0];
    const bool coherente = sommeBandes(ancienne) == ancienne[0];
    const auto bande = static_cast<size_t>(avant.bande);
    if (comptees[bande] <= ancienne[bande])
        --ancienne[bande];
    if (comptees[0] <= ancienne[0]) {
        // Among his row's figure: he carries the place, banded where the new
        // row's bands were typed to its figure.
        --ancienne[0];
        if (apres.ligne >= 0) {
            auto& nouvelle = tapes.lignes[static_cast<size_t>(apres.ligne)];
            if (sommeBandes(nouvelle) == nouvelle[0])
                ++nouvelle[static_cast<size_t>(apres.bande)];
            ++nouvelle[0];
        }
    }
    Compte(presentes, avant, -1);
    rameneBandes(ancienne, presentes[static_cast<size_t>(avant.ligne)], coherente);
    if (auDelaDeSaLigne && auDela <= tapes.auDela && apres.ligne <= 0)
        tapes.auDela = std::max(0, tapes.auDela - 1);
    Compte(presentes, apres);
}

void DeplaceBande(EffectifsTapes& tapes, const PlacePersonne& avant, const PlacePersonne& apres,
                  const ComptesPersonnes& presentes)
{
    if (avant.ligne < 0 || avant.ligne != apres.ligne || avant.bande == apres.bande)
        return;
    auto& ligne = tapes.lignes[static_cast<size_t>(avant.ligne)];
    const auto ancienne = static_cast<size_t>(avant.bande);
    if (ligne[ancienne] <= 0 || presentes[static_cast<size_t>(avant.ligne)][ancienne] > ligne[ancienne])
        return;
    --ligne[ancienne];
    ++ligne[static_cast<size_t>(apres.bande)];
}

int PlacesOccupees(const TableauEffectifs& avant, const TableauEffectifs& apres)
{
    int occupees = 0;
    for (size_t l = 0; l < avant.size(); ++l)
        if (l != kAutres)
            occupees += std::max(0, avant[l][0] - apres[l][0]);
    return occupees;
}

SuppressionsEffectifs::SuppressionsEffectifs(std::string societe, bool encorePresentes)
    : societe_(std::move(societe))
    , encorePresentes_(encorePresentes)
{
}

void SuppressionsEffectifs::ajoute(const RecordBuffer& personne)
{
    FichePersonne f = FichePersonne::de(personne);
    if (ChampEffectifs(f.categorie) != 0)
        personnes_.push_back(std::move(f));
}

bool SuppressionsEffectifs::applique(const std::string& routine)
{
    if (personnes_.empty())
        return true;
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(societe_, 8));
    if (HEnDehors() || !salaries::codeSocieteVerifie(societe_)) {
        ExecuteWinDev("ERREUR,Fichier SOCIETE corrompu, modification abandonnée : " + routine + " ("
                      + std::to_string(ChampEffectifs(personnes_.front().categorie) - societe::NBDIR + 1) + ")");
        return false;
    }
    const std::string travail = DateDuJour(0);
    std::optional<EffectifsTapes> tapes = EffectifsTapesStockes(SOCIETE);
    if (RienDeTape(SOCIETE)) {
        // Nothing typed: the arrays lose the persons they count, at their
        // own date; no person is read.
        const std::string date = DateTranchesEffectifs(SOCIETE, travail);
        ComptesPersonnes moins{};
        for (const FichePersonne& f : personnes_)
            Compte(moins, f.place(date));
        TableauEffectifs t{};
        for (size_t l = 0; l < t.size(); ++l)
            for (size_t e = 0; e < kElements; ++e)
                t[l][e] = SOCIETE.integer(kLignes[l], static_cast<int>(e) + 1);
        for (size_t l = 0; l < moins.size(); ++l)
            for (size_t e = 0; e < kElements; ++e) {
                t[l][e] = borne(std::max(0, t[l][e] - moins[l][e]));
                if (l > 0)
                    t[kTotal][e] = borne(std::max(0, t[kTotal][e] - moins[l][e]));
            }
        EcritEffectifs(SOCIETE, tapes ? *tapes : EffectifsTapes{{}, 0, date}, t, date);
    } else {
        const std::string date = tapes ? tapes->date : DateDesTableaux(SOCIETE, travail);
        ComptesPersonnes aTapes{}, aTravail{}, supprimes{}, entrees{};
        // A person noted who is still there is counted as gone.
        std::set<std::string> codes;
        if (encorePresentes_)
            for (const FichePersonne& f : personnes_)
                codes.insert(f.code);
        ParcourtPersonnes(societe_, encorePresentes_, [&](const FichePersonne& f) {
            if (encorePresentes_ && codes.count(f.code))
                return;
            if (!tapes)
                Compte(entrees, f.inscrite(date));
            const PlacePersonne place = f.place(date);
            Compte(aTapes, place);
            Compte(aTravail, travail == date ? place : f.place(travail));
        });
        ComptesPersonnes avant = aTapes;
        for (const FichePersonne& f : personnes_) {
            Compte(supprimes, f.place(date));
            Compte(avant, f.place(date));
            Compte(entrees, f.inscrite(date));
        }
        if (!tapes)
            tapes = EffectifsDesTableaux(SOCIETE, date, avant, entrees);
        RetireSupprimes(*tapes, supprimes, aTapes);
        std::array<int16_t, 7> autres{};
        for (size_t e = 0; e < kElements; ++e)
            autres[e] = SOCIETE.integer(societe::NBAUT, static_cast<int>(e) + 1);
        EcritEffectifs(SOCIETE, *tapes, Effectifs(*tapes, aTapes, aTravail, autres), travail);
    }
    personnes_.clear();
    SOCIETE.setText(societe::ETATFICHE, "E");
    HModifie("SOCIETE");
    return hfLastWriteStatus() == HFWriteStatus::Done || hfLastWriteStatus() == HFWriteStatus::SkippedReadOnly;
}
