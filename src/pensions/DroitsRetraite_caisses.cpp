/*
 * Enters and saves the points that a self-employed person holds in the fund of the profession,
 * with an estimate of the points gained in a year. A profession's scheme code in PROFES selects an
 * entry of kCaisses, which drives one window class for the liberal-profession funds; craftsmen and
 * traders share a simpler routine. Points are rows of AUXILMED named after the section, and
 * estimates are fields of the profession line in PROFCLI, saved only while COTFUTURE is O. Between
 * charge and stocke the values live in FenetreCaisse, and stocke replaces the points rows as a
 * whole.
 */
#include "pensions/DroitsRetraite.h"

#include "pensions/CarriereClient.h"
#include "pensions/DroitsRetraite_p.h"
#include "pensions/PointsTNS.h"
#include "services/ChampsFenetre.h"
#include "services/ContexteDossier.h"
#include "services/Conversions.h"
#include "services/WinDev.h"
#include "services/dossier/EnregistrementFiche.h"
#include "services/dossier/PileFenetres.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace droits;

namespace {

using RoutinePoints = float (*)(const std::string&, float, float);

// A rule that forces an estimate onto permitted values; a section can use one rule on display and
// another on entry.
enum class Correction {
    Aucune,
    Architectes, // 4, 8, 12, 20, 28, 40; anything else 4
    ExpertsComptables, // 48, 180, 284, 444, 708, 1080, 1200, 1500; anything else 48
    Auxiliaires, // within 8 to 30 (0 stays)
    Dentistes, // at least 6 (0 stays)
    Fixe27, // a positive value is 27
    Fixe10,
    Fixe44,
};

double corrige(Correction c, double v)
{
    // Membership is tested on the whole part, but the value itself is returned: for the architects
    // 12.7 stays 12.7, while 13 becomes 4.
    const auto parmi = [&](std::initializer_list<int> valeurs, int defaut) {
        const int entier = static_cast<int>(v);
        return std::find(valeurs.begin(), valeurs.end(), entier) != valeurs.end() ? v : defaut;
    };
    switch (c) {
    case Correction::Aucune:
        return v;
    case Correction::Architectes:
        return parmi({4, 8, 12, 20, 28, 40}, 4);
    case Correction::ExpertsComptables:
        return parmi({48, 180, 284, 444, 708, 1080, 1200, 1500}, 48);
    case Correction::Auxiliaires:
        // Here 5 becomes 8 and 35 becomes 30; 0 stays 0, so that having no estimate is not turned
        // into a minimum.
        return v > 0 && v < 8 ? 8 : v > 30 ? 30
                                           : v;
    case Correction::Dentistes:
        return v > 0 && v < 6 ? 6 : v;
    case Correction::Fixe27:
        return v > 0 ? 27 : v;
    case Correction::Fixe10:
        return v > 0 ? 10 : v;
    case Correction::Fixe44:
        return v > 0 ? 44 : v;
    }
    return v;
}

// A scheme of a fund: its AUXILMED row name, the value of one point, the
// decimals of that value, and how its yearly estimate is shown and corrected.
struct Section {
    const char* lignes = nullptr; // nullptr: the fund has no such section
    double valeurPoint = 0;
    int decimales = 2;
    int largeurEstimation = 6;
    int decimalesEstimation = 0;
    // Applied each time the estimate is shown, and the corrected value replaces the one held in
    // memory.
    Correction affichage = Correction::Aucune;
    // Applied to an estimate typed in the window or given by the fund's routine.
    Correction saisie = Correction::Aucune;
};

struct Caisse {
    std::initializer_list<const char*> codes;
    const char* fenetre;
    const char* fenetreUnePersonne;
    // True when the window has a base section, which then comes first in sections_.
    bool base;
    Section complementaire;
    RoutinePoints estimation;
    Section supplementaire;
    const char* libelleSupplementaire;
};

// caisseDe takes the first entry that lists the code, so a code belongs in one entry only. An
// empty supplementary section has a null lignes, which the code tests before using it. The row
// names are part of the stored keys: changing one would cut off the rows already saved.
const Caisse kCaisses[] = {
    {{"00014", "00007"}, "RETCIPAV", "RETCIPAV", true, {"ARCHITEC", 2.89, 1, 2, 0, Correction::Architectes, Correction::Architectes}, PointsRetraiteTNS_4, {}, nullptr},
    {{"00013"}, "RETCAVEC", "RETCAVEC", true, {"EXPCOMPT", 1.371, 2, 3, 0, Correction::ExpertsComptables, Correction::ExpertsComptables}, PointsRetraiteTNS_7, {}, nullptr},
    {{"00002"}, "RETCARPIMKO", "RETCARPIMKO", true, {"AUXILMED", 21.28, 2, 4, 2, Correction::Auxiliaires, Correction::Aucune}, PointsRetraiteTNS_5, {"AUXILSUP", 1.3, 2, 6, 0, Correction::Aucune, Correction::Fixe44}, "Estimation parts acquises dans l'année..:"},
    {{"00004"}, "RETCARDCSF", "RETCARDCSF", true, {"DENTISTE", 31.5, 2, 2, 2, Correction::Dentistes, Correction::Aucune}, PointsRetraiteTNS_6, {"DENTISUP", 28.5747, 2, 6, 0, Correction::Aucune, Correction::Fixe10}, nullptr},
    {{"00003"}, "RETCARMF", "RETCARMF", true, {"MEDECINS", 75.25, 1, 6, 2, Correction::Aucune, Correction::Aucune}, PointsRetraiteTNS_1, {"MEDECSUP", 11.71, 2, 6, 2, Correction::Aucune, Correction::Fixe27}, nullptr},
    {{"00015"}, "RETCNBF", "RETCNBF0", false, {"CAVOCATS", 1.0111, 4, 4, 0, Correction::Aucune, Correction::Aucune}, PointsRetraiteTNS_9, {}, nullptr},
};

// Shared by the funds whose base flag is true, so they read and write the same PROFLIB row of a
// person.
const Section kBase = {"PROFLIB", 0.654, 3, 0, 0, Correction::Aucune, Correction::Aucune};
constexpr const char* kLibelleEstimation = "Estimation points acquis dans l'année.:";

// The pointer refers to the constant table, so it stays valid for as long as a window uses it;
// nullptr means a fund without a window.
const Caisse* caisseDe(const std::string& code)
{
    for (const Caisse& c : kCaisses)
        if (std::any_of(c.codes.begin(), c.codes.end(), [&](const char* x) { return code == x; }))
            return &c;
    return nullptr;
}

// The fund window of a profession: its complementary-scheme code in PROFES.
const Caisse* caisseProfession(const std::string& profession)
{
    if (!litExact("PROFES", "CODPROF", CompleteChaine(profession, 5)))
        return nullptr;
    return caisseDe(NettoieChaine(PROFES.text(profes::REGIMES, profes::REGCOMPL), 3));
}

// Drops the decimals instead of rounding: 12.9 is formatted as 12.
std::string entierBlanc(int largeur, double valeur)
{
    return ReelEnChaine(-largeur, 0, std::trunc(valeur));
}

double champReel(const std::string& nom)
{
    std::string texte;
    RecupereChamp(nom, 0, texte);
    return ChaineEnReel(texte);
}

// Row numbers below 10 are padded to two digits: ARTISANS and 2 give ARTISANS02. With an empty
// name only the number is left, as for the CLASSE field.
std::string ligne(const char* nom, int rang)
{
    return std::string(nom) + (rang < 10 ? "0" : "") + std::to_string(rang);
}

// A missing row counts as 0 points, which matches stockeLignes, where 0 writes no row.
double pointsLigne(const std::string& personne, const std::string& code)
{
    return litExact("AUXILMED", "CODCLISOCAUX", personne + CompleteChaine(code, 15)) ? AUXILMED.real(auxilmed::POINTS)
                                                                                     : 0.0;
}

// Replaces the person's rows `nom`.. by one row per non-zero entry of
// `points` (row numbers from 1).
void stockeLignes(const std::string& personne, const char* nom, const std::vector<double>& points)
{
    // The old rows go first, so an empty vector simply deletes them. Positions are kept when zeros
    // are skipped: {0, 120} writes only row 02, with 120 points.
    for (const std::string& cle : clesCommencant("AUXILMED", "CODCLISOCAUX", personne + nom))
        if (litExact("AUXILMED", "CODCLISOCAUX", cle))
            HSupprime("AUXILMED");
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i] == 0)
            continue;
        const int rang = static_cast<int>(i) + 1;
        AUXILMED.clear();
        AUXILMED.setText(auxilmed::CODCLI, personne.substr(0, 9));
        AUXILMED.setText(auxilmed::CODSOC, personne.substr(9, 8));
        AUXILMED.setText(auxilmed::CODAUX, ligne(nom, rang));
        AUXILMED.setText(auxilmed::CLASSE, ligne("", rang));
        AUXILMED.setReal(auxilmed::POINTS, points[i]);
        AUXILMED.setText(auxilmed::MARQUE, "E");
        HAjoute("AUXILMED");
    }
}

// What a fund window holds while it is open: the points of each section's
// rows (the first is shown; the doctors' second row is kept as it was when
// it is not merged) and the estimates of the profession line.
class FenetreCaisse {
public:
    FenetreCaisse(const Caisse& caisse, const std::string& periode)
        : caisse_(caisse)
        , periode_(periode)
        , personne_(Gauche(periode, 17))
        , ligneProfession_(Gauche(periode, 22))
    {
    }

    std::string saisie(bool unePersonne);

private:
    struct Etat {
        const Section* section;
        std::vector<double> points;
        // Added to a field name to reach the section's own fields, such as COL2, COL2_1 or COL2_2;
        // estimation also uses it to pick the matching member.
        const char* suffixe; // "", "_1", "_2"
    };

    void charge();
    void affiche(const Etat& e);
    void afficheEstimation(const Etat& e);
    void saisiePoints(Etat& e, const char* champSuivant);
    // False when the save failed (said): nothing landed.
    bool stocke();
    // The year's complementary estimate by the fund's routine (for the
    // lawyers, of the class chosen), corrected and shown.
    void estimeComplementaire(const Etat& complementaire, bool avocats);
    std::string champ(const Etat& e, const char* nom) const { return std::string(nom) + e.suffixe; }
    double& estimation(const Etat& e) { return e.suffixe[0] == 0 ? ptsBase_ : e.suffixe[1] == '1' ? ptsCompl_
                                                                                                  : ptsSuppl_; }
    std::string texteEstimation(const Etat& e, double v) const;

    const Caisse& caisse_;
    std::string periode_;
    std::string personne_;
    std::string ligneProfession_;
    // Order matters: base if the fund has one, then complementary, then supplementary. saisie
    // finds the sections by position and keeps pointers into the vector, so it must not grow after
    // charge.
    std::vector<Etat> sections_;
    // True when the profession line has COTFUTURE at O; otherwise the estimates are blanked on
    // display and not saved.
    bool projette_ = false;
    double ptsBase_ = 0;
    double ptsCompl_ = 0;
    double ptsSuppl_ = 0;
    std::string classe_;
    double secteur_ = 1;
};

void FenetreCaisse::charge()
{
    if (caisse_.base)
        sections_.push_back({&kBase, {pointsLigne(personne_, ligne(kBase.lignes, 1))}, ""});
    const Section& c = caisse_.complementaire;
    std::vector<double> points = {pointsLigne(personne_, ligne(c.lignes, 1))};
    if (std::string(c.lignes) == "MEDECINS") {
        points.push_back(pointsLigne(personne_, ligne(c.lignes, 2)));
        // The doctors' two rows are merged into the first when both hold at least 1 point: 100 and
        // 50 give 1.33 x 100 + 50 = 183. The second becomes 0, so the next save drops its row and
        // the merge is not repeated.
        if (points[0] >= 1 && points[1] >= 1) {
            points[0] = 1.33 * points[0] + points[1];
            points[1] = 0;
        }
    }
    sections_.push_back({&c, points, "_1"});
    if (caisse_.supplementaire.lignes)
        sections_.push_back({&caisse_.supplementaire, {pointsLigne(personne_, ligne(caisse_.supplementaire.lignes, 1))}, "_2"});

    // Without a profession line the buffer is cleared, so the values below do not come from
    // another row.
    litExact("PROFCLI", "CODCLISOCPROF", ligneProfession_);
    projette_ = MajusculeSansAccent(NettoieChaine(PROFCLI.text(profcli::COTFUTURE), 3)) == "O";
    ptsBase_ = PROFCLI.real(profcli::PTSBASE);
    ptsCompl_ = PROFCLI.real(profcli::PointsCompl, profcli::PTSCOMPL);
    ptsSuppl_ = PROFCLI.real(profcli::PTSSUPPL);
    classe_ = Gauche(PROFCLI.text(profcli::CLASSE), 1);
    // Anything but a digit from 1 to 6 falls back to class 1.
    if (classe_.empty() || classe_ < "1" || classe_ > "6")
        classe_ = "1";
    // SECTEUR is stored as a real, hence the rounding before the test; a value other than 1 or 2
    // counts as 1.
    const long secteur = std::lround(PROFCLI.real(profcli::SECTEUR));
    secteur_ = secteur == 1 || secteur == 2 ? static_cast<double>(secteur) : 1.0;
}

std::string FenetreCaisse::texteEstimation(const Etat& e, double v) const
{
    if (e.suffixe[0] == 0)
        return entierBlanc(6, v);
    return ReelEnChaine(-e.section->largeurEstimation, e.section->decimalesEstimation, v);
}

void FenetreCaisse::afficheEstimation(const Etat& e)
{
    const std::string point = champ(e, "POINT");
    if (!projette_) {
        AfficheChamp(champ(e, "LIBELLE"), "");
        AfficheChamp(point, "");
        ExecuteWinDev("ECRAN,SELECTION,I," + point);
        ExecuteWinDev("ECRAN,SELECTION,I," + champ(e, "CALCUL"));
        return;
    }
    AfficheChamp(champ(e, "LIBELLE"), e.suffixe[0] == '_' && e.suffixe[1] == '2' && caisse_.libelleSupplementaire ? caisse_.libelleSupplementaire : kLibelleEstimation);
    ExecuteWinDev("ECRAN,SELECTION,+," + point);
    // v refers to the member itself, so the display correction is kept and later saved: an
    // architect's stored 10 becomes 4 here.
    double& v = estimation(e);
    v = corrige(e.section->affichage, v);
    AfficheChamp(point, texteEstimation(e, v));
}

void FenetreCaisse::affiche(const Etat& e)
{
    const double points = e.points.front();
    AfficheChamp(champ(e, "COL1"), ReelEnChaine(1, e.section->decimales, e.section->valeurPoint));
    // The merged doctors' points can have decimals because of the 1.33 factor, so they are not cut
    // to whole points.
    const bool deuxDecimales = std::string(e.section->lignes) == "MEDECINS";
    AfficheChamp(champ(e, "COL2"), deuxDecimales ? ReelEnChaine(-7, 2, points) : entierBlanc(7, points));
    AfficheChamp(champ(e, "COL3"), entierBlanc(7, points * e.section->valeurPoint));
    afficheEstimation(e);
}

void FenetreCaisse::saisiePoints(Etat& e, const char* champSuivant)
{
    // The reference makes the typed number replace the section's points, and affiche then
    // recomputes their value in COL3.
    double& points = e.points.front();
    points = champReel(champ(e, "COL2"));
    affiche(e);
    ExecuteWinDev(std::string("ECRAN,PREMIER,") + champSuivant);
}

void FenetreCaisse::estimeComplementaire(const Etat& complementaire, bool avocats)
{
    // The chosen class goes into the PROFCLI buffer, not the table, and must be there before the
    // fund's routine is called.
    if (avocats && litExact("PROFCLI", "CODCLISOCPROF", ligneProfession_))
        PROFCLI.setText(profcli::CLASSE, classe_);
    ptsCompl_ = corrige(complementaire.section->saisie, caisse_.estimation(personne_, 0, 0));
    AfficheChamp("POINT_1", texteEstimation(complementaire, ptsCompl_));
}

bool FenetreCaisse::stocke()
{
    const auto ecrit = [&] {
        for (const Etat& e : sections_)
            stockeLignes(personne_, e.section->lignes, e.points);
        const bool architectes = std::string(caisse_.complementaire.lignes) == "ARCHITEC";
        // The PCARCHIT row is removed here in any case, and added again below only when the
        // profession line exists and projects.
        if (architectes)
            stockeLignes(personne_, "PCARCHIT", {});
        // The line is read again because its buffer may have changed since charge, for instance by
        // a class set for an estimate.
        if (projette_ && litExact("PROFCLI", "CODCLISOCPROF", ligneProfession_)) {
            PROFCLI.setReal(profcli::PTSBASE, ptsBase_);
            PROFCLI.setReal(profcli::PointsCompl, ptsCompl_, profcli::PTSCOMPL);
            PROFCLI.setReal(profcli::PTSSUPPL, ptsSuppl_);
            if (std::string(caisse_.complementaire.lignes) == "CAVOCATS") {
                // Taken from the window rather than from classe_, with the same fallback to class
                // 1.
                std::string classe;
                RecupereChamp("XCLASSE_2", 0, classe);
                classe = Gauche(classe, 1);
                PROFCLI.setText(profcli::CLASSE, classe >= "1" && classe <= "6" && classe.size() == 1 ? classe : "1");
            }
            if (std::string(caisse_.complementaire.lignes) == "MEDECINS") {
                const long secteur = std::lround(champReel("SECTEUR_2"));
                PROFCLI.setReal(profcli::SECTEUR, secteur == 2 ? 2.0 : 1.0);
            }
            HModifie("PROFCLI");
            if (architectes) {
                AUXILMED.clear();
                AUXILMED.setText(auxilmed::CODCLI, personne_.substr(0, 9));
                AUXILMED.setText(auxilmed::CODSOC, personne_.substr(9, 8));
                AUXILMED.setText(auxilmed::CODAUX, "PCARCHIT01");
                AUXILMED.setText(auxilmed::MARQUE, "E");
                HAjoute("AUXILMED");
            }
        }
        return true;
    };
    return EnregistreFiche(ecrit) != IssueEnregistrement::Echec;
}

std::string FenetreCaisse::saisie(bool unePersonne)
{
    // charge comes first: it creates the sections that are displayed and pointed to below.
    charge();
    const std::string code = "CIP**2";
    OuvreFenetrePile(unePersonne ? caisse_.fenetreUnePersonne : caisse_.fenetre, code);
    for (const Etat& e : sections_)
        affiche(e);
    const bool avocats = std::string(caisse_.complementaire.lignes) == "CAVOCATS";
    const bool medecins = std::string(caisse_.complementaire.lignes) == "MEDECINS";
    if (avocats && projette_)
        AfficheChamp("XCLASSE_2", classe_);
    if (medecins) {
        if (projette_) {
            ExecuteWinDev("ECRAN,SELECTION,+,SECTEUR_2");
            AfficheChamp("SECTEUR_2", std::to_string(static_cast<int>(secteur_)));
        } else {
            AfficheChamp("SECTEUR_2", "");
            ExecuteWinDev("ECRAN,SELECTION,I,SECTEUR_2");
        }
    }

    litPersonne(personne_);
    affichePersonne(false);
    std::string titre;
    if (litExact("PROFES", "CODPROF", Milieu(periode_, 18, 5)))
        titre = NettoieChaine(PROFES.text(profes::LIBELLE), 2);
    AfficheChamp("TITRE", titre);
    ExecuteWinDev("ECRAN,PREMIER,COL1");

    // A fund without a base section has its complementary one at index 0, otherwise at 1; the
    // supplementary one is last if it exists.
    Etat* base = caisse_.base ? &sections_.front() : nullptr;
    Etat& complementaire = sections_[caisse_.base ? 1 : 0];
    Etat* supplementaire = caisse_.supplementaire.lignes ? &sections_.back() : nullptr;
    std::string reponse;
    for (bool fini = false; !fini;) {
        ExecuteWinDev("ECRAN,SAISIE/CR/CONTROLE");
        reponse = ReponseWinDev;
        // These answers leave without saving. OK* is handled at the end of the pass, once the
        // field being typed has been taken over.
        fini = codeParmi(reponse, {"ESC", "RET", "TF0", "PGU", "PGD"});
        // EXI replaces the base points by what PointsRetraiteTNS_3 returns for the period; a fund
        // without a base section ignores it.
        if (reponse == "EXI" && base) {
            const double points = PointsRetraiteTNS_3(periode_, 0, 0);
            base->points.front() = points;
            AfficheChamp("COL3", entierBlanc(7, points * kBase.valeurPoint));
            AfficheChamp("COL2", entierBlanc(7, points));
        }
        if (reponse == "TF5" && base) {
            ptsBase_ = PointsRegimeBaseTNS(personne_, 0, 0);
            AfficheChamp("POINT", ReelEnChaine(-6, 2, ptsBase_));
        }
        // Asks which field holds the cursor. Whatever the answer code, a points or estimate field
        // is read back below, so a value typed just before OK* is in memory when stocke runs.
        ExecuteWinDev("ECRAN,COURANT");
        const std::string courant = Majuscule(NettoieChaine(ChampCourantWinDev, 3));
        if (reponse == "TF6" && projette_)
            estimeComplementaire(complementaire, avocats);
        if (reponse == "TF7" && projette_ && medecins && supplementaire) {
            ptsSuppl_ = 27;
            AfficheChamp("POINT_2", texteEstimation(*supplementaire, ptsSuppl_));
        }
        if (courant == "COL2" && base)
            saisiePoints(*base, "POINT");
        else if (courant == "COL2_1")
            saisiePoints(complementaire, "POINT_1");
        else if (courant == "COL2_2" && supplementaire)
            saisiePoints(*supplementaire, "POINT_2");
        // A class chosen: the lawyers' estimate depends on it.
        if (reponse == "XCL" && projette_) {
            // The class is checked as in charge, and the lawyers' estimate is recomputed at once
            // so that it matches the class on screen.
            std::string classe;
            RecupereChamp("XCLASSE_2", 0, classe);
            classe_ = Gauche(classe, 1);
            if (classe_.empty() || classe_ < "1" || classe_ > "6")
                classe_ = "1";
            if (avocats)
                estimeComplementaire(complementaire, avocats);
        }
        if (projette_ && courant == "POINT" && base) {
            ptsBase_ = champReel("POINT");
        } else if (projette_ && courant == "POINT_1") {
            // For the chartered accountants a typed 500 becomes 48 and 444 stays; the corrected
            // value is shown again.
            ptsCompl_ = corrige(complementaire.section->saisie, champReel("POINT_1"));
            AfficheChamp("POINT_1", texteEstimation(complementaire, ptsCompl_));
        } else if (projette_ && courant == "POINT_2" && supplementaire) {
            ptsSuppl_ = corrige(supplementaire->section->saisie, champReel("POINT_2"));
            AfficheChamp("POINT_2", texteEstimation(*supplementaire, ptsSuppl_));
        }
        // A save that failed keeps the window as typed, for the user to save again.
        if (reponse == "OK*")
            fini = stocke();
    }
    FermeFenetrePile(code, reponse);
    return reponse;
}

// The craftsmen's or traders' points: `lignes` "ARTISANS" or "INDUSTRI".
void saisiePointsTNS(const std::string& periode, const std::string& fenetre, const std::string& lignes,
                     std::string& reponse)
{
    OuvreFenetrePile(fenetre, "CAR**3");
    const std::string personne = Gauche(periode, 17);
    if (!litPersonne(personne)) {
        // Without the person row nothing is entered, and reponse keeps the value it came with.
        FermeFenetrePile("CAR**3", reponse);
        return;
    }
    affichePersonne(false);
    AfficheChamp("AGECLI", std::to_string(ageActuel()));
    const double revenu = SalaireExact(CLISOC);
    // The acquired points are kept in row 02, which is why the save passes a vector starting with
    // 0.
    const std::string ligneAcquise = lignes + "02";
    if (litExact("AUXILMED", "CODCLISOCAUX", personne + CompleteChaine(ligneAcquise, 15)))
        AfficheChamp("PTACQUIS", ReelEnChaine(1, 0, AUXILMED.real(auxilmed::POINTS)));
    litExact("PROFCLI", "CODCLISOCPROF", Gauche(periode, 22));
    const bool projette = MajusculeSansAccent(NettoieChaine(PROFCLI.text(profcli::COTFUTURE), 3)) == "O";
    AfficheChamp("DERPOINTACQUIS", ReelEnChaine(1, 0, PROFCLI.real(profcli::PointsCompl, profcli::PTSCOMPL)));
    if (!projette) {
        ExecuteWinDev("ECRAN,SELECTION,I,DERPOINTACQUIS");
        ExecuteWinDev("ECRAN,SELECTION,I,CALCUL");
    }

    for (;;) {
        ExecuteWinDev("Ecran,Saisie");
        reponse = ReponseWinDev;
        if (reponse == "TF5") {
            // Contributions of 7% up to the ceiling and 8% above it, on at
            // most four ceilings, at 19.394 a point.
            const double plafond = LitPlafondSecu(AnneeParametres);
            // With a ceiling of 40,000 and an income of 60,000 the contribution is 0.07 x 40,000 +
            // 0.08 x 20,000 = 4,400, or 226.87 points. An income of 200,000 would be cut to
            // 160,000.
            const double assiette = std::min(revenu, 4 * plafond);
            const double cotisation = plafond > assiette ? 0.07 * assiette : 0.07 * plafond + 0.08 * (assiette - plafond);
            // Only the field is filled; the value reaches PROFCLI if the entry is then saved and
            // the line projects.
            AfficheChamp("DERPOINTACQUIS", ReelEnChaine(1, 2, cotisation / 19.394));
        }
        // A save that failed keeps the window as typed, for the user to save again.
        const auto enregistre = [&] {
            // Removes the section's rows whatever their number; row 02 comes back only for
            // non-zero points.
            stockeLignes(personne, lignes.c_str(), {});
            std::string texte;
            RecupereChamp("PTACQUIS", 0, texte);
            const int points = ChaineVersEntier(texte);
            if (points != 0)
                stockeLignes(personne, lignes.c_str(), {0, static_cast<double>(points)});
            if (projette && litExact("PROFCLI", "CODCLISOCPROF", Gauche(periode, 22))) {
                PROFCLI.setReal(profcli::PointsCompl, champReel("DERPOINTACQUIS"), profcli::PTSCOMPL);
                HModifie("PROFCLI");
            }
            return true;
        };
        // XYZ saves like OK*, while RET, ESC and TF0 leave without writing. The save runs only
        // when the first test holds; after TF5 the window stays open.
        if ((reponse == "OK*" || reponse == "XYZ") && EnregistreFiche(enregistre) == IssueEnregistrement::Echec)
            continue;
        if (codeParmi(reponse, {"OK*", "RET", "ESC", "TF0", "XYZ"}))
            break;
    }
    FermeFenetrePile("CAR**3", reponse);
}

} // namespace

// Lists the AUXILMED names that the entry windows write for a profession, so that deleting its
// last period can remove them. It must follow stocke: a row name added there and not here would
// stay behind. A profession without a fund window gives an empty list.
std::vector<std::string> droits::lignesFondsProfession(const std::string& profession)
{
    if (profession == "07000")
        return {"ARTISANS"};
    if (profession == "08000")
        return {"INDUSTRI"};
    if (Gauche(profession, 2) != "09" && Gauche(profession, 2) != "10")
        return {};
    const Caisse* caisse = caisseProfession(profession);
    if (!caisse)
        return {};
    std::vector<std::string> noms;
    if (caisse->base)
        noms.emplace_back(kBase.lignes);
    noms.emplace_back(caisse->complementaire.lignes);
    if (caisse->supplementaire.lignes)
        noms.emplace_back(caisse->supplementaire.lignes);
    if (std::string(caisse->complementaire.lignes) == "ARCHITEC")
        noms.emplace_back("PCARCHIT");
    return noms;
}

std::string SaisieCaisseLiberale(const std::string& periode, const std::string& profession, bool unePersonne)
{
    const Caisse* caisse = caisseProfession(profession);
    if (!caisse)
        return "OK*"; // a fund without a window of its own: nothing to enter
    FenetreCaisse fenetre(*caisse, periode);
    return fenetre.saisie(unePersonne);
}

void SaisiePointsArtisan(const std::string& periode, bool unePersonne, std::string& reponse)
{
    // The window name ending in 0 is the variant for a single-person entry.
    saisiePointsTNS(periode, unePersonne ? "PE_SAIARTISAN0" : "PE_SAIARTISAN", "ARTISANS", reponse);
}

void SaisiePointsIndustriel(const std::string& periode, bool unePersonne, std::string& reponse)
{
    saisiePointsTNS(periode, unePersonne ? "PE_SAIINDUS0" : "PE_SAIINDUS", "INDUSTRI", reponse);
}
