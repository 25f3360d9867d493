/*
 * Fills the open data folder with a generated company and turns table contents into text that two
 * runs can compare. GenereSociete sets the working date and company, opens one transaction, has
 * parametres write the shared rows (rates, mortality, agreements and their rules, the company),
 * then adds the persons from a seeded random generator. Rows are built in global record buffers:
 * clear, set the fields, then HAjoute. EmpreinteTables dumps records as hexadecimal, and
 * EmpreinteTable masks chosen bytes in that dump. Both move the tables' current records as they
 * read.
 */
#include "GenerateurSociete.h"

#include "ifc/FacteursIFC.h" // kTableMortaliteIFC only

#include "services/ContexteDossier.h"
#include "services/tables/CatalogueTables.h"
#include "services/tables/ChampsIFC.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace generateur {

namespace {

// Adds one IFC row covering ages 0 to 99 for a seniority band. The buffer is global and is cleared
// first, so no field of the preceding row carries over into this one.
void regle(const std::string& code, int sequence, const std::string& qualification, const std::string& type,
           int ancDeb, int ancFin, float a, float b, float anDeb)
{
    // Zero padding keeps the text order of the sequences equal to their numeric order up to 999: 2
    // gives "002", which sorts before "010".
    char seq[12];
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

// Kinds 1 to 3 on two seniority bands, for the qualification of each
// category (2, 3, 4).
void reglesConvention(const std::string& code, float facteur)
{
    // The sequence runs on through qualifications and types, so each agreement gets 3 x 3 x 2 = 18
    // rows, "001" to "018", with no number used twice under one code.
    int sequence = 0;
    for (const char* qualification : {"2", "3", "4"})
        for (const char* type : {"1", "2", "3"}) {
            // The two bands meet at 10, and the second starts from what ten times the first band's
            // rate gives: 10 x 0.25 = 2.5. With a factor of 1.5 the rates are 0.375, then 3.75 and
            // 0.4995.
            regle(code, ++sequence, qualification, type, 0, 10, 0, 0.25f * facteur, 1);
            regle(code, ++sequence, qualification, type, 10, 99, 2.5f * facteur, 0.333f * facteur, 11);
        }
}

// Writes the rows that do not depend on a person. It runs inside the transaction its caller has
// opened, and uses the head count only for the company's own record.
void parametres(int personnes, bool codesDossier)
{
    PLAFSECU.clear();
    PLAFSECU.setText(1, "2025");
    PLAFSECU.setReal(2, 47100);
    PLAFSECU.setText(7, "E");
    HAjoute("PLAFSECU");
    for (const char* sexe : {"M", "F"})
        for (int age = 0; age <= 104; ++age) {
            char texte[4];
            std::snprintf(texte, sizeof texte, "%03d", age);
            MORTALIT.clear();
            MORTALIT.setText(mortalit::TABLE, kTableMortaliteIFC);
            MORTALIT.setText(mortalit::SEXE, sexe);
            MORTALIT.setText(mortalit::AGE, texte);
            // Survivors fall with the square of the age and stay above zero to the last one: at
            // 104, 100000 - 10816 x 8.5 = 8064 for "M" and 18880 for "F".
            MORTALIT.setReal(mortalit::SURVIVANTS, 100000.0f - static_cast<float>(age * age) * (sexe[0] == 'M' ? 8.5f : 7.5f));
            MORTALIT.setText(5, "E");
            HAjoute("MORTALIT");
        }
    int c = 0;
    for (const char* categorie : {"1", "2", "3"}) {
        CHARSOC.clear();
        CHARSOC.setText(1, kSociete);
        CHARSOC.setText(2, "E");
        CHARSOC.setText(3, categorie);
        // The counter moves on here and is reused as it stands on the next line, so both rates of
        // a category are equal: 0.01, 0.02, then 0.03.
        CHARSOC.setReal(4, 0.01f * static_cast<float>(++c), 1);
        CHARSOC.setReal(4, 0.01f * static_cast<float>(c), 2);
        HAjoute("CHARSOC");
    }
    for (const char* code : {"01000", "02000", "03000"}) {
        CCN.clear();
        CCN.setText(ccn::CCN, code);
        CCN.setText(ccn::LIBLONG, std::string("Convention ") + code);
        HAjoute("CCN");
    }
    reglesConvention("01000", 1.0f);
    reglesConvention("02000", 1.5f);
    reglesConvention("03000", 1.2f);
    // This code has rules but no CCN row, unlike the three before it.
    reglesConvention("00000", 0.8f);

    SOCIETE.clear();
    SOCIETE.setText(1, "01");
    SOCIETE.setText(2, "000001");
    SOCIETE.setText(3, "SOCIETE DE MESURE");
    // The field takes 16 bits, whose limit is 32767, so the count is capped: 50,000 persons are
    // recorded as 32000 here although all their rows are written.
    SOCIETE.setInteger(28, static_cast<int16_t>(std::min(personnes, 32000)), 1);
    SOCIETE.setText(33, "0");
    SOCIETE.setText(societe::CODCCN, "01000");
    SOCIETE.setReal(societe::ACTU, 0.02f);
    // The rates cycle through 0.01 to 0.06 and then zero, so entries 7, 14 and 21 are 0.
    for (int i = 1; i <= 21; ++i)
        SOCIETE.setReal(societe::TauxTurnover, 0.01f * static_cast<float>(i % 7), i);
    const int16_t annees[] = {20, 30, 35, 40};
    const float mois[] = {0.5f, 1, 0, 2};
    const float montants[] = {0, 0, 800, 0};
    // Medals are numbered from 1 in the record and from 0 in the arrays. The third one, at 35
    // years, has no months but an amount of 800.
    for (int m = 1; m <= 4; ++m) {
        SOCIETE.setInteger(societe::ANNEEMEDAILLE, annees[m - 1], m);
        SOCIETE.setReal(societe::MOISMEDAILLE, mois[m - 1], m);
        SOCIETE.setReal(societe::MONTANTMEDAILLE, montants[m - 1], m);
    }
    SOCIETE.setText(societe::EXOCHARGESOC, "N");
    SOCIETE.setText(societe::MEDANCENTREPRISE, "N");
    if (codesDossier)
        SOCIETE.setText(85, "S0000000000000");
    HAjoute("SOCIETE");
}

} // namespace

// Persons draw from one generator in turn, so adding, removing or moving a draw changes the
// persons that follow for the same seed.
void GenereSociete(int personnes, unsigned graine, bool codesDossier)
{
    DateTravail = "20250101";
    AnneeParametres = "2025";
    CodeSocieteCourante = kSociete;
    // Opened before the first row is added, so that parameters and persons belong to the same
    // unit, which valide ends after the last person.
    TransactionHF unit;
    parametres(personnes, codesDossier);

    // Accented letters are spelled as UTF-8 bytes. A hexadecimal digit placed right after such an
    // escape would be read as part of it.
    const char* noms[] = {"DUPONT", "MARTIN", "Bernard", "LEF\xC3\x88VRE", "Moreau", "GIRARD", "Andr\xC3\xA9", "PETIT"};
    const char* conventions[] = {"01000", "02000", "03000"};
    std::mt19937 aleas(graine);
    for (int i = 1; i <= personnes; ++i) {
        char code[12];
        // Both forms have nine characters for up to 999,999 persons and rise with i: person 42 is
        // "010000421" in the dossier's form and "000000042" otherwise.
        std::snprintf(code, sizeof code, codesDossier ? "01%06d1" : "%09d", i);
        const int age = 20 + static_cast<int>(aleas() % 45);
        // Seniority is capped so that the entry year is never before the year of the 18th
        // birthday: at age 20, a draw of 35 becomes 2, an entry in 2023.
        const int anciennete = std::min(age - 18, static_cast<int>(aleas() % 41));
        char naissance[9], entree[9];
        // Days stop at 28, which makes the date valid in each month without a calendar check.
        std::snprintf(naissance, sizeof naissance, "%04d%02d%02d", 2025 - age, 1 + static_cast<int>(aleas() % 12),
                      1 + static_cast<int>(aleas() % 28));
        std::snprintf(entree, sizeof entree, "%04d%02d01", 2025 - anciennete, 1 + static_cast<int>(aleas() % 12));
        const std::string categorie = std::to_string(1 + static_cast<int>(aleas() % 3));
        const int16_t depart = static_cast<int16_t>(60 + aleas() % 8);
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, code);
        CLISOC.setText(clisoc::CODSOC, kSociete);
        CLISOC.setText(clisoc::NOM, std::string(noms[aleas() % 8]) + std::to_string(aleas() % 1000));
        CLISOC.setText(clisoc::PRENOM, i % 3 ? "Jean" : "H\xC3\xA9l\xC3\xA8ne");
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        // The qualification is the category plus one, which matches the "2", "3" and "4" that
        // reglesConvention writes rules for.
        CLISOC.setText(clisoc::Qualification, categorie == "1" ? "2" : categorie == "2" ? "3"
                                                                                        : "4");
        CLISOC.setText(clisoc::Dirigeant, categorie == "1" && i % 50 == 0 ? "1" : "2");
        CLISOC.setText(clisoc::Sexe, aleas() % 2 ? "1" : "2");
        CLISOC.setText(clisoc::DateNaiss, naissance);
        CLISOC.setText(clisoc::DateEntreprise, entree);
        // Person 1 gets "02000", 2 gets "03000", 3 gets "01000", and 5 gets an empty code.
        CLISOC.setText(clisoc::CodeConvention, i % 5 == 0 ? "" : conventions[i % 3]);
        // One departure age is set per person: multiples of 4 leave voluntarily, those with
        // remainder 1 are retired by the employer, and the other half have a planned age.
        switch (i % 4) {
        case 0: CLISOC.setInteger(clisoc::AgeDepartVolontaire, depart); break;
        case 1: CLISOC.setInteger(clisoc::AgeMiseRetraite, depart); break;
        default: CLISOC.setInteger(clisoc::AgeRetraitePrevu, depart); break;
        }
        CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(1 + aleas() % 10), clisoc::NbCotisee);
        CLISOC.setInteger(clisoc::AnneesAnterieures, static_cast<int16_t>(aleas() % 3), clisoc::NbAnciennete);
        CLISOC.setReal(clisoc::Salaire, 20000.0f + static_cast<float>(aleas() % 60000));
        CLISOC.setReal(clisoc::TauxProgression, 0.01f * static_cast<float>(aleas() % 3));
        CLISOC.setText(clisoc::MARQUE, "E");
        if (codesDossier) {
            char cle[16];
            std::snprintf(cle, sizeof cle, "P%013d", i);
            CLISOC.setText(81, cle);
        }
        HAjoute("CLISOC");
        // The row repeats the person's code and company, so it must be written with the same
        // `code` as the person just added.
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

// Each table gives a line with its name, then one line per record in the order of its first search
// key. A table without a layout, buffer or search key leaves no trace, while an empty one still
// gives its name.
std::string EmpreinteTables(const std::initializer_list<const char*>& tables)
{
    static const char* chiffres = "0123456789abcdef";
    std::string o;
    for (const char* table : tables) {
        const TableLayout* layout = findTableLayout(table);
        RecordBuffer* tampon = recordBuffer(table);
        if (!layout || !tampon || layout->searchKeys.empty())
            continue;
        o += table;
        o += '\n';
        for (HLitPremier(table, layout->searchKeys.front().name); !HEnDehors();
             HLitSuivant(table, layout->searchKeys.front().name)) {
            for (uint8_t b : tampon->save()) {
                // The high half of the byte comes first: 0xA7 gives "a7".
                o += chiffres[b >> 4];
                o += chiffres[b & 15];
            }
            o += '\n';
        }
    }
    return o;
}

// Overwrites the masked bytes with dashes, keeping line lengths and the number of rows, so that a
// difference elsewhere still shows. Each range must lie within the record, or it would run over
// the line's end.
std::string EmpreinteTable(const char* table, const std::initializer_list<std::pair<int, int>>& masques)
{
    std::string o = EmpreinteTables({table});
    if (o.empty())
        return o;
    // Starts after the line with the table's name and ends when the last line break leads to the
    // end of the text. A byte takes two characters, so {1137, 18} covers 36 characters from
    // position 2274 of each line.
    for (size_t ligne = o.find('\n') + 1; ligne < o.size(); ligne = o.find('\n', ligne) + 1)
        for (const auto& [offset, octets] : masques)
            o.replace(ligne + 2 * static_cast<size_t>(offset), 2 * static_cast<size_t>(octets),
                      std::string(2 * static_cast<size_t>(octets), '-'));
    return o;
}

std::string EmpreinteArchive()
{
    // The timestamp: a string of 17 at 1137 of the company record.
    return EmpreinteTable("SOCIETE", {{1137, 18}})
        + EmpreinteTables({"CLISOC", "DIVSOC", "FINANCES", "PRODUITS", "RESULTAT", "CREDBAIL", "EVASOC", "CHARSOC",
                           "PREVSOC", "RETSURCO", "PROFCLI", "PERIOCLI", "RETCOSAL", "AUXILMED", "SALCLI"});
}

} // namespace generateur
