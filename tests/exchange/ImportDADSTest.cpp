/*
 * Builds DADS declarations and employee lists byte by byte, imports them through scripted windows
 * and reads the resulting rows of SOCIETE and CLISOC back. A DADS test assembles logical records
 * from Image, cuts them into physical records with en128() or en564(), writes the file with
 * ecrit() and runs ImportDADS("DADS"); a list test writes separated text and runs
 * ImportDADS("VEK"). Other tests call the record reader, the salary reader, the SIRET lookup, the
 * merge and the recount directly. The tables share one buffer and one position each, so a helper
 * that walks a table moves both, and a row must be looked up again before its fields are read or
 * changed.
 */
#include "exchange/ImportDADS.h"

#include "EchangeTestSupport.h"
#include "exchange/ImportDADS_p.h"
#include "services/dossier/NouveauxCodes.h"
#include "services/dossier/PyramideAges.h"
#include "services/dossier/Salaries.h"
#include "exchange/LectureDADS.h"
#include "platform/windows/MessageBox.h"
#include "services/Conversions.h"
#include "services/Dates.h"
#include "print/SysVek.h"
#include "services/tables/Champs.h"

#include <cmath>
#include <fstream>
#include <map>
#include <random>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A record image with fields written at their byte offsets.
struct Image {
    // 600 blanks are the five parts of 120 bytes that en128() cuts a logical record into. An unset
    // field therefore reads as blank.
    std::string octets = std::string(600, ' ');
    // Overwrites as many bytes as the text has, so the other offsets do not shift. The text must
    // end within the 600 bytes, otherwise the image grows. Returning the image lets the fields be
    // chained; a text longer than its field runs into the next one unless that one is written
    // afterwards.
    Image& a(size_t offset, const std::string& texte)
    {
        octets.replace(offset, texte.size(), texte);
        return *this;
    }
};

// The company record carries nothing but its name; the SIRET and the address come from the
// establishment records.
Image societeDADS(const std::string& nom)
{
    return Image().a(45, nom);
}

// The SIRET takes offsets 22 to 35, 14 characters, and the next field starts right behind it at
// 36. The short "1" passed by some tests is enough where only the record layout matters.
Image etablissement(const std::string& siret, const std::string& ville)
{
    return Image().a(22, siret).a(36, "741G").a(179, "12 RUE DES LILAS").a(217, ville).a(243, "69003").a(275, "CONSEIL").a(360, "O");
}

// The birth date is six digits, day, month and two-digit year: "120465" is 12 April 1965. The
// salary fills the seven bytes from 353 to 359, the very end of part 3, so a record without that
// part has lost it. Callers replace a field by chaining another a() at the same offset.
Image salarie(const std::string& nom, const std::string& prenom, const std::string& naissance, char statut,
              const std::string& rue = "3 PLACE DU MARCHE")
{
    return Image().a(47, naissance).a(84, "MME").a(87, nom).a(117, prenom).a(200, rue).a(238, "LYON").a(264, "69001").a(331, std::string(1, statut)).a(353, "0032000");
}

// The physical records of one logical record in the 128-byte layout.
std::string en128(const std::string& code, const Image& image, const std::vector<int>& parties,
                  const std::string& fin = "")
{
    std::string sortie;
    for (int p : parties) {
        // "S10", the three-character code and the two-digit part number make 8 bytes, and with 120
        // bytes of the image the record is 128 long. Part p carries the image from offset (p - 1)
        // × 120: part 3 holds offsets 240 to 359.
        std::string rec = "S10" + code + "0" + std::to_string(p);
        rec += image.octets.substr(static_cast<size_t>(p - 1) * 120, 120);
        sortie += rec + fin;
    }
    return sortie;
}

// Takes the image by value, since the header is written into it. The order of the writes counts:
// the eighteen digits cover offsets 1 to 18, then the blank replaces the last of them, which
// separates the number from the code at 19. Unlike the 128-byte layout, the code sits inside the
// image, and what lies beyond offset 564 is dropped.
std::string en564(const std::string& code, Image image, const std::string& fin)
{
    image.a(0, "0").a(1, "123456789012345678").a(18, " ").a(19, code);
    return image.octets.substr(0, 564) + fin;
}

// The parts of a complete logical record. Tests pass a shorter list to make an incomplete one.
const std::vector<int> kToutes = {1, 2, 3, 4, 5};

// A file of two establishments with one SIRET, three employees in all.
std::string fichierDeuxEtablissements(const std::string& fin = "\r\n", const std::string& rue = "3 PLACE DU MARCHE")
{
    // The order of the records carries the structure: an employee belongs to the last
    // establishment record before it, so MARTIN and DURAND go with the first and PETIT with the
    // second. Their status letters, C, N and D, cover the three cases that the headcounts tell
    // apart.
    return en128("000", Image(), kToutes, fin) + en128("010", societeDADS("CABINET DES TILLEULS"), kToutes, fin)
        + en128("020", etablissement("11122233300015", "LYON"), kToutes, fin)
        + en128("200", salarie("MARTIN", "CLAIRE", "120465", 'C', rue), kToutes, fin)
        + en128("200", salarie("DURAND", "PAUL", "010290", 'N', rue), kToutes, fin)
        + en128("020", etablissement("11122233300015", "LYON"), kToutes, fin)
        + en128("200", salarie("PETIT", "LUC", "050575", 'D', rue), kToutes, fin);
}

// A copy of the fields the tests compare, taken out of the CLISOC buffer because the next read of
// the table overwrites it.
struct Personne {
    std::string nom, prenom, naissance, civilite, categorie, convention, dirigeant, adresse, entree, situation;
    double salaire = 0;
};

class ImportDADSTest : public EchangeTest {
protected:
    // Binary mode keeps the terminators exactly as given. The stream closes at the end of its
    // statement, so the bytes are on disk when the path is returned.
    fs::path ecrit(const std::string& nom, const std::string& octets)
    {
        const fs::path p = sorties.path() / nom;
        std::ofstream(p, std::ios::binary) << octets;
        return p;
    }

    // Company codes in the order of the CODSOC key, not of insertion. The walk leaves SOCIETE past
    // its last row, so a test must look its company up again before reading a field.
    static std::vector<std::string> societes()
    {
        std::vector<std::string> codes;
        for (HLitPremier("SOCIETE", "CODSOC"); !HEnDehors(); HLitSuivant("SOCIETE", "CODSOC"))
            codes.push_back(SOCIETE.keyText(1));
        return codes;
    }

    static std::vector<Personne> personnes(const std::string& code)
    {
        std::vector<Personne> p;
        // The search only places the table at the start of the company's rows; comparing the code
        // on each row ends the walk where the next company begins. No matching row gives an empty
        // list.
        for (HLitRecherche("CLISOC", "CODSOC", code); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == code;
             HLitSuivant("CLISOC", "CODSOC"))
            p.push_back({CLISOC.text(clisoc::NOM), CLISOC.text(clisoc::PRENOM), CLISOC.text(clisoc::DateNaiss), CLISOC.text(clisoc::Sexe), CLISOC.text(clisoc::CATEGORIE),
                         CLISOC.text(clisoc::Qualification), CLISOC.text(clisoc::Dirigeant), CLISOC.text(clisoc::Adresse1), CLISOC.text(clisoc::DateEntreprise), CLISOC.text(clisoc::SituationFamille),
                         CLISOC.real(clisoc::Salaire)});
        return p;
    }

    // Returns the first person of that name, or null. The pointer leads into the caller's vector
    // and dies when the vector is assigned again, which is why the tests search anew after each
    // new reading.
    static const Personne* trouve(const std::vector<Personne>& p, const std::string& nom)
    {
        for (const Personne& x : p)
            if (x.nom == nom)
                return &x;
        return nullptr;
    }

    // Reads the seven elements of a headcount array. Elements are numbered from 1 and the vector
    // from 0: element 1, the total, is at [0] and element 4, the ages 30 to 39, at [3]. The
    // company has to exist, as the search result is not checked.
    static std::vector<int> effectifs(const std::string& code, int champ)
    {
        HLitRecherche("SOCIETE", "CODSOC", code);
        std::vector<int> v;
        for (int i = 1; i <= 7; ++i)
            v.push_back(SOCIETE.integer(champ, i));
        return v;
    }

    // Imports `fichier`, confirming each proposed establishment unchanged.
    ScriptedRuntime& importe(const fs::path& fichier, int etablissements, const std::string& monnaie = "1")
    {
        // `etablissements` is the number of company windows the file should bring up, 0 for a file
        // that is refused. A `monnaie` of "1" means amounts in euros, "2" amounts that are not.
        // Calling finish() is left to the caller, who may want only the log.
        std::string s = "expect window DADS\nset DIRECTORI2=" + fichier.string() + "\nset TYPMONNAIE=" + monnaie
            + "\nanswer TF0\n";
        for (int i = 0; i < etablissements; ++i)
            s += "expect window DADSSOC\nanswer TF0\n";
        ScriptedRuntime& r = script(s);
        ImportDADS("DADS");
        return r;
    }
};

TEST_F(ImportDADSTest, TheLayoutAndTerminatorAreTakenFromTheFileStart)
{
    const Image sal = salarie("MARTIN", "CLAIRE", "120465", 'C');
    struct Cas {
        const char* nom;
        std::string octets;
        bool valide;
        // `pas` is the distance from one record to the next, the terminator included: 128 bytes
        // with CR LF give 130. It is 0 for a refused file, where no division is made.
        int longueur, pas, employes;
        int coupe = 0, octetsCoupe = 0; // the record cut short, the bytes left of it
    };
    // Two logical records of five parts each make ten physical records, so the cut case below
    // breaks in the eleventh.
    const auto deux128 = [&](const std::string& fin) {
        return en128("020", etablissement("1", "LYON"), kToutes, fin) + en128("200", sal, kToutes, fin);
    };
    const std::string deux564 = en564("020", etablissement("1", "LYON"), "\r\n") + en564("200", sal, "\r\n");
    const Cas cas[] = {
        {"128 none", deux128(""), true, 128, 128, 1},
        {"128 LF", deux128("\n"), true, 128, 129, 1},
        {"128 CR LF", deux128("\r\n"), true, 128, 130, 1},
        {"128 CR CR LF", deux128("\r\r\n"), true, 128, 131, 1},
        {"564 CR LF", en564("020", etablissement("1", "LYON"), "\r\n") + en564("200", sal, "\r\n"), true, 564, 566, 1},
        {"564 none", en564("020", etablissement("1", "LYON"), "") + en564("200", sal, ""), true, 564, 564, 1},
        {"564 LF only", en564("020", etablissement("1", "LYON"), "\n") + en564("200", sal, "\n"), false, 564, 0, 0},
        {"564 cut in its third record", deux564 + en564("200", sal, "\r\n").substr(0, 300), true, 564, 566, 1, 3, 300},
        {"564 and a blank line", deux564 + "\r\n", true, 564, 566, 1},
        {"128 cut in its eleventh record", deux128("\n") + deux128("\n").substr(0, 100), true, 128, 129, 1, 11, 100},
        {"empty", "", false, 0, 0, 0},
        {"shorter than a record", deux128("").substr(0, 100), false, 128, 0, 0, 1, 100},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const dads::Lecture l = dads::LitDADS(c.octets);
        EXPECT_EQ(l.valide, c.valide);
        // The cut is compared for refused files too: 100 bytes alone are record 1 cut short,
        // although the file is not valid.
        EXPECT_EQ(l.coupe, c.coupe);
        EXPECT_EQ(l.octetsCoupe, c.octetsCoupe);
        // A refused file has no layout worth comparing, and its step of 0 would be a division by
        // zero below.
        if (!c.valide)
            continue;
        EXPECT_EQ(l.longueur, c.longueur);
        // The integer division counts whole records. In the 564 layout 2 × 566 + 300 = 1432 bytes
        // give 1432 / 566 = 2, so the cut third record is not in the total; a trailing blank line,
        // 1134 bytes, gives 2 as well.
        EXPECT_EQ(l.total, static_cast<int>(c.octets.size()) / c.pas);
        int employes = 0;
        for (const auto& e : l.enregistrements)
            employes += e.code == "200";
        EXPECT_EQ(employes, c.employes);
        EXPECT_EQ(l.ignores, 0);
    }
    // The import says which record the file is cut in.
    ScriptedRuntime& r = importe(ecrit("coupe.txt", deux564 + en564("200", sal, "\r\n").substr(0, 300)), 1);
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "ERREUR,Fichier DADS incomplet : le fichier est coupé dans son enregistrement 3 (300 octets "
                                "sur 564), qui n'est pas importé."))
        << ::testing::PrintToString(r.log());
}

TEST_F(ImportDADSTest, IncompleteOrMisnumberedRecordsAreSkippedAndCounted)
{
    const Image sal = salarie("MARTIN", "CLAIRE", "120465", 'C');
    // A record missing part 03 would inherit the previous record's bytes.
    std::string o = en128("200", sal, kToutes, "\n") + en128("200", salarie("DURAND", "PAUL", "010290", 'N'), {1, 2, 4, 5}, "\n");
    std::string faux = en128("200", sal, {1}, "\n");
    // Index 7 is the second digit of the part number, after "S10", the code and a 0. The record
    // now announces a part 07 that the layout does not have.
    faux[7] = '7';
    o += faux;
    const dads::Lecture l = dads::LitDADS(o);
    ASSERT_TRUE(l.valide);
    ASSERT_EQ(l.enregistrements.size(), 1u);
    EXPECT_EQ(dads::LitSalarie(l.enregistrements[0], 2026).nom, "MARTIN");
    // DURAND without part 3 counts as one skipped record and the lone part 07 as the other.
    EXPECT_EQ(l.ignores, 2);

    // Birth years, civility and status.
    const auto lit = [](const Image& i) {
        // Puts the image straight into a record, bypassing the cutting into parts, so that the
        // checks below concern the reading of fields alone. 2026 is the year against which
        // two-digit birth years are placed.
        dads::Enregistrement e;
        std::copy(i.octets.begin(), i.octets.end(), e.image.begin());
        return dads::LitSalarie(e, 2026);
    };
    // With 2026 as the reference, 65 cannot be 2065 and becomes 1965, while 10 gives 2010. 31
    // February is no date and leaves the field empty.
    EXPECT_EQ(lit(salarie("A", "B", "120465", 'C')).naissance, "19650412");
    EXPECT_EQ(lit(salarie("A", "B", "120410", 'C')).naissance, "20100412");
    EXPECT_EQ(lit(salarie("A", "B", "310265", 'C')).naissance, "");
    // When offset 137 holds a name, it becomes the employee's name and the one at 87 is kept as
    // the birth name.
    const dads::Salarie d = lit(salarie("A", "JEAN-MARC", "120465", 'D').a(137, "USAGE"));
    EXPECT_EQ(d.nom, "USAGE");
    EXPECT_EQ(d.nomJeuneFille, "A");
    EXPECT_EQ(d.prenom, "Jean-marc");
    // Windows-1252 accented capitals: the name as written, the first name in
    // lower case with its initial in upper case.
    const dads::Salarie accents = lit(salarie("LEF\xC8VRE", "\xC9LODIE-C\xC9LINE", "120465", 'C'));
    EXPECT_EQ(accents.nom, "LEFÈVRE");
    EXPECT_EQ(accents.prenom, "Élodie-céline");
    EXPECT_EQ(d.civilite, "2");
    // Status D makes a director who is also given category 1, the same as a cadre.
    EXPECT_TRUE(d.dirigeant);
    EXPECT_EQ(d.categorie, "1");
    EXPECT_DOUBLE_EQ(d.salaire, 32000);
}

TEST_F(ImportDADSTest, CategoryCodesGoBothWays)
{
    // The way back is not one to one: codes 3 and 6 both store category 3 with agreement category
    // 5, so the pair reads back as 6. What is outside 0 to 7, such as 8, X or an empty code, falls
    // to 0 throughout.
    const char* const table[][4] = {
        // code, category, agreement category, code read back
        {"0", "0", "0", "0"},
        {"1", "1", "2", "1"},
        {"2", "2", "3", "2"},
        {"3", "3", "5", "6"},
        {"4", "1", "1", "4"},
        {"5", "3", "4", "5"},
        {"6", "3", "5", "6"},
        {"7", "3", "3", "7"},
        {"8", "0", "0", "0"},
        {"X", "0", "0", "0"},
        {"", "0", "0", "0"},
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t[0]);
        // CategorieDepuisCode() stores its result in the CLISOC buffer and CodeDepuisCategorie()
        // reads it from there. Clearing first keeps the pair of the previous code from passing for
        // this one's.
        CLISOC.clear();
        EXPECT_EQ(CategorieDepuisCode(t[0]), t[1]);
        EXPECT_EQ(CLISOC.text(clisoc::CATEGORIE), t[1]);
        EXPECT_EQ(CLISOC.text(clisoc::Qualification), t[2]);
        EXPECT_EQ(CodeDepuisCategorie(), t[3]);
    }
}

// The SIRET confirmed in the company window is checked as the card checks
// it, and looked up by its digits: a dossier company whose card holds it with
// blanks takes both establishments.
TEST_F(ImportDADSTest, TheConfirmedSiretIsCheckedAndFoundBlanksIgnored)
{
    societe(kCode, "TILLEULS", "111 222 333 00015");
    const fs::path f = ecrit("dads.txt", fichierDeuxEtablissements());
    // The first answer ends in a letter, so the SIRET is refused and the same establishment is
    // asked again. The corrected one has the digits of the stored "111 222 333 00015", and the
    // second establishment, confirmed unchanged, must land on the same company.
    ScriptedRuntime& r = script("expect window DADS\nset DIRECTORI2=" + f.string()
                                + "\nset TYPMONNAIE=1\nanswer TF0\n"
                                  "expect window DADSSOC\nset SIRET=1112223330001A\nanswer TF0\n"
                                  "expect message Le SIRET « 1112223330001A » n'est pas valide : il ne doit compter que des "
                                  "chiffres, 14 (ou 9, le SIREN seul).\n"
                                  "expect window DADSSOC\nset SIRET=11122233300015\nanswer TF0\n"
                                  "expect window DADSSOC\nanswer TF0\n");
    ImportDADS("DADS");
    EXPECT_NO_THROW(r.finish());
    // A comparison that kept the blanks would have created a second company here.
    EXPECT_EQ(societes(), std::vector<std::string>{kCode});
    EXPECT_EQ(personnes(kCode).size(), 3u);
}

TEST_F(ImportDADSTest, EstablishmentsOfOneSiretMergeAndAReimportCountsNobodyTwice)
{
    const fs::path f = ecrit("dads.txt", fichierDeuxEtablissements());
    // Each establishment is proposed under the company name with its rank, (0) then (1), which
    // tells two establishments of one SIRET apart in the window.
    ScriptedRuntime& r = script("expect window DADS\nset DIRECTORI2=" + f.string()
                                + "\nset TYPMONNAIE=1\nanswer TF0\n"
                                  "expect window DADSSOC\nexpect field NOM=CABINET DES TILLEULS (0)\n"
                                  "expect field SIRET=11122233300015\nanswer TF0\n"
                                  "expect window DADSSOC\nexpect field NOM=CABINET DES TILLEULS (1)\nanswer TF0\n");
    ImportDADS("DADS");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "INFO,Format 128"));
    EXPECT_TRUE(envoye(r.log(), "MESSAGE,Conversion monétaire terminée..."));
    EXPECT_EQ(texteEtat(r.log()), ""); // over once the import is
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    const std::string code = codes[0];
    EXPECT_EQ(CodeSocieteCourante, code);
    HLitRecherche("SOCIETE", "CODSOC", code);
    // Both establishments are written to one row, and the second, confirmed last, leaves its name
    // there.
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "CABINET DES TILLEULS (1)");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "11122233300015");
    EXPECT_EQ(SOCIETE.text(societe::VILLE), "LYON");
    EXPECT_EQ(SOCIETE.text(societe::TAXESAL), "1");
    EXPECT_EQ(SOCIETE.text(societe::ETATFICHE), "E");
    auto p = personnes(code);
    ASSERT_EQ(p.size(), 3u);
    const Personne* martin = trouve(p, "MARTIN");
    ASSERT_NE(martin, nullptr);
    // Status C gives category 1 with agreement category 2, N gives category 3, and D marks PETIT
    // as a director.
    EXPECT_EQ(martin->naissance, "19650412");
    EXPECT_EQ(martin->categorie, "1");
    EXPECT_EQ(martin->convention, "2");
    EXPECT_EQ(trouve(p, "DURAND")->categorie, "3");
    EXPECT_EQ(trouve(p, "PETIT")->dirigeant, "1");
    const auto cadres = effectifs(code, societe::NBCAD), nonCadres = effectifs(code, societe::NBNCAD), tous = effectifs(code, societe::TOTEFF);
    // Stored as the staff at the working date: PETIT, a salaried director,
    // in no row.
    EXPECT_EQ(cadres[0], 1);
    EXPECT_EQ(nonCadres[0], 1);
    EXPECT_EQ(tous[0], 2);

    // Changed by hand (the staff list moves him from one headcount to the
    // other), then imported again with a new address: the person keeps what
    // was entered, takes the address, and nobody is counted twice.
    HLitRecherche("CLISOC", "CODSOC", code);
    // The empty body is intended: the loop only moves the table to MARTIN's row, which the changes
    // below then edit in the buffer.
    for (; !HEnDehors() && CLISOC.text(clisoc::NOM) != "MARTIN"; HLitSuivant("CLISOC", "CODSOC")) {
    }
    CLISOC.setText(clisoc::Sexe, "3");
    CLISOC.setText(clisoc::CATEGORIE, "3");
    CLISOC.setReal(clisoc::Salaire, 41000);
    HModifie("CLISOC");
    // The headcounts are moved by taking the person out as he was and putting him back as he is.
    // `avant` is a copy of the changed row with the old category 1 restored, so -1 leaves the
    // cadres and +1 enters the non cadres; the total stays at 2.
    RecordBuffer avant{"CLISOC", CLISOC.size()};
    avant.restore(CLISOC.save());
    avant.setText(clisoc::CATEGORIE, "1");
    salaries::AjusteEffectifs(-1, avant, "test");
    salaries::AjusteEffectifs(1, CLISOC, "test");
    // The names and birth dates are unchanged and only the address differs, so the three persons
    // must be recognised and not added.
    const fs::path g = ecrit("dads2.txt", fichierDeuxEtablissements("\r\n", "8 AVENUE FOCH"));
    ScriptedRuntime& r2 = importe(g, 2);
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(societes().size(), 1u);
    p = personnes(code);
    ASSERT_EQ(p.size(), 3u);
    martin = trouve(p, "MARTIN");
    // What was typed wins over the file, which still says MME, status C and 32000. The address,
    // not touched by hand, follows the file.
    EXPECT_EQ(martin->civilite, "3");
    EXPECT_EQ(martin->categorie, "3");
    EXPECT_DOUBLE_EQ(martin->salaire, 41000);
    EXPECT_EQ(martin->adresse, "8 AVENUE FOCH");
    EXPECT_EQ(effectifs(code, societe::TOTEFF)[0], 2);
    // DURAND and now MARTIN; a count of 1 would mean the import had put him back among the cadres.
    EXPECT_EQ(effectifs(code, societe::NBNCAD)[0], 2);

    // A non cadre of 30-39 typed by hand in the pyramid beside them, as its
    // save stores him: the next import counts the persons and him.
    HLitRecherche("SOCIETE", "CODSOC", code);
    // The typed person goes into the total, element 1, and the ages 30 to 39, element 4, of both
    // arrays. Changing one array alone would leave the pyramid at odds with its own total.
    for (int champ : {societe::NBNCAD, societe::TOTEFF})
        for (int element : {1, 4})
            SOCIETE.setInteger(champ, static_cast<int16_t>(SOCIETE.integer(champ, element) + 1), element);
    HModifie("SOCIETE");
    const auto nonCadresTapes = effectifs(code, societe::NBNCAD);
    ScriptedRuntime& r3 = importe(g, 2);
    EXPECT_NO_THROW(r3.finish());
    EXPECT_EQ(personnes(code).size(), 3u);
    // Of the three non cadres two have a row in CLISOC. A recount from the persons alone would
    // fall back to 2 and lose the one typed.
    EXPECT_EQ(effectifs(code, societe::NBNCAD), nonCadresTapes);
    EXPECT_EQ(effectifs(code, societe::TOTEFF)[0], 3);
    // The staff: the two non cadres and the one typed; PETIT, a salaried
    // director, is in no row (no non-salaried director).
    HLitRecherche("SOCIETE", "CODSOC", code);
    const PersonnelALaDate personnel(DateDuJour(0));
    EXPECT_EQ(personnel.effectifSalarie(), 3);
    EXPECT_EQ(personnel.effectif(0), 0);
}

TEST_F(ImportDADSTest, TheRecountWritesEachCompanysCountsOnItsOwnRow)
{
    const std::string a = societe("01000001", "ALPHA"), b = societe("01000002", "BETA"), c = societe("01000003", "GAMMA");
    // Adds a person directly, without the headcount update that goes with a real entry, so that
    // the stored counts of the companies start without them.
    const auto personne = [](const std::string& cle, const std::string& code, const std::string& categorie,
                             const std::string& naissance) {
        CLISOC.clear();
        CLISOC.setText(clisoc::CODCLI, cle);
        CLISOC.setText(clisoc::CODSOC, code);
        CLISOC.setText(clisoc::NOM, "NOM" + cle);
        CLISOC.setText(clisoc::CATEGORIE, categorie);
        CLISOC.setText(clisoc::DateNaiss, naissance);
        HAjoute("CLISOC");
        ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
    };
    // The companies are interleaved and one person has no birth date, so a recount has to pick its
    // rows by company code and cope with an unknown age.
    personne("A1", a, "1", "19800101");
    personne("B1", b, "0", "19700101");
    personne("A2", a, "3", "");
    personne("C1", c, "2", "19900101");

    const int tableaux[] = {societe::NBDIR, societe::NBCAD, societe::NBART36, societe::NBNCAD, societe::NBAUT, societe::TOTEFF};
    // Reads whatever SOCIETE row is in the buffer, without looking one up. The company name goes
    // with the 6 × 7 counts so that counts written on the wrong row show.
    const auto enBuffer = [&] {
        std::vector<int> v;
        for (int champ : tableaux)
            for (int i = 1; i <= 7; ++i)
                v.push_back(SOCIETE.integer(champ, i));
        return std::make_pair(SOCIETE.text(societe::NOMSOCIETE), v);
    };
    // Each company's row as the recount makes it, and the row left alone.
    std::map<std::string, std::pair<std::string, std::vector<int>>> attendu;
    // LitEffectifs() works on the current company and leaves its counts in the buffer, which gives
    // the result expected of the recount for A and B.
    for (const std::string& code : {a, b}) {
        CodeSocieteCourante = code;
        ASSERT_TRUE(LitEffectifs());
        attendu[code] = enBuffer();
    }
    // C is read without a recount, because the recount below is not asked for it and must leave
    // its row as it is.
    HLitRecherche("SOCIETE", "CODSOC", c);
    attendu[c] = enBuffer();
    ASSERT_NE(attendu[a], attendu[c]);

    // The table standing on another company, its buffer holding that one.
    CodeSocieteCourante = c;
    EffectifsEcrits recompte;
    recompte.societes = {a, b};
    EXPECT_TRUE(RecompteEffectifs(recompte));
    // The recount goes through other companies but has to give the current one back, since C was
    // selected before the call.
    EXPECT_EQ(CodeSocieteCourante, c);
    for (const std::string& code : {a, b, c}) {
        HLitRecherche("SOCIETE", "CODSOC", code);
        EXPECT_EQ(enBuffer(), attendu[code]) << code;
    }

    // A company without a row stops the recount.
    recompte.societes = {a, "01999999"};
    EXPECT_FALSE(RecompteEffectifs(recompte));
}

TEST_F(ImportDADSTest, EmployeesWithoutAnAcceptedEstablishmentAreLeftOut)
{
    // One before any establishment, two under an establishment skipped with
    // Escape, one under the next.
    const std::string o = en128("200", salarie("AVANT", "ANNE", "010180", 'N'), kToutes)
        + en128("020", etablissement("22233344400011", "LYON"), kToutes)
        + en128("200", salarie("IGNORE", "IRIS", "010180", 'N'), kToutes)
        + en128("020", etablissement("33344455500022", "VIENNE"), kToutes)
        + en128("200", salarie("GARDE", "GUY", "010180", 'N'), kToutes);
    const fs::path f = ecrit("dads.txt", o);
    // Escape on the first establishment answers for IGNORE; AVANT comes before any establishment
    // and brings up no window. The next company window must therefore already show VIENNE's SIRET.
    ScriptedRuntime& r = script("set DIRECTORI2=" + f.string()
                                + "\nset TYPMONNAIE=1\nanswer TF0\nanswer ESC\nexpect field SIRET=33344455500022\n"
                                  "answer TF0\n");
    ImportDADS("DADS");
    EXPECT_NO_THROW(r.finish());
    const auto codes = societes();
    // The skipped establishment must not leave a company without persons behind.
    ASSERT_EQ(codes.size(), 1u);
    const auto p = personnes(codes[0]);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].nom, "GARDE");
    // The import ends by naming them.
    std::string dernier;
    // Overwritten at each INFO line, so the last one remains: the summary has to be the closing
    // message.
    for (const std::string& l : r.log())
        if (l.rfind("INFO,", 0) == 0)
            dernier = l;
    EXPECT_EQ(dernier, "INFO,Import du fichier DADS terminé : salariés : 1 importé, 0 mis à jour, 2 non importés "
                       "(AVANT Anne, IGNORE Iris).");
}

TEST_F(ImportDADSTest, UnreadableFilesAndReadOnlyDossiersWriteNothing)
{
    // Run after each refusal. Looking for persons under a blank code also catches rows added
    // without a company.
    const auto rien = [&] {
        EXPECT_TRUE(societes().empty());
        EXPECT_TRUE(personnes("").empty());
    };
    // A missing file is named as the DADS-U window names it, the window
    // staying open (the script then leaves it).
    ScriptedRuntime& r = importe(sorties.path() / "absent.txt", 0);
    EXPECT_TRUE(envoye(r.log(), "INFO,Fichier DADS introuvable : « " + (sorties.path() / "absent.txt").string() + " ». Corrigez son nom, ou choisissez-le avec le bouton « Parcourir… »."));
    rien();
    const fs::path f = ecrit("faux.txt", "bonjour, ceci n'est pas une DADS");
    ScriptedRuntime& r2 = importe(f, 0);
    EXPECT_TRUE(envoye(r2.log(), "ERREUR,Fichier DADS invalide : " + f.string()));
    rien();
    // The 564-byte layout with a lone LF is refused, though the 128-byte one accepts it.
    const fs::path lf = ecrit("lf.txt", en564("020", etablissement("1", "LYON"), "\n") + en564("200", salarie("A", "B", "010180", 'N'), "\n"));
    ScriptedRuntime& r3 = importe(lf, 0);
    EXPECT_TRUE(envoye(r3.log(), "ERREUR,Fichier DADS invalide : " + lf.string()));
    rien();

    LectureSeule = true;
    // The script is empty because the refusal must come before any window opens.
    ScriptedRuntime& r4 = script("");
    ImportDADS("DADS");
    EXPECT_TRUE(envoye(r4.log(), "INFO,Le dossier ouvert est en lecture seule : l'import n'est pas possible."));
    EXPECT_FALSE(envoye(r4.log(), "Ouvre,DADS"));
    // The flag is shared, and the import that follows has to be able to write.
    LectureSeule = false;

    // Amounts not in euros are kept and the closing message says so.
    const fs::path g = ecrit("dads.txt", fichierDeuxEtablissements());
    ScriptedRuntime& r5 = importe(g, 2, "2");
    EXPECT_TRUE(envoye(r5.log(), "MESSAGE,Import terminé : montants enregistrés tels quels, sans conversion en euros."));
    EXPECT_FALSE(envoye(r5.log(), "MESSAGE,Conversion monétaire terminée..."));
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    // The salary is stored as the file gives it, without division by a rate.
    EXPECT_DOUBLE_EQ(personnes(codes[0])[0].salaire, 32000);
}

TEST_F(ImportDADSTest, AnEmployeeListBecomesThePersonsOfTheNamedCompany)
{
    // Seven named columns, fourteen fillers COL8 to COL21 and Ville make 22 columns, so Ville lies
    // beyond the twenty that the window's table holds.
    std::string entete = "Nom;Prénom;Date de naissance;Date d'entrée;DIRIGEANT;Adresse 1;SALAIRE";
    for (int i = 8; i <= 21; ++i)
        entete += ";COL" + std::to_string(i);
    entete += ";Ville";
    // `debut` brings seven cells; the loop adds the fourteen empty ones and the last separator
    // puts the town in column 22, under its heading.
    const auto ligne = [](const std::string& debut, const std::string& ville) {
        std::string l = debut;
        for (int i = 8; i <= 21; ++i)
            l += ";";
        return l + ";" + ville;
    };
    // The UTF-8 mark at the start must not stick to the first heading, which would no longer be
    // "Nom". MARTIN's address has a separator and doubled quotes inside a quoted cell, while
    // DURAND's birth date is written with dashes, a form that is not read.
    const std::string liste = "\xEF\xBB\xBF" + entete + "\r\n"
        + ligne("MARTIN;claire;12/04/1965;01/09/98;o;\"3; place \"\"du\"\" marché\";32000", "LYON") + "\r\n"
        + ligne("DURAND;Paul;1965-04-12;19900201;O;2 rue Neuve;28000", "VIENNE") + "\r\n";
    const fs::path f = ecrit("liste.csv", liste);
    ScriptedRuntime& r = script("expect window AssistantListe_IFC\nset FICHIER=" + f.string()
                                + "\nset SEPARATEUR=1\nanswer LIR\nexpect field EnteteCol=" + "Nom,Prénom,Date de naissance,"
                                                                                              "Date d'entrée,DIRIGEANT,Adresse 1,SALAIRE,COL8,COL9,COL10,COL11,COL12,COL13,COL14,"
                                                                                              "COL15,COL16,COL17,COL18,COL19,COL20,COL21,Ville"
                                                                                              "\nset TYPMONNAIE=1\nset sai_nom=LES JARDINS DU RHONE\nset sai_siret=44455566600033\n"
                                                                                              "answer TF0\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "INFO,Dates illisibles laissées en blanc pour : DURAND Paul"));
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    HLitRecherche("SOCIETE", "CODSOC", codes[0]);
    EXPECT_EQ(SOCIETE.text(societe::NOMSOCIETE), "LES JARDINS DU RHONE");
    EXPECT_EQ(SOCIETE.text(societe::SIRET), "44455566600033");
    const auto p = personnes(codes[0]);
    ASSERT_EQ(p.size(), 2u);
    const Personne* m = trouve(p, "MARTIN");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->prenom, "Claire");
    EXPECT_EQ(m->naissance, "19650412");
    // A two-digit year is completed: 01/09/98 becomes 1 September 1998. DURAND's entry date,
    // 19900201, is already in the stored form and is taken as it is.
    EXPECT_EQ(m->entree, "19980901");
    EXPECT_EQ(m->adresse, "3; place \"du\" marché");
    // The capital matters in this column: MARTIN's "o" gives 2, DURAND's "O" gives 1.
    EXPECT_EQ(m->dirigeant, "2");
    // The list has no column for these three, so they are the values an import gives when nothing
    // is said: category 3, agreement category 5 and situation C.
    EXPECT_EQ(m->categorie, "3");
    EXPECT_EQ(m->convention, "5");
    EXPECT_EQ(m->situation, "C");
    EXPECT_DOUBLE_EQ(m->salaire, 32000);
    const Personne* d = trouve(p, "DURAND");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->naissance, "");
    EXPECT_EQ(d->entree, "19900201");
    EXPECT_EQ(d->dirigeant, "1");
    // Columns beyond the table's twenty are read from the file.
    HLitRecherche("CLISOC", "CODSOC", codes[0]);
    bool vienne = false;
    for (; !HEnDehors() && CLISOC.text(clisoc::CODSOC) == codes[0]; HLitSuivant("CLISOC", "CODSOC"))
        vienne |= CLISOC.text(clisoc::NOM) == "DURAND" && CLISOC.text(clisoc::Ville) == "VIENNE";
    EXPECT_TRUE(vienne);
    EXPECT_EQ(effectifs(codes[0], societe::NBNCAD)[0], 2);

    // Escape in the company window imports nothing.
    ScriptedRuntime& r2 = script("set FICHIER=" + f.string() + "\nanswer TF0\nexpect window DADSSOC\nanswer ESC\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(societes().size(), 1u);
}

// The messages of a log, for a failure's output.
std::string infos(const std::vector<std::string>& log)
{
    std::string s;
    for (const std::string& l : log)
        if (l.rfind("INFO,", 0) == 0 || l.rfind("ERREUR,", 0) == 0)
            s += l + "\n";
    return s;
}

// A salary text of a file: an amount as people write it, or refused with
// the text quoted; "-0" is the number 0, never a negative zero.
TEST(LitSalaire, ReadsAmountsAndRefusesWhatIsNoSalary)
{
    struct Cas {
        const char* texte;
        bool lu;
        double salaire;
    };
    // The accepted range ends at 100000000 inclusive: one more is refused, and so is an amount
    // that is not zero but below a cent, such as 0,001. Blank text is a salary of 0, not an error.
    // The no-break space is split from "000" because a hexadecimal escape takes in the digits that
    // follow it.
    const Cas cas[] = {
        {"", true, 0},
        {"   ", true, 0},
        {"0032000", true, 32000},
        {" 32 000,50 ", true, 32000.5},
        {"32\xC2\xA0"
         "000",
         true, 32000},
        {"1234.5", true, 1234.5},
        {",5", true, 0.5},
        {"+100", true, 100},
        {"1,5E+04", true, 15000},
        {"100000000", true, 100000000},
        {"-0", true, 0},
        {"-0,00", true, 0},
        {"0", true, 0},
        {"abc", false, 0},
        {"0x10", false, 0},
        {"12abc", false, 0},
        {"1,2,3", false, 0},
        {"5e-300", false, 0},
        {"0,001", false, 0},
        {"1e308", false, 0},
        {"1e999", false, 0},
        {"inf", false, 0},
        {"nan", false, 0},
        {"-5000", false, 0},
        {"100000001", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"1e", false, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string("\"") + c.texte + "\"");
        // Starts at -1 so that the 0 expected after a refusal proves that the function sets it and
        // does not leave the caller's value.
        double salaire = -1;
        const std::string refus = import_dads::LitSalaire(c.texte, salaire);
        // An empty string means accepted; otherwise the text returned is the reason shown to the
        // user.
        EXPECT_EQ(refus.empty(), c.lu) << refus;
        EXPECT_EQ(salaire, c.salaire);
        // -0 equals 0 in the comparison above, so the sign has to be looked at separately.
        EXPECT_FALSE(std::signbit(salaire));
        if (!c.lu) {
            EXPECT_EQ(refus, "salaire impossible « " + NettoieChaine(c.texte, 3) + " »");
        }
    }
}

// A salary that is no salary keeps its employee out, named; a birth date
// that is no date is left blank, and named. The others come in.
TEST_F(ImportDADSTest, ImpossibleSalariesAreRefusedAndBadBirthDatesNamed)
{
    // Each salary passed is padded to the seven bytes of its field. Without the blanks, "abc"
    // would leave the last digits of the default 0032000 behind it and another text would be read.
    const auto avecSalaire = [](const std::string& nom, const std::string& naissance, const std::string& salaire) {
        return en128("200", salarie(nom, "LUC", naissance, 'N').a(353, salaire), kToutes);
    };
    // DATE has a month 13 and SANSDATE no date at all. Both come in with a blank birth date, but a
    // missing date is not a fault and only DATE is named.
    const std::string dads = en128("000", Image(), kToutes) + en128("010", societeDADS("CABINET"), kToutes)
        + en128("020", etablissement("11122233300015", "LYON"), kToutes) + avecSalaire("BON", "120465", "0032000")
        + avecSalaire("HUGE", "120465", "1e308  ") + avecSalaire("INFINI", "120465", "inf    ")
        + avecSalaire("NAN", "120465", "nan    ") + avecSalaire("TROP", "120465", "1e9    ")
        + avecSalaire("NEGATIF", "120465", "-5000  ") + avecSalaire("DATE", "311365", "0032000")
        + avecSalaire("SANSDATE", "      ", "0032000");
    ScriptedRuntime& r = importe(ecrit("dads.txt", dads), 1);
    EXPECT_NO_THROW(r.finish());
    // The gateway cuts a command at 255 characters.
    EXPECT_NE(infos(r.log()).find("INFO,5 salarié(s) non importé(s), leurs données sont impossibles : HUGE Luc : salaire "
                                  "impossible « 1e308 » ; INFINI Luc : salaire impossible « inf » ; NAN Luc : salaire "
                                  "impossible « nan » ; TROP Luc : salaire impossible « 1e9 » ; NEGATIF Luc"),
              std::string::npos)
        << infos(r.log());
    EXPECT_TRUE(envoye(r.log(), "INFO,Dates illisibles laissées en blanc pour : DATE Luc (« 311365 »)"))
        << infos(r.log());
    // Of eight employees BON, DATE and SANSDATE come in. The refused ones are named again in full
    // here, where the longer message with the reasons is cut.
    EXPECT_TRUE(envoye(r.log(), "INFO,Import du fichier DADS terminé : salariés : 3 importés, 0 mis à jour, 5 non importés "
                                "(HUGE Luc, INFINI Luc, NAN Luc, TROP Luc, NEGATIF Luc)."))
        << infos(r.log());
    const auto codes = societes();
    ASSERT_EQ(codes.size(), 1u);
    const auto p = personnes(codes[0]);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_DOUBLE_EQ(trouve(p, "BON")->salaire, 32000);
    EXPECT_EQ(trouve(p, "DATE")->naissance, "");
    EXPECT_EQ(trouve(p, "SANSDATE")->naissance, "");

    // The same in a list: "1e308" is refused with the name.
    const std::string liste = "NOM;PRENOM;SALAIRE\nBON;Luc;32000\nHUGE;Jean;1e308\nNAN;Eve;nan\nTROP;Ana;100000001\n"
                              "JUSTE;Max;100000000\nZERO;Lea;-0\n";
    const fs::path f = ecrit("liste.csv", liste);
    ScriptedRuntime& r2 = script("set FICHIER=" + f.string()
                                 + "\nset SEPARATEUR=1\nset sai_nom=LISTE\nset sai_siret=44455566600033\nanswer TF0\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_TRUE(envoye(r2.log(), "INFO,3 salarié(s) non importé(s), leurs données sont impossibles : HUGE Jean : salaire impossible « 1e308 » ; NAN Eve : salaire impossible « nan » ; TROP Ana : salaire impossible « 100000001 »."))
        << infos(r2.log());
    EXPECT_TRUE(envoye(r2.log(), "INFO,Import de la liste des salariés terminé : salariés : 3 importés, 0 mis à jour, 3 non "
                                 "importés (HUGE Jean, NAN Eve, TROP Ana)."))
        << infos(r2.log());
    ASSERT_EQ(societes().size(), 2u);
    // Codes come in key order, and the company made by this second import has the higher code,
    // hence index 1.
    const auto l = personnes(societes()[1]);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_DOUBLE_EQ(trouve(l, "JUSTE")->salaire, 100000000);
    EXPECT_EQ(trouve(l, "ZERO")->salaire, 0);
    EXPECT_FALSE(std::signbit(trouve(l, "ZERO")->salaire));

    // Letters, a hexadecimal number or a salary below a cent are no salary
    // either, in a DADS file as in a list.
    const std::string dads2 = en128("000", Image(), kToutes) + en128("010", societeDADS("LETTRES"), kToutes)
        + en128("020", etablissement("55566677700015", "LYON"), kToutes) + avecSalaire("LETTRES", "120465", "abc    ")
        + avecSalaire("HEXA", "120465", "0x10   ") + avecSalaire("MINUSCULE", "120465", "5e-300 ")
        + avecSalaire(std::string("NU\0L", 4), "120465", "0032000") + avecSalaire("ZERO", "120465", "-0     ");
    ScriptedRuntime& r3 = importe(ecrit("dads2.txt", dads2), 1);
    EXPECT_NO_THROW(r3.finish());
    EXPECT_TRUE(envoye(r3.log(), "INFO,4 salarié(s) non importé(s), leurs données sont impossibles : LETTRES Luc : salaire "
                                 "impossible « abc » ; HEXA Luc : salaire impossible « 0x10 » ; MINUSCULE Luc : salaire "
                                 "impossible « 5e-300 » ; NU?L Luc : nom illisible."))
        << infos(r3.log());
    ASSERT_EQ(societes().size(), 3u);
    const auto d2 = personnes(societes()[2]);
    // ZERO is the one left: "-0" is a valid salary and is stored as plain 0.
    ASSERT_EQ(d2.size(), 1u);
    EXPECT_EQ(d2[0].nom, "ZERO");
    EXPECT_FALSE(std::signbit(d2[0].salaire));
}

// A folder, a named pipe or a device chosen as the file is refused at once,
// by both paths, before a byte is read.
TEST_F(ImportDADSTest, WhatIsNotAFileIsRefusedAtOnce)
{
    const fs::path tube = sorties.path() / "tube";
    // Nobody writes to this pipe, so opening it for reading would wait without end, and /dev/zero
    // would be read without end. The kind of file has to be checked before it is opened.
    ASSERT_EQ(::mkfifo(tube.c_str(), 0600), 0);
    for (const fs::path& chemin : {fs::path(sorties.path()), tube, fs::path("/dev/zero")}) {
        SCOPED_TRACE(chemin.string());
        const std::string message
            = "ERREUR,Impossible d'ouvrir le fichier : " + chemin.string() + " : ce n'est pas un fichier (dossier, tube nommé ou périphérique).";
        ScriptedRuntime& r = importe(chemin, 0);
        EXPECT_TRUE(envoye(r.log(), message)) << ::testing::PrintToString(r.log());
        // The second answer is Escape: after the refusal the list window is still open for another
        // choice.
        ScriptedRuntime& r2 = script("set FICHIER=" + chemin.string() + "\nanswer LIR\nanswer ESC\n");
        ImportDADS("VEK");
        EXPECT_NO_THROW(r2.finish());
        EXPECT_TRUE(envoye(r2.log(), message)) << ::testing::PrintToString(r2.log());
        EXPECT_TRUE(societes().empty());
    }
}

// A list file that is not text, or whose quote is never closed, is refused
// with the reason instead of giving persons with empty or garbled names.
TEST_F(ImportDADSTest, AListThatIsNotTextOrWhoseQuoteIsOpenIsRefused)
{
    std::string aleatoire;
    // The fixed seed gives the same bytes on each run, so a failure can be reproduced.
    std::mt19937 aleas(7);
    for (int i = 0; i < 600; ++i)
        aleatoire += static_cast<char>(aleas() % 256);
    std::string utf16 = "\xFF\xFE";
    // Each ASCII character followed by a NUL, after the mark FF FE, is little-endian UTF-16. It
    // gets a reason of its own and is not reported as a stray NUL.
    for (const char c : std::string("NOM;PRENOM\r\nMARTIN;Claire\r\n"))
        utf16 += std::string(1, c) + '\0';
    struct Cas {
        const char* nom;
        std::string octets, raison;
    };
    const Cas cas[] = {
        {"random bytes", aleatoire, "ce n'est pas un fichier texte (octet 0x"},
        {"UTF-16", utf16, "il est en UTF-16"},
        {"a NUL in a name", std::string("NOM;PRENOM\nMAR\0TIN;Claire\n", 26), "ce n'est pas un fichier texte (octet 0x00 à la position 15)"},
        {"a quote never closed", "NOM;PRENOM\nMARTIN;Claire\n\"DURAND;Paul\nPETIT;Luc\n", "le guillemet ouvert ligne 3 n'est jamais fermé"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const fs::path f = ecrit("liste.csv", c.octets);
        ScriptedRuntime& r = script("set FICHIER=" + f.string() + "\nset SEPARATEUR=1\nanswer LIR\nanswer ESC\n");
        ImportDADS("VEK");
        EXPECT_NO_THROW(r.finish());
        EXPECT_TRUE(contient(r.log(), "ERREUR,Le fichier " + f.string() + " n'est pas une liste de salariés lisible : " + c.raison))
            << ::testing::PrintToString(r.log());
        // The refusal comes before a single row is put into the window's table.
        EXPECT_FALSE(contient(r.log(), "Table,Ajoute,TABLELST"));
        EXPECT_TRUE(societes().empty());
    }
    // Ended by a Ctrl-Z, as older programs end text files, a list is read; a
    // row of blank cells is passed over, a row without a name is refused.
    const fs::path f = ecrit("liste.csv", "NOM;PRENOM\r\nMARTIN;Claire\r\n;\r\n;Paul\r\n\x1A");
    ScriptedRuntime& r = script("set FICHIER=" + f.string() + "\nset SEPARATEUR=1\nset sai_nom=LISTE\nset sai_siret=44455566600033\nanswer TF0\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r.finish());
    EXPECT_TRUE(envoye(r.log(), "INFO,1 salarié(s) non importé(s), leurs données sont impossibles : Paul : aucun nom."))
        << ::testing::PrintToString(r.log());
    ASSERT_EQ(societes().size(), 1u);
    // One person out of four rows under the heading: the ";" row is not counted as refused,
    // ";Paul" is, and the Ctrl-Z makes no person.
    ASSERT_EQ(personnes(societes()[0]).size(), 1u);
    EXPECT_EQ(personnes(societes()[0])[0].nom, "MARTIN");
}

// The person an import merges with, found as a walk of the company finds it:
// the first row of the company whose name and first name with birth date,
// in capitals and trimmed, are the same.
std::string chercheParcours(const std::string& societe, const std::string& nom, const std::string& prenom,
                            const std::string& naissance)
{
    // A plain walk used as the reference for FusionneSalarie(). The name is cleaned so that a
    // leading blank still counts, the first name with the date so that it does not: "Martin " is
    // MARTIN, " MARTIN" is somebody else, " claire" is CLAIRE. It moves the CLISOC buffer and
    // position, so it must run before the buffer is filled with the incoming person.
    const std::string n = NettoieChaine(Majuscule(nom), 2);
    const std::string reste = NettoieChaine(Majuscule(prenom + " " + naissance), 3);
    for (HLitRecherche("CLISOC", "CODSOC", societe); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == societe;
         HLitSuivant("CLISOC", "CODSOC"))
        if (NettoieChaine(Majuscule(CLISOC.text(clisoc::NOM)), 2) == n
            && NettoieChaine(Majuscule(CLISOC.text(clisoc::PRENOM) + " " + CLISOC.text(clisoc::DateNaiss)), 3) == reste)
            return CLISOC.keyText(1);
    // An empty key means that nobody matches and the person is to be added.
    return {};
}

void ajoutePersonne(const std::string& societe, int numero, const std::string& nom, const std::string& prenom,
                    const std::string& naissance)
{
    // The key is asked for as the one following number - 1, which gives the person the number
    // wanted. It is 17 characters: nine for CODCLI, then eight for the company code.
    const std::string cle = CleClientApres(societe, numero - 1);
    CLISOC.clear();
    CLISOC.setText(clisoc::CODCLI, cle.substr(0, 9));
    CLISOC.setText(clisoc::CODSOC, cle.substr(9, 8));
    CLISOC.setText(clisoc::NOM, nom);
    CLISOC.setText(clisoc::PRENOM, prenom);
    CLISOC.setText(clisoc::DateNaiss, naissance);
    HAjoute("CLISOC");
    ASSERT_EQ(hfLastWriteStatus(), HFWriteStatus::Done);
}

// The company of a SIRET is the first in code order whose SIRET, trimmed, is
// the one sought; the SOCIETE buffer and position are left as they were.
TEST_F(ImportDADSTest, ACompanyIsFoundByItsSiretTheFirstInCodeOrder)
{
    // Entered out of code order, so that the first in code order is not the first entered: GAMMA
    // and BETA share a SIRET and BETA, 01000002, must be found.
    societe("01000003", "GAMMA", "11122233300015");
    societe("01000001", "ALPHA", "99988877700011");
    societe("01000002", "BETA", " 11122233300015 ");
    societe("01000004", "DELTA");
    const struct {
        const char* siret;
        const char* code;
    } cas[] = {
        {"11122233300015", "01000002"},
        {"  11122233300015", "01000002"},
        {"99988877700011", "01000001"},
        {"55566677700019", ""},
        {"   ", ""}, // a blank SIRET names no company, not the one without
    };
    // Puts the table on a known row. The bytes saved here are compared after each lookup,
    // including those that find nothing.
    HLitRecherche("SOCIETE", "CODSOC", "01000003");
    const std::vector<uint8_t> avant = SOCIETE.save();
    for (const auto& c : cas) {
        EXPECT_EQ(import_dads::SocieteDuSiret(c.siret), c.code) << c.siret;
        EXPECT_EQ(SOCIETE.save(), avant) << c.siret;
    }
    // The position cannot be read directly; moving on shows it. From 01000003 the next row has to
    // be 01000004.
    HLitSuivant("SOCIETE", "CODSOC");
    EXPECT_FALSE(HEnDehors());
    EXPECT_EQ(SOCIETE.keyText(1), "01000004");
}

TEST_F(ImportDADSTest, EachPersonMergesWithThePersonAWalkOfItsCompanyFinds)
{
    // Company A from a file (MARTIN, DURAND, PETIT), with rows added by hand:
    // a second MARTIN Claire in other case and spaces (after the first one),
    // a " MARTIN" whose leading space counts, a high person number; company B
    // holds a MARTIN Claire of its own.
    const fs::path f = ecrit("dads.txt", fichierDeuxEtablissements());
    EXPECT_NO_THROW(importe(f, 2).finish());
    ASSERT_EQ(societes().size(), 1u);
    const std::string a = societes()[0];
    // B's code is made from A's first two characters and 999, filled up to the same length, so the
    // two companies differ in code while holding a person of the same identity.
    const std::string b = CompleteChaine(a.substr(0, 2) + "999", static_cast<int>(a.size()));
    ajoutePersonne(a, 50, "martin  ", "claire", "19650412");
    ajoutePersonne(a, 950, " MARTIN", "CLAIRE", "19650412");
    ajoutePersonne(b, 7, "MARTIN", "CLAIRE", "19650412");

    // The order matters: the second NOUVEAU of A is known only because the one before it was
    // added, while B still has none. PAULE must not match PAUL, and PETIT without a birth date is
    // not the PETIT who has one.
    const struct {
        const char* societe; // "A" or "B"
        const char* nom;
        const char* prenom;
        const char* naissance;
        bool connu; // before the merge
    } entrants[] = {
        {"A", "MARTIN", "CLAIRE", "19650412", true},
        {"A", "Martin ", " claire", "19650412", true},
        {"A", " MARTIN", "CLAIRE", "19650412", true},
        {"A", "NOUVEAU", "JEAN", "19800101", false},
        {"A", "NOUVEAU", "JEAN", "19800101", true}, // twice in one file
        {"B", "MARTIN", "CLAIRE", "19650412", true},
        {"B", "NOUVEAU", "JEAN", "19800101", false},
        {"A", "DURAND", "PAUL", "19900201", true},
        {"A", "DURAND", "PAULE", "19900201", false},
        {"A", "PETIT", "LUC", "", false},
    };
    // One context serves the whole loop, as in a real import. Whatever it remembers has to stay
    // right when the company changes and when a person has just been added.
    import_dads::Contexte c;
    c.mode = "DADS";
    int rang = 0;
    for (const auto& e : entrants) {
        SCOPED_TRACE(std::to_string(rang) + " " + e.nom + " " + e.prenom);
        const std::string societe = std::string(e.societe) == "A" ? a : b;
        CodeSocieteCourante = societe;
        // The expected answer is taken before the merge, which may itself add the person sought.
        const std::string attendu = chercheParcours(societe, e.nom, e.prenom, e.naissance);
        EXPECT_EQ(!attendu.empty(), e.connu);
        std::string nouvelle;
        // The code a new person should receive, asked for before the merge uses it. It is
        // requested before the buffer is filled, like the walk above.
        NouveauCodeClient(societe, nouvelle);
        CLISOC.clear();
        CLISOC.setText(clisoc::NOM, e.nom);
        CLISOC.setText(clisoc::PRENOM, e.prenom);
        CLISOC.setText(clisoc::DateNaiss, e.naissance);
        // The rank in the address marks the row each round writes, so a merge into the wrong
        // person shows.
        CLISOC.setText(clisoc::Adresse1, "RUE " + std::to_string(rang));
        ASSERT_TRUE(import_dads::FusionneSalarie(c));
        const std::string cle = CLISOC.keyText(1);
        if (e.connu)
            EXPECT_EQ(cle, attendu);
        else
            EXPECT_EQ(CLISOC.text(clisoc::CODCLI), nouvelle.substr(0, 9));
        // Read again by key, because the buffer alone would look right even if nothing had been
        // stored.
        HLitRecherche("CLISOC", "CODCLISOC", cle);
        ASSERT_EQ(CLISOC.keyText(1), cle);
        EXPECT_EQ(CLISOC.text(clisoc::Adresse1), "RUE " + std::to_string(rang));
        ++rang;
    }
    // Nobody counted twice: 5 rows in A before, 3 new; 1 in B, 1 new.
    size_t lignesA = 0, lignesB = 0;
    // MARTIN, DURAND, PETIT and two rows added by hand make 5; NOUVEAU, PAULE and the undated
    // PETIT make 8.
    for (HLitRecherche("CLISOC", "CODSOC", a); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == a; HLitSuivant("CLISOC", "CODSOC"))
        ++lignesA;
    for (HLitRecherche("CLISOC", "CODSOC", b); !HEnDehors() && CLISOC.text(clisoc::CODSOC) == b; HLitSuivant("CLISOC", "CODSOC"))
        ++lignesB;
    EXPECT_EQ(lignesA, 8u);
    EXPECT_EQ(lignesB, 2u);
}

} // namespace

namespace {

// « Import d'un fichier DADS » and the staff-list assistant asked for a typed
// path: their « Parcourir… » puts the file chosen into the field, which the
// import then reads; a bare name is then looked for in the chooser's folder,
// and a name found nowhere, or none, is told with the window left open.
TEST_F(ImportDADSTest, TheDADSAndListWindowsChooseTheirFileByBrowsing)
{
    const TempDir programme;
    FixeDossierProgramme(programme.path());
    const fs::path dossier = sorties.path() / "declarations";
    fs::create_directories(dossier);
    // The blank in the name is deliberate: the path has to pass through the chooser, the field and
    // the import in one piece.
    const fs::path dads = dossier / "dads 2025.txt";
    writeBytes(dads, fichierDeuxEtablissements());
    std::string entete = "Nom;Prénom;Date de naissance;Date d'entrée;DIRIGEANT;Adresse 1;SALAIRE";
    const fs::path liste = dossier / "salaries.csv";
    writeBytes(liste, entete + "\r\nMARTIN;Claire;12/04/1965;01/09/1998;O;1 rue Haute;32000\r\n");

    // The DADS window: browsed, then imported.
    ScriptedRuntime& r = script("expect window DADS\nanswer PAR\nfile " + dads.string() + "\nexpect window DADS\nexpect field DIRECTORI2="
                                + dads.string() + "\nset TYPMONNAIE=1\nanswer TF0\nexpect window DADSSOC\nanswer TF0\n"
                                                  "expect window DADSSOC\nanswer TF0\n");
    ImportDADS("DADS");
    EXPECT_NO_THROW(r.finish());
    // Two company windows but one SIRET, hence one company.
    EXPECT_EQ(societes().size(), 1u);

    // A bare name is found in the folder chosen last; an unknown one, or
    // none, is told and the window stays for another try.
    ScriptedRuntime& r2 = script("expect window DADS\nanswer TF0\nexpect message Indiquez le fichier\n"
                                 "set DIRECTORI2=absent.txt\nanswer TF0\nexpect message Fichier DADS introuvable : « absent.txt » "
                                 "n'est ni dans le dossier\nexpect window DADS\nset DIRECTORI2=dads 2025.txt\n"
                                 "answer TF0\nexpect window DADSSOC\nanswer ESC\n");
    ImportDADS("DADS");
    EXPECT_NO_THROW(r2.finish());
    EXPECT_EQ(std::count(r2.log().begin(), r2.log().end(), "Ouvre,DADS"), 1);

    // The list assistant: browsed, read, imported.
    ScriptedRuntime& r3 = script("expect window AssistantListe_IFC\nanswer PAR\nfile " + liste.string()
                                 + "\nexpect field FICHIER=" + liste.string()
                                 + "\nset SEPARATEUR=1\nanswer LIR\nexpect field EnteteCol=Nom,Prénom,Date de naissance,"
                                   "Date d'entrée,DIRIGEANT,Adresse 1,SALAIRE\nset sai_nom=LES JARDINS\n"
                                   "set sai_siret=44455566600033\nanswer TF0\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r3.finish());
    // The company from the DADS file and the one from the list; the import abandoned in between
    // added none.
    EXPECT_EQ(societes().size(), 2u);

    // A bare list name is found in the folder chosen last.
    ScriptedRuntime& r4 = script("expect window AssistantListe_IFC\nset FICHIER=absente.csv\nanswer LIR\n"
                                 "expect message Fichier de la liste introuvable : « absente.csv »\n"
                                 "set FICHIER=salaries.csv\nanswer LIR\nexpect field EnteteCol=Nom,Prénom,Date de naissance,"
                                 "Date d'entrée,DIRIGEANT,Adresse 1,SALAIRE\nanswer ESC\n");
    ImportDADS("VEK");
    EXPECT_NO_THROW(r4.finish());
    FixeDossierProgramme({});
}

} // namespace

// A DADS file or an employee list imported on a full disk: nothing lands, and
// the import says so once, naming the folder, the cause and what to do (the
// engine says nothing of its own beside it).
TEST_F(ImportDADSTest, AnImportOnAFullDiskIsSaidOnceAndWritesNothing)
{
    std::string entete = "Nom;Prénom;Date de naissance;Date d'entrée";
    // Both files are written before the size limit is set, which would otherwise hit them too.
    const fs::path dads = ecrit("dads.txt", fichierDeuxEtablissements());
    const fs::path liste = ecrit("liste.csv", entete + "\r\nMARTIN;Claire;12/04/1965;01/09/1998\r\n");
    struct Cas {
        const char* nom;
        std::string script;
        const char* mode;
        std::string message;
    };
    const Cas cas[] = {
        {"DADS file",
         "expect window DADS\nset DIRECTORI2=" + dads.string()
             + "\nset TYPMONNAIE=1\nanswer TF0\nexpect window DADSSOC\nanswer TF0\nexpect window DADSSOC\nanswer TF0\n",
         "DADS", "ERREUR,L'import du fichier DADS est annulé : aucune donnée n'a été enregistrée. "},
        {"employee list",
         "expect window AssistantListe_IFC\nset FICHIER=" + liste.string()
             + "\nset SEPARATEUR=1\nanswer LIR\nset TYPMONNAIE=1\nset sai_nom=LES JARDINS DU RHONE\n"
               "set sai_siret=44455566600033\nanswer TF0\n",
         "VEK", "ERREUR,L'import de la liste est annulé : aucune donnée n'a été enregistrée. "},
    };
    std::vector<std::string> boites;
    // Messages can reach the user by two ways, a message box or the gateway's log. The boxes are
    // gathered here and the ERREUR lines added below, so that a message given once by each way is
    // seen as two.
    setMessageBoxResponder([&](const std::string&, const std::string& message, uint16_t) {
        boites.push_back(message);
        return 1;
    });
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        boites.clear();
        HFerme("");
        ASSERT_TRUE(hfCheckpoint()); // the log empty: the import must grow it
        // The content of the database before the import, compared at the end to show that no part
        // of it was written.
        const std::string avant = contenuBase(donnees.path() / HFFichierBase);
        ScriptedRuntime& r = script(c.script);
        {
            // Stands for the full disk and lasts for this block only, so the checks and the next
            // case run without the limit.
            const LimiteTailleFichiers plein(1024);
            ImportDADS(c.mode);
        }
        EXPECT_NO_THROW(r.finish());
        std::vector<std::string> dits = boites;
        for (const std::string& l : r.log())
            if (l.rfind("ERREUR,", 0) == 0)
                dits.push_back(l);
        // Exactly one: none would leave the user without an explanation, and two would mean the
        // engine had spoken beside the import.
        ASSERT_EQ(dits.size(), 1u) << ::testing::PrintToString(dits);
        EXPECT_EQ(dits[0].rfind(c.message, 0), 0u) << dits[0];
        EXPECT_NE(dits[0].find("« " + donnees.path().string() + " »"), std::string::npos) << dits[0];
        EXPECT_NE(dits[0].find("Libérez de la place sur ce disque, puis recommencez."), std::string::npos) << dits[0];
        // Closed again before the comparison, so that it is made on the database at rest, as for
        // the first reading.
        HFerme("");
        EXPECT_EQ(contenuBase(donnees.path() / HFFichierBase), avant);
    }
    // The responder holds a reference to `boites`, a local variable, and must not outlive it.
    setMessageBoxResponder({});
}
