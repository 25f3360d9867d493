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

// The rules of the typed headcount, written again from their statement, one
// person and one place at a time. Each row keeps its figures as typed (its
// places: so many of each band, the rest typed without one) and the date they
// describe. The persons of a row present at that date fill its places, up to
// its figure: first those who find a place of their own band (the younger
// first), then the others (the younger first), each in a place typed without
// a band, else in one of the band with the most places left (the younger
// first). The staff at a date: for each row and band, the places left plus
// the persons present at that date. A person is among his row's figures when
// present at their date and the persons of his row present then are not more
// than its figure; so deleted, he takes one place away, of his band where it
// has one, else one typed without a band, else one of the band with the most
// places left beyond its persons, and so changing row; a person changing row
// comes into the new one with a place when present at its date (in his band
// there when its bands add up to its figure), among his old row's figures or
// not, so that what each row leaves beyond its persons stays; his birth date
// corrected, among his row's figures, his band's place goes to his new band.
struct Reference {
    Tableau figures{};
    std::array<std::string, 4> dates;
    std::map<std::string, Fiche> personnes;

    static int ligne(const Fiche& f)
    {
        if (f.categorie == "1" && f.dirigeant == "1")
            return -1;
        return f.categorie >= "0" && f.categorie <= "3" && f.categorie.size() == 1 ? f.categorie[0] - '0' : -1;
    }
    static bool present(const Fiche& f, const std::string& d) { return f.entree.empty() || f.entree <= d; }
    static size_t bande(const Fiche& f, const std::string& d)
    {
        return static_cast<size_t>(ElementTrancheAge(f.naissance, d) - 1);
    }

    // The band of each person of row `l` present at `d`, the younger first.
    std::vector<size_t> membres(size_t l, const std::string& d) const
    {
        std::vector<size_t> m;
        for (const auto& [code, f] : personnes)
            if (ligne(f) == static_cast<int>(l) && present(f, d))
                m.push_back(bande(f, d));
        std::sort(m.begin(), m.end());
        return m;
    }

    static int bandes(const Ligne& l)
    {
        int n = 0;
        for (size_t e = 1; e < 7; ++e)
            n += l[e];
        return n;
    }

    // The places of row `l` its persons leave: element 1 those of the row,
    // the others those of each band.
    Ligne libres(size_t l) const
    {
        const Ligne& f = figures[l];
        Ligne places = f;
        int sansBande = std::max(0, f[0] - bandes(f));
        const std::vector<size_t> m = membres(l, dates[l]);
        int aPlacer = std::min(static_cast<int>(m.size()), f[0]);
        places[0] = f[0] - aPlacer;
        std::vector<size_t> autres;
        for (size_t b : m)
            if (aPlacer > 0 && places[b] > 0) {
                --places[b];
                --aPlacer;
            } else {
                autres.push_back(b);
            }
        for (size_t i = 0; i < autres.size() && aPlacer > 0; ++i, --aPlacer) {
            if (sansBande > 0) {
                --sansBande;
                continue;
            }
            size_t plus = 0;
            for (size_t e = 1; e < 7; ++e)
                if (places[e] > 0 && (plus == 0 || places[e] > places[plus]))
                    plus = e;
            if (plus > 0)
                --places[plus];
        }
        return places;
    }

    std::array<Ligne, 6> effectifs(const std::string& d) const
    {
        std::array<Ligne, 6> t{};
        for (size_t l = 0; l < 4; ++l) {
            t[l] = libres(l);
            for (size_t b : membres(l, d)) {
                ++t[l][0];
                ++t[l][b];
            }
            if (l > 0)
                for (size_t e = 0; e < 7; ++e)
                    t[5][e] += t[l][e];
        }
        return t;
    }

    bool parmi(const Fiche& f) const
    {
        const int l = ligne(f);
        if (l < 0 || !present(f, dates[static_cast<size_t>(l)]))
            return false;
        const int figure = figures[static_cast<size_t>(l)][0];
        return figure > 0 && static_cast<int>(membres(static_cast<size_t>(l), dates[static_cast<size_t>(l)]).size()) <= figure;
    }

    // A place of row `l` taken away with a person of band `b`.
    void enleve(size_t l, size_t b)
    {
        Ligne& f = figures[l];
        const bool sansBande = bandes(f) < f[0];
        --f[0];
        if (f[b] > 0) {
            --f[b];
            return;
        }
        if (sansBande)
            return;
        Ligne personnes{};
        for (size_t m : membres(l, dates[l]))
            ++personnes[m];
        size_t plus = 0;
        for (size_t e = 1; e < 7; ++e)
            if (f[e] > 0 && (plus == 0 || f[e] - personnes[e] > f[plus] - personnes[plus]))
                plus = e;
        if (plus > 0)
            --f[plus];
    }

    // The card of `code` becomes `apres` (none: deleted). True when he was
    // among the figures and took a place away or carried one.
    bool change(const std::string& code, const std::optional<Fiche>& apres)
    {
        const Fiche avant = personnes.at(code);
        bool pris = false;
        const int l = ligne(avant);
        const int nouvelle = apres ? ligne(*apres) : -1;
        if (l >= 0 && present(avant, dates[static_cast<size_t>(l)]) && nouvelle != l) {
            if (parmi(avant)) {
                enleve(static_cast<size_t>(l), bande(avant, dates[static_cast<size_t>(l)]));
                pris = true;
            }
            // Whether among his old row's figures or not, he comes into the
            // new one with a place.
            if (nouvelle >= 0 && present(*apres, dates[static_cast<size_t>(nouvelle)])) {
                Ligne& n = figures[static_cast<size_t>(nouvelle)];
                if (bandes(n) == n[0])
                    ++n[bande(*apres, dates[static_cast<size_t>(nouvelle)])];
                ++n[0];
                pris = true;
            }
        } else if (parmi(avant) && apres) {
            const auto r = static_cast<size_t>(l);
            const size_t b = bande(avant, dates[r]), nb = bande(*apres, dates[r]);
            if (nb != b && figures[r][b] > 0) {
                --figures[r][b];
                ++figures[r][nb];
                pris = true;
            }
        }
        if (apres)
            personnes[code] = *apres;
        else
            personnes.erase(code);
        return pris;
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
            // That row alone typed, at the working date.
            Ligne& tapee = ref.figures[static_cast<size_t>(e.ligne)];
            tapee = l;
            tapee[0] += e.ajout;
            tapee[static_cast<size_t>(e.bande - 1)] += e.ajout;
            ref.dates[static_cast<size_t>(e.ligne)] = DateDuJour(0);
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
            // A batch is as its deletions one by one, the younger first.
            std::stable_sort(codes.begin(), codes.end(), [&ref](const std::string& a, const std::string& b) {
                const auto age = [&ref](const std::string& c) {
                    const Fiche& f = ref.personnes.at(c);
                    const int l = Reference::ligne(f);
                    return l < 0 ? size_t{0} : Reference::bande(f, ref.dates[static_cast<size_t>(l)]);
                };
                return age(a) < age(b);
            });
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
            ref.dates.fill(DateDuJour(0));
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
        ref.dates.fill(DateTravail);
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
// and « Recompter » stays where it is; unless `tout`, figures typed and the
// study date moved stay where they are too, the others shuffled between them.
std::vector<Evenement> melange(const std::vector<Evenement>& v, unsigned graine, bool tout = false)
{
    std::mt19937 g(graine);
    std::vector<Evenement> resultat;
    size_t debut = 0;
    const auto fixe = [tout](const Evenement& e) {
        return e.type == Type::Recompte || (!tout && (e.type == Type::Tape || e.type == Type::DateEtude));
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
            if (segment[i].type != Type::Liste && segment[i].type != Type::Pyramide && segment[i].type != Type::Archive
                && segment[i].type != Type::Tape && segment[i].type != Type::DateEtude)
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
// every event against the rules written above, every row and band; the same
// events in another order (figures typed moved across corrections,
// deletions and the study date's move too) follow them as well, and, typing
// kept in its place, give the same staff, every row and band, wherever no
// person among the figures was deleted or changed row.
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
            EXPECT_EQ(autre, staff);
        }
        bool toutSans = true;
        suite(melange(evenements, graine + 200, true), toutSans);
        if (HasFailure())
            return;
    }
}

} // namespace effectifs_suites
