// Time of the company IFC valuation on a company of 10,000 employees. Not a
// test: prints the two run times and where the time of one person goes.
//
//   bench_ifc_bench [persons] [folder]
//
// The company: categories 1 to 3 mixed, ages 20 to 64, seniorities 0 to 40,
// rubric 82001 for one person in seven; persons alternate in key order
// between two agreements of eight rule rows each, every other person holding
// an empty agreement code that takes the company's; no departure ages, a
// planned age of 62 to 67 and NbCotisee set, so the first run writes every
// person record.

#include "ifc/ConventionsIFC.h"
#include "ifc/FacteursIFC.h"
#include "ifc/IndemniteDepart.h"
#include "ifc/TableauxIFC.h"
#include "ifc/ValorisationIFC.h"
#include "payroll/EtatSalarie.h"
#include "services/ContexteDossier.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"
#include "services/dossier/Cotisations.h"
#include "services/dossier/Rubriques.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string kSociete = "01000001";

void regle(const std::string& code, int sequence, const std::string& qualification, const std::string& type,
           int ancDeb, int ancFin, float a, float b, float anDeb)
{
    char seq[16];
    std::snprintf(seq, sizeof seq, "%03d", sequence);
    IFC.clear();
    IFC.setText(ifc::CODE, code);
    IFC.setText(ifc::SEQUENCE, seq);
    IFC.setText(ifc::Qualification, qualification);
    IFC.setText(ifc::TypeDepart, type);
    IFC.setInteger(ifc::AGE, 0, ifc::AGEDEB);
    IFC.setInteger(ifc::AGE, 99, ifc::AGEFIN);
    IFC.setInteger(ifc::ANC, static_cast<int16_t>(ancDeb), ifc::ANCDEB);
    IFC.setInteger(ifc::ANC, static_cast<int16_t>(ancFin), ifc::ANCFIN);
    IFC.setInteger(ifc::ANCCAT, 99, ifc::ANCCATFIN);
    IFC.setReal(ifc::NBMOIS, a, ifc::NBMOISA);
    IFC.setReal(ifc::NBMOIS, b, ifc::NBMOISB);
    IFC.setReal(ifc::ANDEB, anDeb);
    IFC.setReal(ifc::MAX, 999);
    IFC.setText(ifc::MARQUE, "E");
    HAjoute("IFC");
}

// Eight rows per agreement: kinds 1 to 3 on two seniority bands, for the
// qualification of each category (2, 3, 4).
void reglesConvention(const std::string& code, float facteur)
{
    int sequence = 0;
    for (const char* qualification : {"2", "3", "4"})
        for (const char* type : {"1", "2", "3"}) {
            regle(code, ++sequence, qualification, type, 0, 10, 0, 0.25f * facteur, 1);
            regle(code, ++sequence, qualification, type, 10, 99, 2.5f * facteur, 0.333f * facteur, 11);
        }
}

void remplit(int personnes)
{
    TransactionHF unit;
    PLAFSECU.clear();
    PLAFSECU.setText(1, "2025");
    PLAFSECU.setReal(2, 47100);
    HAjoute("PLAFSECU");
    for (const char* sexe : {"M", "F"})
        for (int age = 0; age <= 104; ++age) {
            char texte[4];
            std::snprintf(texte, sizeof texte, "%03d", age);
            MORTALIT.clear();
            MORTALIT.setText(mortalit::TABLE, kTableMortaliteIFC);
            MORTALIT.setText(mortalit::SEXE, sexe);
            MORTALIT.setText(mortalit::AGE, texte);
            MORTALIT.setReal(mortalit::SURVIVANTS, 100000.0f - age * age * 8.0f);
            HAjoute("MORTALIT");
        }
    for (const char* categorie : {"1", "2", "3"}) {
        CHARSOC.clear();
        CHARSOC.setText(1, kSociete);
        CHARSOC.setText(2, "E");
        CHARSOC.setText(3, categorie);
        HAjoute("CHARSOC");
    }
    for (const char* code : {"01000", "02000"}) {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, std::string("Convention ") + code);
        HAjoute("CCN");
    }
    reglesConvention("01000", 1.0f);
    reglesConvention("02000", 1.5f);
    reglesConvention("00000", 0.8f);

    SOCIETE.clear();
    SOCIETE.setText(1, "01");
    SOCIETE.setText(2, "000001");
    SOCIETE.setText(3, "SOCIETE DE MESURE");
    SOCIETE.setInteger(28, static_cast<int16_t>(std::min(personnes, 32000)), 1);
    SOCIETE.setText(33, "0");
    SOCIETE.setText(societe::CODCCN, "01000");
    SOCIETE.setReal(societe::ACTU, 0.02f);
    for (int i = 1; i <= 21; ++i)
        SOCIETE.setReal(societe::TauxTurnover, 0.01f * static_cast<float>(i % 7), i);
    HAjoute("SOCIETE");

    std::mt19937 aleas(11);
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        const int age = 20 + static_cast<int>(aleas() % 45);
        const int anciennete = std::min(age - 18, static_cast<int>(aleas() % 41));
        char naissance[9], entree[9];
        std::snprintf(naissance, sizeof naissance, "%04d%02d%02d", 2025 - age, 1 + static_cast<int>(aleas() % 12),
                      1 + static_cast<int>(aleas() % 28));
        std::snprintf(entree, sizeof entree, "%04d0101", 2025 - anciennete);
        const std::string categorie = std::to_string(1 + i % 3);
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::NOM, "NOM" + std::to_string(aleas() % 1000));
        CLISOC.setText(clisoc::PRENOM, "Prénom");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::Qualification, categorie == "1" ? "2" : categorie == "2" ? "3"
                                                                                        : "4");
        CLISOC.setText(clisoc::Sexe, i % 2 ? "1" : "2");
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::DateEntreprise, entree);
        CLISOC.setText(clisoc::CodeConvention, i % 2 ? "02000" : "");
        CLISOC.setInteger(clisoc::AgeRetraitePrevu, static_cast<int16_t>(62 + aleas() % 6));
        CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(1 + aleas() % 10), clisoc::NbCotisee);
        CLISOC.setReal(clisoc::Salaire, 20000.0f + static_cast<float>(aleas() % 60000));
        CLISOC.setReal(clisoc::TauxProgression, 0.01f);
        HAjoute("CLISOC");
        if (i % 7 == 0) {
            RETSURCO.clear();
            RETSURCO.setText(1, code);
            RETSURCO.setText(2, "82001");
            RETSURCO.setText(3, "001");
            RETSURCO.setReal(4, 1500);
            RETSURCO.setText(15, kSociete);
            HAjoute("RETSURCO");
        }
    }
    unit.valide();
}

} // namespace

int main(int argc, char** argv)
{
    const int personnes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::filesystem::path dossier = argc > 2 ? std::filesystem::path(argv[2]) : std::filesystem::temp_directory_path() / "ifc_bench";
    std::filesystem::remove_all(dossier);
    std::filesystem::create_directories(dossier);
    HSubstRep("D:\\DEDEVE", dossier.string());
    DateTravail = "20250101";
    AnneeParametres = "2025";
    CodeSocieteCourante = kSociete;

    Clock::time_point debut = Clock::now();
    remplit(personnes);
    std::printf("data folder of %d persons: %.3f s\n", personnes, seconds(debut));

    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    AlloueTableauxIFC();
    debut = Clock::now();
    CalculeIFCSalaries();
    const double premier = seconds(debut);
    std::printf("first run (with the writes): %.3f s, %d entries\n", premier, NbSalariesIFC);
    debut = Clock::now();
    CalculeIFCSalaries();
    const double second = seconds(debut);
    std::printf("second run (no writes):      %.3f s, %d entries\n", second, NbSalariesIFC);

    // Where one person's time goes, each part alone over the whole company.
    HFerme("");
    HLitRecherche("SOCIETE", "CODSOC", kSociete);
    debut = Clock::now();
    int n = 0;
    for (HLitRecherche("CLISOC", "CODSOCCLI", kSociete); !HEnDehors(); HLitSuivant("CLISOC", "CODSOCCLI"))
        ++n;
    std::printf("one walk of CLISOC:          %.3f s (%d rows; the run walks four times)\n", seconds(debut), n);
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        HLitRecherche("CLISOC", "CODCLISOC", std::string(code) + kSociete);
    }
    std::printf("reads by CODCLISOC:          %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        LitRubriquesSurcomplementaires("", kSociete, code, "82001");
    }
    std::printf("rubric 82001 reads:          %.3f s\n", seconds(debut));
    CategorieCourante = "3";
    VerifieTauxCotisations();
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        CalculeEtatRemuneration(code, "", "", 40000, 0, 0);
    }
    std::printf("remuneration statements:     %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= personnes; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%09d", i);
        CodePersonneCourante = code;
        ChargeSalarieIFC();
    }
    std::printf("ChargeSalarieIFC:            %.3f s\n", seconds(debut));
    debut = Clock::now();
    for (int i = 1; i <= NbSalariesIFC; ++i) {
        FacteurActualisation(i);
        ProbaSurvie(i);
        ProbaTurnover(i);
        ProrataAnciennete(i);
    }
    std::printf("factors of every entry:      %.3f s\n", seconds(debut));
    HFerme("");
    std::filesystem::remove_all(dossier);
    return 0;
}
