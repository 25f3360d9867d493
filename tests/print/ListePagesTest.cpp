#include "print/ListePages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A list from a compact description: "#" a header, "x title/chapter" a
// ticked page, "- title/chapter" an unticked one; each header starts the
// next document.
std::vector<EntreePage> liste(std::initializer_list<const char*> lignes)
{
    std::vector<EntreePage> e;
    int document = -1, page = 0;
    for (std::string l : lignes) {
        EntreePage x;
        if (l[0] == '#') {
            ++document;
            x.Texte = l.substr(1);
            x.Entete = true;
            x.Page = {0, "TITRE", 0, document};
        } else {
            const size_t barre = l.find('/');
            x.Texte = "    " + l.substr(2, barre - 2);
            x.Coche = l[0] == 'x';
            x.Page = {++page, "K", std::stoi(l.substr(barre + 1)), document};
        }
        e.push_back(x);
    }
    return e;
}

TEST(ReconstruitSelection, TicksGiveOneFlagPerChapterOfEachDocument)
{
    struct Cas {
        const char* nom;
        std::vector<EntreePage> entrees;
        int document;
        std::string attendu;
    };
    const Cas cas[] = {
        {"all ticked", liste({"#A", "x Intro/1", "x Un/2", "x Un/2", "x Deux/3"}), 0, "K,1,O,O,O,N,"},
        {"chapter follows its first page", liste({"#A", "x Intro/1", "- Un/2", "x Un/2", "x Deux/3"}), 0,
         "K,1,O,N,O,N,"},
        {"first page ticked, later unticked", liste({"#A", "x Intro/1", "x Un/2", "- Un/2"}), 0, "K,1,O,O,N,"},
        {"blanks do not split a chapter", liste({"#A", "x Un /2", "x  Un/2", "- Deux/3"}), 0, "K,1,O,N,N,"},
        // One title, two chapter numbers (a chapter per person): a flag each.
        {"same title, another chapter", liste({"#A", "x Intro/1", "x Un/3", "x Un/3", "- Un/5", "- Un/5"}), 0,
         "K,1,O,O,N,N,"},
        {"pages of chapter 0 make no flag", liste({"#A", "x Intro/1", "- Erreur/0", "x Deux/3"}), 0,
         "K,1,O,O,N,"},
        {"header without pages", liste({"#A", "#B", "x Un/1"}), 0, "K,1,N,"},
        // The second document starts its own flags, and its first chapter
        // counts even when its title ends the first document too.
        {"own flags for each document", liste({"#A", "x Un/1", "x Deux/2", "x Trois/3", "#B", "x Trois/1", "- Quatre/2"}),
         1, "K,1,O,N,N,"},
        {"earlier document left untouched", liste({"#A", "- Un/1", "x Deux/2", "#B", "x Un/1"}), 0, "K,1,N,O,N,"},
        {"document absent", liste({"#A", "x Un/1"}), 3, ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ReconstruitSelection(c.entrees, c.document, "K"), c.attendu) << c.nom;
}

TEST(ReconstruitSelection, NeverMoreThan64Fields)
{
    std::vector<EntreePage> e = liste({"#A"});
    for (int i = 1; i <= 80; ++i) {
        EntreePage x;
        x.Texte = "Chapitre " + std::to_string(i);
        x.Page = {i, "K", i, 0};
        e.push_back(x);
    }
    const std::string s = ReconstruitSelection(e, 0, "K");
    EXPECT_EQ(std::count(s.begin(), s.end(), ','), 64);
    EXPECT_EQ(s.substr(s.size() - 4), "O,N,");
}

TEST(TListePages, TicksSpreadOverAChapterAndAHeaderOverItsDocument)
{
    TListePages l;
    l.Entrees = liste({"#A", "x Intro/1", "x Un/2", "x Un/2", "x Un/2", "x Deux/3", "#B", "x Un/1", "x Un/1"});

    l.Coche(3, false); // second page of "Un": its three pages, nothing else
    std::string etats;
    for (const EntreePage& e : l.Entrees)
        etats += e.Coche ? 'x' : '-';
    EXPECT_EQ(etats, "xx---xxxx");
    EXPECT_EQ(l.LibelleNbPages(), "     Les pages (4 sur 7)" + std::string(19, ' '));

    l.Bascule(4); // double click: back on, spread again
    EXPECT_EQ(l.PagesCochees(), 7);

    l.Coche(6, false); // header B: its pages only, the chapter "Un" of A untouched
    etats.clear();
    for (const EntreePage& e : l.Entrees)
        etats += e.Coche ? 'x' : '-';
    EXPECT_EQ(etats, "xxxxxx---");

    // One title, two chapter numbers: a tick spreads over its own number.
    l.Entrees = liste({"#A", "x Un/3", "x Un/3", "x Un/5", "x Un/5"});
    l.Coche(3, false);
    etats.clear();
    for (const EntreePage& e : l.Entrees)
        etats += e.Coche ? 'x' : '-';
    EXPECT_EQ(etats, "xxx--");

    l.Entrees = liste({"#A", "x Intro/1", "x Un/2", "x Un/2", "x Un/2", "x Deux/3", "#B", "x Un/1", "x Un/1"});
    EXPECT_EQ(l.IndexPageNumero(5), 5);
    EXPECT_EQ(l.IndexPageNumero(6), 7);
    EXPECT_EQ(l.PageAffichee(6), 6); // a header shows the page after it
    EXPECT_EQ(l.IndexDePage(7), 8);
}

} // namespace
