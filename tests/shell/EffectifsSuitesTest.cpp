#include "exchange/EchangeDossier.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/ScriptedRuntime.h"
#include "services/Dates.h"
#include "services/dossier/EffectifsEcrits.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "services/dossier/ShellTestSupport.h"
#include "shell/FenetrePyramide.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace effectifs_suites {

const std::string kCode = "01000001";

// A person as his card reads.
struct Fiche {
    std::string categorie, dirigeant, entree, naissance;
    bool operator==(const Fiche&) const = default;
};

using Ligne = std::array<int, 7>;
using Tableau = std::array<Ligne, 4>;

// The rules of the typed headcount, written again from their statement:
// the figures as typed with their date; the staff, for each row and band,
// the figure less the persons present at its date there (never below 0),
// bands typed to their row's figure saying no more than it, plus the persons
// present at the date; a person among the figures deleted takes his place
// away, one who changes row or band carries it.
struct Reference {
    Tableau figures{};
    std::string date;
    std::map<std::string, Fiche> personnes;

    static int ligne(const Fiche& f)
    {
        if (f.categorie == "1" && f.dirigeant == "1")
            return -1;
        return f.categorie >= "0" && f.categorie <= "3" && f.categorie.size() == 1 ? f.categorie[0] - '0' : -1;
    }
    static bool present(const Fiche& f, const std::string& d) { return f.entree.empty() || f.entree <= d; }
    static int bande(const Fiche& f, const std::string& d) { return ElementTrancheAge(f.naissance, d) - 1; }

    Tableau comptes(const std::string& d, const std::string& sauf = {}) const
    {
        Tableau t{};
        for (const auto& [code, f] : personnes)
            if (code != sauf && ligne(f) >= 0 && present(f, d)) {
                ++t[static_cast<size_t>(ligne(f))][0];
                ++t[static_cast<size_t>(ligne(f))][static_cast<size_t>(bande(f, d))];
            }
        return t;
    }
    static int bandes(const Ligne& l)
    {
        int n = 0;
        for (size_t e = 1; e < 7; ++e)
            n += l[e];
        return n;
    }

    std::array<Ligne, 6> effectifs(const std::string& d) const
    {
        const Tableau aD = comptes(date), aX = comptes(d);
        std::array<Ligne, 6> t{};
        for (size_t l = 0; l < 4; ++l) {
            Ligne reste{};
            for (size_t e = 0; e < 7; ++e)
                reste[e] = std::max(0, figures[l][e] - aD[l][e]);
            while (bandes(figures[l]) == figures[l][0] && bandes(reste) > reste[0]) {
                size_t plus = 1;
                for (size_t e = 2; e < 7; ++e)
                    if (reste[e] > reste[plus])
                        plus = e;
                --reste[plus];
            }
            for (size_t e = 0; e < 7; ++e) {
                t[l][e] = reste[e] + aX[l][e];
                if (l > 0)
                    t[5][e] += t[l][e];
            }
        }
        return t;
    }

    // Row `l` keeps its bands typed to its figure once it lost places.
    void ramene(size_t l, const Ligne& presentes, bool coherente)
    {
        while (coherente && bandes(figures[l]) > figures[l][0]) {
            size_t plus = 0;
            for (size_t e = 1; e < 7; ++e)
                if (figures[l][e] > 0 && (plus == 0 || figures[l][e] - presentes[e] > figures[l][plus] - presentes[plus]))
                    plus = e;
            if (plus == 0)
                return;
            --figures[l][plus];
        }
    }

    // The card of `code` becomes `apres` (none: deleted). True when he was
    // among the figures and took or carried a place.
    bool change(const std::string& code, const std::optional<Fiche>& apres)
    {
        const Fiche avant = personnes.at(code);
        bool parmi = false;
        const Tableau aD = comptes(date);
        const int l = ligne(avant);
        if (l >= 0 && present(avant, date)) {
            auto& f = figures[static_cast<size_t>(l)];
            const auto b = static_cast<size_t>(bande(avant, date));
            const bool coherente = bandes(f) == f[0];
            const int nouvelle = apres ? ligne(*apres) : -1;
            const auto nb = apres ? static_cast<size_t>(bande(*apres, date)) : b;
            if (!apres || nouvelle != l) {
                // Deleted, or changed row.
                if (aD[static_cast<size_t>(l)][b] <= f[b] && f[b] > 0) {
                    --f[b];
                    parmi = true;
                }
                if (aD[static_cast<size_t>(l)][0] <= f[0] && f[0] > 0) {
                    --f[0];
                    parmi = true;
                    if (apres && nouvelle >= 0) {
                        auto& n = figures[static_cast<size_t>(nouvelle)];
                        if (bandes(n) == n[0])
                            ++n[nb];
                        ++n[0];
                    }
                }
                Ligne restantes = aD[static_cast<size_t>(l)];
                --restantes[0];
                --restantes[b];
                ramene(static_cast<size_t>(l), restantes, coherente);
            } else if (nb != b && aD[static_cast<size_t>(l)][b] <= f[b] && f[b] > 0) {
                --f[b];
                ++f[nb];
                parmi = true;
            }
        }
        if (apres)
            personnes[code] = *apres;
        else
            personnes.erase(code);
        return parmi;
    }
};

// The company's persons as stored, by the name each was hired under (an
// archive imported gives them codes of its own).
std::map<std::string, Fiche> lues()
{
    std::map<std::string, Fiche> p;
    for (HLitRecherche("CLISOC", "CODSOC", kCode); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kCode;
         HLitSuivant("CLISOC", "CODSOC"))
        p[CLISOC.text(clisoc::NOM).substr(3)] = {CLISOC.text(clisoc::CATEGORIE), CLISOC.text(clisoc::Dirigeant),
                                                 SupprimeEspaces(CLISOC.text(clisoc::DateEntreprise)),
                                                 SupprimeEspaces(CLISOC.text(clisoc::DateNaiss))};
    return p;
}

// The code the person hired as `personne` has now; "" when none.
std::string codeActuel(const std::string& personne)
{
    for (HLitRecherche("CLISOC", "CODSOC", kCode); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == kCode;
         HLitSuivant("CLISOC", "CODSOC"))
        if (CLISOC.text(clisoc::NOM) == "NOM" + personne)
            return CLISOC.text(clisoc::CODCLI);
    return {};
}

enum class Type { Tape,
                  Embauche,
                  Entree,
                  Categorie,
                  Naissance,
                  Supprime,
                  SupprimeDeux,
                  Liste,
                  Pyramide,
                  Archive,
                  Recompte,
                  DateEtude };

struct Evenement {
    Type type;
    std::string personne, autre; // codes
    Fiche fiche; // a hire's card, or the value corrected
    int ligne = 3, ajout = 1, bande = 4; // figures typed: row, beyond the staff, band element
};

class EffectifsSuitesTest : public DossierShellTest {
protected:
    void SetUp() override
    {
        DossierShellTest::SetUp();
        CodeLogiciel = "IFC";
        AnneeParametres = "2025";
        fs::create_directories(dir.path() / "TRAV");
        RepertoireTravail = (dir.path() / "TRAV").string() + "/";
    }
    void TearDown() override
    {
        installWindowRuntime(nullptr);
        DossierShellTest::TearDown();
    }

    void pyramide(const std::string& script)
    {
        ScriptedRuntime& r = installeScript(script, dir.path(), fs::path(IFC_SOURCE_DIR) / "resources" / "windows");
        AffichePyramide("HP");
        EXPECT_NO_THROW(r.finish());
        installWindowRuntime(nullptr);
    }

    static void ecrit(const std::string& personne, const Fiche& f)
    {
        HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(codeActuel(personne), 9) + kCode);
        CLISOC.setText(clisoc::CATEGORIE, f.categorie);
        CLISOC.setText(clisoc::Dirigeant, f.dirigeant);
        CLISOC.setText(clisoc::DateEntreprise, f.entree);
        CLISOC.setText(clisoc::DateNaiss, f.naissance);
        HModifie("CLISOC");
    }

    // A card corrected as the card saves it: the headcounts kept by a unit
    // of work around the write when the entry date, category or
    // « Dirigeant » changed, else the band of a birth date corrected.
    static void corrige(const std::string& code, const Fiche& f)
    {
        HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(codeActuel(code), 9) + kCode);
        if (HEnDehors())
            return;
        const std::string naissance = CLISOC.text(clisoc::DateNaiss);
        const bool place = CLISOC.text(clisoc::DateEntreprise) != f.entree
            || CLISOC.text(clisoc::CATEGORIE) != f.categorie || CLISOC.text(clisoc::Dirigeant) != f.dirigeant;
        CategorieCourante = f.categorie;
        EffectifsEcrits e;
        if (place) {
            RetientEffectifsSaisis(e);
            e.societes.insert(kCode);
        }
        ecrit(code, f);
        if (place)
            EXPECT_TRUE(RecompteEffectifs(e));
        else
            salaries::ChangeNaissanceEffectifs(f.categorie, naissance, f.naissance, "Saisie_Salarie");
    }

    // Plays `e`; tells the reference. True when a person among the figures
    // was deleted or changed row.
    bool joue(const Evenement& e, Reference& ref)
    {
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        const bool connu = ref.personnes.count(e.personne) > 0;
        switch (e.type) {
        case Type::Tape: {
            const auto montres = ref.effectifs(DateDuJour(0));
            static const char* const noms[] = {"NBDIR", "NBCAD", "NBART36", "NBNCAD"};
            const Ligne& l = montres[static_cast<size_t>(e.ligne)];
            pyramide(std::string("set ") + noms[e.ligne] + ",1=" + std::to_string(l[0] + e.ajout) + "\nset "
                     + noms[e.ligne] + "," + std::to_string(e.bande) + "="
                     + std::to_string(l[static_cast<size_t>(e.bande - 1)] + e.ajout) + "\nanswer TF0\n");
            for (size_t r = 0; r < 4; ++r)
                ref.figures[r] = montres[r];
            ref.figures[static_cast<size_t>(e.ligne)][0] += e.ajout;
            ref.figures[static_cast<size_t>(e.ligne)][static_cast<size_t>(e.bande - 1)] += e.ajout;
            ref.date = DateDuJour(0);
            return false;
        }
        case Type::Embauche:
            if (connu)
                return false;
            ajoutePersonne(e.personne, kCode, e.fiche.categorie, "NOM" + e.personne, "Anne");
            ecrit(e.personne, e.fiche);
            HLitRecherche("CLISOC", "CODCLISOC", CompleteChaine(codeActuel(e.personne), 9) + kCode);
            CodeSocieteCourante = kCode;
            salaries::AjusteEffectifs(1, CLISOC, "Saisie_Salarie");
            ref.personnes[e.personne] = e.fiche;
            return false;
        case Type::Entree:
        case Type::Categorie:
        case Type::Naissance: {
            if (!connu)
                return false;
            Fiche f = ref.personnes.at(e.personne);
            if (e.type == Type::Entree)
                f.entree = e.fiche.entree;
            else if (e.type == Type::Naissance)
                f.naissance = e.fiche.naissance;
            else {
                f.categorie = e.fiche.categorie;
                f.dirigeant = f.categorie == "1" ? e.fiche.dirigeant : "";
            }
            corrige(e.personne, f);
            return ref.change(e.personne, f);
        }
        case Type::Supprime:
            if (!connu)
                return false;
            EXPECT_TRUE(SupprimeSalarie(codeActuel(e.personne), kCode));
            return ref.change(e.personne, std::nullopt);
        case Type::SupprimeDeux: {
            // Two at once, as the import's « Oui » to its absents.
            std::vector<std::string> codes;
            for (const std::string& c : {e.personne, e.autre})
                if (ref.personnes.count(c) && std::find(codes.begin(), codes.end(), c) == codes.end())
                    codes.push_back(c);
            SuppressionsEffectifs lot(kCode);
            for (const std::string& c : codes)
                EXPECT_TRUE(SupprimeSalarie(codeActuel(c), kCode, [&lot](const RecordBuffer& p) { lot.ajoute(p); }));
            EXPECT_TRUE(lot.applique("Annule_Salarie"));
            // A batch is as its deletions one by one, the persons left
            // counted after all of them.
            bool parmi = false;
            for (const std::string& c : codes)
                parmi = ref.change(c, std::nullopt) || parmi;
            return parmi;
        }
        case Type::Liste: {
            EffectifsEcrits l;
            RetientEffectifsSaisis(l);
            l.societes.insert(kCode);
            EXPECT_TRUE(RecompteEffectifs(l));
            return false;
        }
        case Type::Pyramide:
            pyramide("answer TF0\n");
            return false;
        case Type::Archive: {
            std::string fichier;
            ExporteSociete(3, "", fichier);
            EXPECT_FALSE(fichier.empty());
            EXPECT_TRUE(ImporteSociete(2, fichier));
            return false;
        }
        case Type::Recompte:
            pyramide("answer IMP\nanswer TF0\n");
            ref.figures = {};
            ref.date = DateDuJour(0);
            return false;
        case Type::DateEtude:
            DateTravail = "20261231";
            HLitRecherche("SOCIETE", "CODSOC", kCode);
            SOCIETE.setText(societe::DATESIT, DateTravail);
            HModifie("SOCIETE");
            return false;
        }
        return false;
    }

    // A fresh company at 31-12-2025; the events played; the staff checked
    // against the reference after each. The final staff; `dansLOrdre` false
    // once a person among the figures was deleted or changed row.
    std::array<Ligne, 6> suite(const std::vector<Evenement>& evenements, bool& sansPlaceRetiree)
    {
        for (const char* table : {"SOCIETE", "CLISOC"})
            for (HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"); !HEnDehors();
                 HLitPremier(table, table[0] == 'S' ? "CODSOC" : "CODCLISOC"))
                HSupprime(table);
        DateTravail = "20251231";
        ajouteSociete(kCode, "NEGOCE DU RHONE");
        CodeSocieteCourante = kCode;
        Reference ref;
        ref.date = DateTravail;
        sansPlaceRetiree = true;
        int pas = 0;
        for (const Evenement& e : evenements) {
            SCOPED_TRACE("event " + std::to_string(++pas) + " of type " + std::to_string(static_cast<int>(e.type))
                         + " on " + e.personne);
            sansPlaceRetiree = !joue(e, ref) && sansPlaceRetiree;
            EXPECT_EQ(lues(), ref.personnes);
            HLitRecherche("SOCIETE", "CODSOC", kCode);
            const std::string date = DateDuJour(0);
            const TableauEffectifs t = EffectifsALaDate(date);
            const auto attendu = ref.effectifs(date);
            for (size_t l : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{5}}) {
                Ligne lu{};
                std::copy(t[l].begin(), t[l].end(), lu.begin());
                EXPECT_EQ(lu, attendu[l]) << "row " << l;
                // The arrays, the staff at their own date.
                HLitRecherche("SOCIETE", "CODSOC", kCode);
                if (DateTranchesEffectifs(SOCIETE, "") == date) {
                    Ligne stocke{};
                    for (int n = 1; n <= 7; ++n)
                        stocke[static_cast<size_t>(n - 1)] = SOCIETE.integer(societe::NBDIR + static_cast<int>(l), n);
                    EXPECT_EQ(stocke, attendu[l]) << "stored row " << l;
                }
            }
            if (HasFailure())
                break;
        }
        HLitRecherche("SOCIETE", "CODSOC", kCode);
        return ref.effectifs(DateDuJour(0));
    }
};

std::vector<Evenement> tirage(unsigned graine)
{
    std::mt19937 g(graine);
    const auto un = [&g](const std::vector<std::string>& v) { return v[g() % v.size()]; };
    const std::vector<std::string> entrees = {"", "20030301", "20250601", "20260301", "20300101"};
    const std::vector<std::string> naissances = {"19600101", "19860101", "19900101", "20090101", "19750601", ""};
    const std::vector<std::string> categories = {"0", "1", "1", "2", "3", "3", "3"};
    std::vector<Evenement> v;
    int personnes = 0;
    const auto personne = [&] { return std::to_string(100000001 + static_cast<int>(g() % std::max(1, personnes))); };
    const auto embauche = [&] {
        Evenement e{Type::Embauche, std::to_string(100000001 + personnes++), {}, {}};
        e.fiche = {un(categories), g() % 4 == 0 ? "1" : "", un(entrees), un(naissances)};
        if (e.fiche.categorie != "1")
            e.fiche.dirigeant.clear();
        v.push_back(e);
    };
    for (int i = 0; i < 4; ++i)
        embauche();
    v.push_back({Type::Tape, {}, {}, {}, 3, 1 + static_cast<int>(g() % 3), 5});
    bool dateDeplacee = false;
    for (int i = 0; i < 50; ++i) {
        const unsigned tire = g() % 100;
        Evenement e{Type::Liste, personne(), personne(), {}};
        if (tire < 22) {
            embauche();
            continue;
        }
        if (tire < 32) {
            e.type = Type::Entree;
            e.fiche.entree = un(entrees);
        } else if (tire < 42) {
            e.type = Type::Categorie;
            e.fiche.categorie = un(categories);
            e.fiche.dirigeant = g() % 3 == 0 ? "1" : "";
        } else if (tire < 48) {
            e.type = Type::Naissance;
            e.fiche.naissance = un(naissances);
        } else if (tire < 58) {
            e.type = Type::Supprime;
        } else if (tire < 62) {
            e.type = Type::SupprimeDeux;
        } else if (tire < 68) {
            e.type = Type::Liste;
        } else if (tire < 74) {
            e.type = Type::Pyramide;
        } else if (tire < 78) {
            e.type = Type::Archive;
        } else if (tire < 81) {
            e.type = Type::Recompte;
        } else if (tire < 85 && !dateDeplacee) {
            e.type = Type::DateEtude;
            dateDeplacee = true;
        } else {
            e.type = Type::Tape;
            e.ligne = static_cast<int>(g() % 4);
            e.ajout = 1 + static_cast<int>(g() % 3);
            e.bande = 2 + static_cast<int>(g() % 6);
        }
        v.push_back(e);
    }
    return v;
}

// The same events in another order: each person's own events keep theirs,
// and figures typed, « Recompter » and the study date moved stay where they
// are, the others shuffled between them.
std::vector<Evenement> melange(const std::vector<Evenement>& v, unsigned graine)
{
    std::mt19937 g(graine);
    std::vector<Evenement> resultat;
    size_t debut = 0;
    const auto fixe = [](const Evenement& e) {
        return e.type == Type::Tape || e.type == Type::Recompte || e.type == Type::DateEtude;
    };
    while (debut < v.size()) {
        size_t fin = debut;
        while (fin < v.size() && !fixe(v[fin]))
            ++fin;
        // A random interleaving of the segment keeping each person's order.
        std::vector<Evenement> segment(v.begin() + static_cast<long>(debut), v.begin() + static_cast<long>(fin));
        std::vector<int> cles(segment.size());
        for (int& c : cles)
            c = static_cast<int>(g() % 1000);
        std::map<std::string, std::vector<size_t>> parPersonne;
        for (size_t i = 0; i < segment.size(); ++i)
            if (segment[i].type != Type::Liste && segment[i].type != Type::Pyramide && segment[i].type != Type::Archive)
                parPersonne[segment[i].personne].push_back(i);
        for (auto& [p, indices] : parPersonne) {
            std::vector<int> c;
            for (size_t i : indices)
                c.push_back(cles[i]);
            std::sort(c.begin(), c.end());
            for (size_t k = 0; k < indices.size(); ++k)
                cles[indices[k]] = c[k];
        }
        std::vector<size_t> ordre(segment.size());
        for (size_t i = 0; i < ordre.size(); ++i)
            ordre[i] = i;
        std::stable_sort(ordre.begin(), ordre.end(), [&](size_t a, size_t b) { return cles[a] < cles[b]; });
        for (size_t i : ordre)
            resultat.push_back(segment[i]);
        if (fin < v.size())
            resultat.push_back(v[fin]);
        debut = fin + 1;
    }
    return resultat;
}

// Seeded random sequences of events on one company, each checked after
// every event against the rules written above; the same events in another
// order give the same staff wherever no person among the figures was deleted
// or changed row.
TEST_F(EffectifsSuitesTest, TheStaffFollowsTheRulesAfterEveryEventAndInAnyOrder)
{
    for (unsigned graine = 1; graine <= 12; ++graine) {
        SCOPED_TRACE("seed " + std::to_string(graine));
        const std::vector<Evenement> evenements = tirage(graine);
        bool sansPlaceRetiree = true;
        const auto staff = suite(evenements, sansPlaceRetiree);
        if (HasFailure())
            return;
        bool autreSans = true;
        const auto autre = suite(melange(evenements, graine + 100), autreSans);
        if (HasFailure())
            return;
        if (sansPlaceRetiree && autreSans) {
            EXPECT_EQ(autre[5][0], staff[5][0]);
        }
    }
}

} // namespace effectifs_suites
