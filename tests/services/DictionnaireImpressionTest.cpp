#include "services/DictionnaireImpression.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Ecriture {
    std::string prefixe, nom, valeur, indice1, indice2;
};

struct Lecture {
    std::string prefixe, nom, indice1, indice2;
    std::string attendu;
};

struct Cas {
    const char* nom;
    std::vector<Ecriture> avantTri;
    std::vector<Ecriture> apresTri;
    std::vector<Lecture> lectures;
};

void ecrit(const std::vector<Ecriture>& ecritures)
{
    for (const Ecriture& e : ecritures)
        EcritVariable(e.prefixe, e.nom, e.valeur, e.indice1, e.indice2);
}

void ReadsBackWhatWasWritten()
{
    const std::vector<Cas> cas = {
        {"keys fold a to z, values keep their case",
         {{"doc1", "tot", "Valeur Mixte", "", ""}, {"DOC2", "NOM", "dupont", "", ""}},
         {},
         {{"DOC1", "TOT", "", "", "Valeur Mixte"}, {"doc2", "nom", "", "", "dupont"}, {"Doc2", "Nom", "", "", "dupont"}}},
        {"indices are plain appends",
         {{"P", "TOT", "x", "1", "2"}},
         {},
         {{"P", "TOT12", "", "", "x"}, {"P", "TOT1", "2", "", "x"}, {"p", "tot", "1", "2", "x"}, {"P", "TOT", "12", "", "x"}, {"P", "TOT", "2", "1", ""}, {"P", "TOT", "1", "", ""}}},
        {"accented letters are not upper-cased",
         {{"P", "Année", "v", "", ""}},
         {},
         {{"P", "ANNéE", "", "", "v"}, {"P", "ANNÉE", "", "", ""}, {"P", "ANNEE", "", "", ""}}},
        {"a value holding = and commas is returned whole",
         {{"P", "F", "a=b=c", "", ""}, {"P", "L", "1,2,,", "", ""}, {"P", "G", "=", "", ""}},
         {},
         {{"P", "F", "", "", "a=b=c"}, {"P", "L", "", "", "1,2,,"}, {"P", "G", "", "", "="}}},
        {"keys with a character below = sort before their prefix key",
         {{"", "A", "a", "", ""}, {"", "A1", "a1", "", ""}, {"", "A-", "a-", "", ""}, {"", "A ", "blank", "", ""}, {"", "A.", "point", "", ""}, {"", "AB", "ab", "", ""}, {"", "B", "b", "", ""}},
         {},
         {{"", "A", "", "", "a"}, {"", "A1", "", "", "a1"}, {"", "A-", "", "", "a-"}, {"", "A ", "", "", "blank"}, {"", "A.", "", "", "point"}, {"", "AB", "", "", "ab"}, {"", "B", "", "", "b"}, {"", "A2", "", "", ""}}},
        {"prefixes keep documents apart",
         {{"P1", "X", "1", "", ""}, {"P2", "X", "2", "", ""}, {"P10", "X", "10", "", ""}},
         {},
         {{"P1", "X", "", "", "1"}, {"P2", "X", "", "", "2"}, {"P10", "X", "", "", "10"}, {"P3", "X", "", "", ""}}},
        {"the value written last wins",
         {{"P", "K", "old", "", ""}, {"P", "K", "new", "", ""}, {"P", "J", "j", "", ""}},
         {},
         {{"P", "K", "", "", "new"}, {"P", "J", "", "", "j"}}},
        {"lines written after the sort are found",
         {{"P", "M", "m", "", ""}, {"P", "C", "c", "", ""}, {"P", "X", "x", "", ""}},
         {{"P", "COMMANDE", "O,N,", "", ""}, {"P", "A", "a", "", ""}, {"P", "M", "m2", "", ""}},
         {{"P", "COMMANDE", "", "", "O,N,"}, {"P", "A", "", "", "a"}, {"P", "M", "", "", "m2"}, {"P", "C", "", "", "c"}, {"P", "X", "", "", "x"}}},
        {"one line",
         {{"P", "SEUL", "s", "", ""}},
         {},
         {{"P", "SEUL", "", "", "s"}, {"P", "AUTRE", "", "", ""}}},
        {"two lines",
         {{"P", "B", "b", "", ""}, {"P", "A", "a", "", ""}},
         {},
         {{"P", "A", "", "", "a"}, {"P", "B", "", "", "b"}, {"P", "C", "", "", ""}}},
        {"empty store", {}, {}, {{"P", "A", "", "", ""}, {"", "", "", "", ""}}},
        {"only written after the sort", {}, {{"P", "A", "a", "", ""}}, {{"P", "A", "", "", "a"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        InitVariables();
        ecrit(c.avantTri);
        TrieVariables();
        ecrit(c.apresTri);
        for (const Lecture& l : c.lectures)
            EXPECT_EQ(LitVariableCode(l.prefixe, l.nom, l.indice1, l.indice2), l.attendu)
                << l.prefixe << "|" << l.nom << "|" << l.indice1 << "|" << l.indice2;
        LibereVariables();
    }
}

TEST(DictionnaireImpression, ReadsBackWhatWasWritten)
{
    ReadsBackWhatWasWritten();
}

void FindsEveryKeyOfALargeShuffledStore()
{
    std::vector<std::string> noms;
    for (int i = 0; i < 3000; ++i)
        noms.push_back("V" + std::to_string(i * 7919 % 10007));
    std::mt19937 alea(42);
    std::shuffle(noms.begin(), noms.end(), alea);

    InitVariables();
    for (const std::string& n : noms)
        EcritVariable("ETUDE", n, "val" + n);
    TrieVariables();
    for (const std::string& n : noms)
        ASSERT_EQ(LitVariableCode("ETUDE", n), "val" + n) << n;
    for (const char* absent : {"", "V", "V10008", "V99999", "W", "ETUDE", "0"})
        EXPECT_EQ(LitVariableCode("ETUDE", absent), "") << absent;
    LibereVariables();
}

TEST(DictionnaireImpression, FindsEveryKeyOfALargeShuffledStore)
{
    FindsEveryKeyOfALargeShuffledStore();
}

// Reads in the orders reports use (columns row after row, a column read
// twice, rows backwards, keys missing between present ones) and at random
// find the value written last of each key, or nothing.
void ReadsInAnyOrderFindTheLastValueOfEachKey()
{
    const int colonnes = 20, lignes = 300;
    // Row numbers of equal width, so that a column's rows follow one another.
    const auto cle = [](int c, int l) { return "COL" + std::to_string(c) + "L" + std::to_string(1000 + l); };
    std::map<std::string, std::string> attendu;
    InitVariables();
    for (int l = 0; l < lignes; ++l)
        for (int c = 0; c < colonnes; ++c) {
            if ((c * 7 + l) % 11 == 0)
                continue; // missing cell
            const std::string nom = cle(c, l);
            EcritVariable("DOC", nom, "v" + nom);
            if ((c + l) % 5 == 0)
                EcritVariable("DOC", nom, "w" + nom); // rewritten: the last wins
            attendu[nom] = (c + l) % 5 == 0 ? "w" + nom : "v" + nom;
        }
    EcritVariable("DOC", "COL0L", "premier");
    EcritVariable("DOC", cle(9, 9), "dernier-doublon");
    attendu[cle(9, 9)] = "dernier-doublon";
    TrieVariables();

    std::vector<std::string> ordre;
    const std::vector<std::vector<int>> tours = {{0, 1, 2, 3}, {5, 2, 0, 3, 2, 4}, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
    for (const std::vector<int>& tour : tours) {
        for (int l = 0; l < lignes; ++l)
            for (const int c : tour)
                ordre.push_back(cle(c, l));
        for (int l = lignes - 1; l >= 0; --l)
            for (const int c : tour)
                ordre.push_back(cle(c, l));
    }
    std::vector<std::string> hasard(ordre.begin(), ordre.begin() + 2000);
    std::mt19937 alea(7);
    std::shuffle(hasard.begin(), hasard.end(), alea);
    ordre.insert(ordre.end(), hasard.begin(), hasard.end());
    for (const std::string& nom : ordre) {
        const auto it = attendu.find(nom);
        ASSERT_EQ(LitVariableCode("DOC", nom), it == attendu.end() ? "" : it->second) << nom;
        ASSERT_EQ(LitVariableCode("DOC", nom + "X"), "") << nom;
    }
    EXPECT_EQ(LitVariableCode("DOC", "COL0L"), "premier");
    EXPECT_EQ(LitVariableCode("DOC", "A"), "");
    EXPECT_EQ(LitVariableCode("DOC", "Z"), "");
    LibereVariables();
}

TEST(DictionnaireImpression, ReadsInAnyOrderFindTheLastValueOfEachKey)
{
    ReadsInAnyOrderFindTheLastValueOfEachKey();
}

// The store's order after a sort is one stable sort of every line written by
// its key, whatever order the documents were written in, and stays so after
// more lines and a second sort.
void SortedLinesAreOneStableSortOfEveryLine()
{
    struct Schema {
        const char* nom;
        std::vector<std::string> prefixes; // the document of each batch of lines, in writing order
        int parDocument; // lines per batch (1: prefixes alternate line by line)
    };
    std::vector<Schema> schemas = {
        {"documents in key order", {"20250101000001", "20250101000002", "20250101000003"}, 300},
        {"documents in reverse order", {"20250101000003", "20250101000002", "20250101000001"}, 300},
        {"a document written again later", {"D1", "D2", "D1", "D3", "D2"}, 200},
        {"prefixes of different lengths", {"P1", "P10", "P2", "P", "p1"}, 200},
        {"no prefix", {""}, 500},
    };
    Schema alternes{"prefixes alternating line by line", {}, 1};
    for (int i = 0; i < 9000; ++i)
        alternes.prefixes.push_back("A" + std::to_string(i % 3));
    schemas.push_back(alternes);

    for (const Schema& s : schemas) {
        SCOPED_TRACE(s.nom);
        std::mt19937 alea(7);
        std::vector<std::string> attendu;
        const auto ecritLot = [&](const std::string& prefixe, int lot) {
            for (int i = 0; i < s.parDocument; ++i) {
                // Few names, so that keys repeat within and across batches;
                // half of them long, alike over their first 16 bytes.
                const unsigned n = alea() % 97;
                const std::string nom = (n % 2 ? "Col" : "ColonneDuTableauDesCharges") + std::to_string(n);
                const std::string valeur = std::to_string(lot) + "." + std::to_string(i);
                EcritVariable(prefixe, nom, valeur);
                std::string cle = prefixe + nom;
                for (char& c : cle)
                    if (c >= 'a' && c <= 'z')
                        c = static_cast<char>(c - 'a' + 'A');
                attendu.push_back(cle + "=" + valeur);
            }
        };
        const auto trie = [&] {
            std::stable_sort(attendu.begin(), attendu.end(), [](const std::string& a, const std::string& b) {
                return std::string_view(a).substr(0, a.find('=') + 1) < std::string_view(b).substr(0, b.find('=') + 1);
            });
        };

        InitVariables();
        int lot = 0;
        for (const std::string& p : s.prefixes)
            ecritLot(p, lot++);
        TrieVariables();
        trie();
        ASSERT_EQ(LignesVariables(), attendu);

        ecritLot(s.prefixes.front(), lot++);
        ecritLot("0" + s.prefixes.back(), lot++);
        TrieVariables();
        trie();
        ASSERT_EQ(LignesVariables(), attendu);
        for (size_t i = 0; i < attendu.size(); i += 37) {
            const size_t egal = attendu[i].find('=');
            // The last line of a key is the one read.
            const auto dernier = std::find_if(attendu.rbegin(), attendu.rend(), [&](const std::string& l) {
                return l.compare(0, egal + 1, attendu[i], 0, egal + 1) == 0;
            });
            EXPECT_EQ(LitVariableCode("", attendu[i].substr(0, egal)), dernier->substr(egal + 1));
        }
        LibereVariables();
    }
}

TEST(DictionnaireImpression, SortedLinesAreOneStableSortOfEveryLine)
{
    SortedLinesAreOneStableSortOfEveryLine();
}

void ExplicitPrefixBecomesTheCurrentOne()
{
    InitVariables();
    EcritVariable("P1", "X", "un");
    EcritVariable("P2", "X", "deux");
    EcritVariable("", "X", "sans prefixe");
    TrieVariables();

    EXPECT_EQ(LitVariable("X"), "sans prefixe");
    FixeCodeCourant("P1");
    EXPECT_EQ(LitVariable("X"), "un");
    EXPECT_EQ(LitVariableCode("P2", "X"), "deux");
    EXPECT_EQ(LitVariable("X"), "deux");
    EXPECT_EQ(LitVariableCode("", "X"), "deux");
    EXPECT_EQ(LitVariableCode("P1", "ABSENT"), "");
    EXPECT_EQ(LitVariable("X"), "un");

    InitVariables();
    EcritVariable("", "X", "nouveau");
    EXPECT_EQ(LitVariable("X"), "nouveau");
    LibereVariables();
}

TEST(DictionnaireImpression, ExplicitPrefixBecomesTheCurrentOne)
{
    ExplicitPrefixBecomesTheCurrentOne();
}

TEST(DictionnaireImpression, RegistersAndWalksPrintRequests)
{
    InitVariables();
    EXPECT_TRUE(AjouteImpression("iwpifc", "cle01", "O,o,N,"));
    EXPECT_TRUE(AjouteImpression("IWIMPTURN", "CLE02", ""));
    EcritVariable("CLE02", "TITRE", "Turn-over");
    TrieVariables();

    for (int passage = 0; passage < 2; ++passage) {
        SCOPED_TRACE(passage);
        EXPECT_EQ(PremiereImpression(), "");
        EXPECT_EQ(ImpressionSuivante(), "IWPIFC,CLE01");
        EXPECT_EQ(ImpressionSuivante(), "IWIMPTURN,CLE02");
        EXPECT_EQ(ImpressionSuivante(), "");
        EXPECT_EQ(ImpressionSuivante(), "");
    }
    EXPECT_EQ(LitVariableCode("CLE01", "IWCODE"), "O,o,N,");
    EXPECT_EQ(LitVariableCode("cle02", "iwcode"), "");
    EXPECT_EQ(LitVariableCode("CLE02", "TITRE"), "Turn-over");

    LibereVariables();
    EXPECT_EQ(PremiereImpression(), "");
    EXPECT_EQ(ImpressionSuivante(), "");
    EXPECT_EQ(LitVariableCode("CLE01", "IWCODE"), "");
}

TEST(DictionnaireImpression, WritesIntegersAsPlainDecimalText)
{
    InitVariables();
    EcritVariableEntier("P", "NB", 42);
    EcritVariableEntier("P", "NEG", -7);
    EcritVariableEntier("P", "ZERO", 0);
    EcritVariableEntier("P", "MIN", INT32_MIN);
    EcritVariableEntier("P", "LIG", 3, "00", "1");
    TrieVariables();
    EXPECT_EQ(LitVariableCode("P", "NB"), "42");
    EXPECT_EQ(LitVariableCode("P", "NEG"), "-7");
    EXPECT_EQ(LitVariableCode("P", "ZERO"), "0");
    EXPECT_EQ(LitVariableCode("P", "MIN"), "-2147483648");
    EXPECT_EQ(LitVariableCode("P", "LIG001"), "3");
    LibereVariables();
}

TEST(DictionnaireImpression, ComparesUnsignedBytesWithoutCaseFolding)
{
    struct Cas {
        const char* a;
        const char* b;
        int attendu;
    };
    const Cas cas[] = {
        {"A1=", "A=", -1},
        {"A=", "A=", 0},
        {"B", "A", 1},
        {"A", "AB", -1},
        {"a", "B", 1},
        {"é", "z", 1},
        {"", "", 0},
        {"", "A", -1},
        {"A =x", "A=", -1},
        {"ZZ", "\x7f", -1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareVariables(c.a, c.b), c.attendu);
        EXPECT_EQ(CompareVariables(c.b, c.a), -c.attendu);
    }
}

} // namespace

// A key is the text of its parts put end to end, however they are split
// between prefix, name and indices; every line keeps its value whole, of any
// length. The store against a plain list of lines: the lines after a sort are
// its stable sort by key, a read gives the value written last.
static void KeysSplitAnyWayAndValuesOfAnyLengthReadAsAPlainList()
{
    const std::vector<std::string> cles = {"ABC", "AB", "ABCD", "AB!", "AB-C", "A", "Z", "P1", "P10", "P1X", "LONG"};
    const auto majuscules = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return s;
    };
    std::mt19937 alea(11);
    const auto valeur = [&](int i) {
        static const size_t longueurs[] = {0, 1, 9, 127, 128, 300, 16383, 16384, 70000};
        std::string v = std::to_string(i) + "=";
        v.resize(std::max(v.size(), longueurs[alea() % std::size(longueurs)]), static_cast<char>('a' + i % 26));
        return v;
    };
    std::vector<std::string> modele; // "KEY=value" in write order
    const auto ecritUne = [&](int i) {
        std::string cle = cles[alea() % cles.size()];
        if (cle == "LONG")
            cle = std::string(200 + alea() % 100, 'L');
        if (alea() % 2)
            cle = "d" + cle; // lower case, read back upper-cased
        // Split at two random places into prefix, name and index.
        size_t a = alea() % (cle.size() + 1), b = alea() % (cle.size() + 1);
        if (a > b)
            std::swap(a, b);
        const std::string v = valeur(i);
        EcritVariable(cle.substr(0, a), cle.substr(a, b - a), v, cle.substr(b));
        modele.push_back(majuscules(cle) + "=" + v);
    };
    const auto trie = [](std::vector<std::string> lignes) {
        std::stable_sort(lignes.begin(), lignes.end(), [](const std::string& x, const std::string& y) {
            return std::string_view(x).substr(0, x.find('=') + 1) < std::string_view(y).substr(0, y.find('=') + 1);
        });
        return lignes;
    };
    const auto verifieLectures = [&] {
        std::map<std::string, std::string> dernieres;
        for (const std::string& l : modele)
            dernieres[l.substr(0, l.find('='))] = l.substr(l.find('=') + 1);
        for (const auto& [cle, v] : dernieres)
            for (size_t coupe = 0; coupe <= cle.size(); coupe += std::max<size_t>(1, cle.size() / 3))
                ASSERT_EQ(LitVariableCode("_" + cle.substr(0, coupe), cle.substr(coupe)).size(), 0u);
        for (const auto& [cle, v] : dernieres)
            for (size_t coupe = 0; coupe <= cle.size(); coupe += std::max<size_t>(1, cle.size() / 3)) {
                FixeCodeCourant("");
                ASSERT_EQ(coupe ? LitVariableCode(cle.substr(0, coupe), cle.substr(coupe)) : LitVariable(cle), v)
                    << cle << " cut at " << coupe;
            }
        FixeCodeCourant("");
        for (const char* absente : {"", "A!", "AB=", "ABCDE", "P", "P2", "DZZ", "LL"})
            EXPECT_EQ(LitVariable(absente), "") << absente;
    };

    InitVariables();
    for (int i = 0; i < 400; ++i)
        ecritUne(i);
    EcritVariable("", "AB", std::string(3 << 20, 'x')); // larger than a block
    modele.push_back("AB=" + std::string(3 << 20, 'x'));
    for (int i = 400; i < 500; ++i)
        ecritUne(i);
    TrieVariables();
    EXPECT_EQ(LignesVariables(), trie(modele));
    verifieLectures();

    for (int i = 500; i < 560; ++i)
        ecritUne(i); // read from the lines written since the sort
    verifieLectures();
    TrieVariables();
    EXPECT_EQ(LignesVariables(), trie(modele));
    verifieLectures();
    LibereVariables();
}

TEST(DictionnaireImpression, KeysSplitAnyWayAndValuesOfAnyLengthReadAsAPlainList)
{
    KeysSplitAnyWayAndValuesOfAnyLengthReadAsAPlainList();
}

// A study's store holds millions of lines under a few document prefixes: a
// line takes about the bytes of its name and value, its prefix kept once.
TEST(DictionnaireImpression, ALineTakesAboutTheBytesOfItsNameAndValue)
{
    const auto tas = [] {
#if defined(__GLIBC__)
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
#else
        return size_t{0};
#endif
    };
    LibereVariables();
    const size_t depart = tas();
    const int lignes = 200000;
    size_t octets = 0; // name, indices, "=" and value of every line
    InitVariables();
    for (int i = 0; i < lignes; ++i) {
        const std::string prefixe = "2025010112000" + std::to_string(i / 50000);
        const std::string indice = std::to_string(100000 + i % 50000);
        const std::string valeur = "0." + std::to_string(820348 + i);
        EcritVariable(prefixe, "MEDCOL", valeur, indice, "1");
        octets += 6 + indice.size() + 1 + 1 + valeur.size();
    }
    TrieVariables();
    const size_t croissance = tas() - std::min(tas(), depart);
    EXPECT_EQ(LitVariableCode("20250101120003", "MEDCOL", "149999", "1"), "0." + std::to_string(820348 + 199999));
    EXPECT_EQ(LitVariableCode("20250101120000", "MEDCOL", "100000", "1"), "0.820348");
    LibereVariables();
    std::printf("%d lines of %zu bytes of name and value on average: %zu bytes a line\n", lignes, octets / lignes,
                croissance / lignes);
    if (tas() == 0)
        GTEST_SKIP() << "the allocator does not tell the heap in use";
    // Within 16 bytes a line of its name and value (a line's reference, its
    // lengths, the room left in the blocks and in the table).
    EXPECT_LT(croissance, octets + static_cast<size_t>(lignes) * 16);
}

// Past a few lines the store puts them in key order in segments of its
// file and merges the overlapping ones at the sort: with segments of any
// size every read and every order are those of the store held in memory.
TEST(DictionnaireImpression, SegmentsOfAnySizeReadAsTheStoreInMemory)
{
    struct Limite {
        explicit Limite(size_t lignes) { FixeLignesEnMemoireVariables(lignes); }
        ~Limite() { FixeLignesEnMemoireVariables(0); }
    };
    for (const size_t lignes : {5, 1000}) {
        SCOPED_TRACE(lignes);
        const Limite limite(lignes);
        ReadsBackWhatWasWritten();
        FindsEveryKeyOfALargeShuffledStore();
        ReadsInAnyOrderFindTheLastValueOfEachKey();
        SortedLinesAreOneStableSortOfEveryLine();
        ExplicitPrefixBecomesTheCurrentOne();
        KeysSplitAnyWayAndValuesOfAnyLengthReadAsAPlainList();
        if (HasFatalFailure())
            return;
    }
}

// Where no temporary file can be made (its folder missing), the segments
// stay in memory and every read and order is the same.
TEST(DictionnaireImpression, WithoutATemporaryFileTheSegmentsStayInMemory)
{
    struct Environnement {
        Environnement()
        {
            if (const char* d = std::getenv("TMPDIR"))
                avant = d;
            ::setenv("TMPDIR", "/nonexistent-ifcsocial/tmp", 1);
            FixeLignesEnMemoireVariables(5);
        }
        ~Environnement()
        {
            FixeLignesEnMemoireVariables(0);
            if (avant)
                ::setenv("TMPDIR", avant->c_str(), 1);
            else
                ::unsetenv("TMPDIR");
            LibereVariables();
        }
        std::optional<std::string> avant;
    };
    const Environnement environnement;
    ReadsBackWhatWasWritten();
    FindsEveryKeyOfALargeShuffledStore();
    ReadsInAnyOrderFindTheLastValueOfEachKey();
    SortedLinesAreOneStableSortOfEveryLine();
    ExplicitPrefixBecomesTheCurrentOne();
    KeysSplitAnyWayAndValuesOfAnyLengthReadAsAPlainList();
}

// A temporary folder that fills while a segment is being written: that
// segment and the later ones stay in memory, the ones written before are
// read from the file, and every value is read back, before and after the
// sort.
TEST(DictionnaireImpression, AFullTemporaryFolderKeepsTheRestOfTheStoreInMemory)
{
    LibereVariables();
    const int lignes = 300000;
    const auto prefixe = [](int i) { return "P" + std::to_string(i / 100000); };
    const auto nom = [](int i) { return "VALEUR" + std::to_string(i); };
    const auto valeur = [](int i) { return std::to_string(i * 13) + " EUR, une valeur assez longue pour remplir"; };
    {
        // Segments of about 4 MB: the first fits, the second fails past the
        // file's buffer.
        const DossierTemporaireLimite limite(6 << 20);
        FixeLignesEnMemoireVariables(60000);
        InitVariables();
        for (int i = 0; i < lignes; ++i) {
            EcritVariable(prefixe(i), nom(i), valeur(i));
            if (i % 50000 == 0) {
                ASSERT_EQ(LitVariableCode(prefixe(i), nom(i)), valeur(i));
            }
        }
        EXPECT_NO_THROW(TrieVariables());
        FixeLignesEnMemoireVariables(0);
        for (int i = 0; i < lignes; ++i)
            ASSERT_EQ(LitVariableCode(prefixe(i), nom(i)), valeur(i)) << i;
        EXPECT_EQ(LitVariableCode("P1", "VALEUR"), "");
        LibereVariables();
    }
}

// A store larger than the lines kept in memory holds, once sorted, little
// more than its segments' marks in memory, and reads every value back.
TEST(DictionnaireImpression, ALargeStoreKeepsItsLinesInItsFile)
{
    const auto tas = [] {
#if defined(__GLIBC__)
        const struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
#else
        return size_t{0};
#endif
    };
    LibereVariables();
    const size_t depart = tas();
    const int lignes = 400000; // three documents, the second larger than a segment
    const auto prefixe = [](int i) { return "2025010112000" + std::to_string(i < 50000 ? 3 : i < 350000 ? 4
                                                                                                        : 5); };
    const auto valeur = [](int i) { return std::to_string(i * 7) + " EUR"; };
    InitVariables();
    for (int i = 0; i < lignes; ++i)
        EcritVariable(prefixe(i), "COL" + std::to_string(i % 12), valeur(i), std::to_string(100000 + i / 12));
    TrieVariables();
    const size_t croissance = tas() - std::min(tas(), depart);
    for (int i = 0; i < lignes; ++i)
        ASSERT_EQ(LitVariableCode(prefixe(i), "COL" + std::to_string(i % 12), std::to_string(100000 + i / 12)),
                  valeur(i));
    EXPECT_EQ(LitVariableCode(prefixe(0), "COL12", "100000"), "");
    LibereVariables();
    std::printf("%d lines: %zu bytes of memory after the sort\n", lignes, croissance);
    if (tas() == 0)
        GTEST_SKIP() << "the allocator does not tell the heap in use";
    // The lines take about 13 MB; their marks (one a 32 lines) 100 KB.
    EXPECT_LT(croissance, size_t{2} << 20);
}
