#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What an entry of the preview's page list stands for: a page of the
// snapshot (from 1), or a document header (page 0, kind "TITRE", chapter 0).
struct Tpage {
    int Page = 0;
    std::string Genre;
    int Chapitre = 0;
    int Document = -1; // the document of the rendering, in request order
};

struct EntreePage {
    std::string Texte;
    bool Coche = true;
    bool Entete = false; // a document header
    bool Disponible = true; // false: a line telling that a document is not available
    Tpage Page;
};

// The chapter selection of a document rebuilt from the ticks of its
// entries: the kind code, "1", one flag per chapter in page order ("O"
// ticked, "N" not; a chapter is a run of consecutive pages with the same
// title and the same chapter number, and follows the tick of its first
// page; pages of chapter 0 make none), then one more "N"; each followed by
// a comma, at most 64 fields. Two chapters of one title (one per person,
// say) thus keep a flag each.
// Empty when the list holds no entry of the document.
std::string ReconstruitSelection(const std::vector<EntreePage>& entrees, int document, const std::string& code);

// An entry's text as ticks and chapters compare it: trimmed, inner runs of
// blanks collapsed, at most 100 characters.
std::string TexteComparaison(const std::string& texte);

// The page list of the preview and how ticks spread over it: a chapter's
// pages (consecutive pages with the same title and chapter number) are
// ticked as one, a header ticks its document. No widget here: the form
// shows this model.
class TListePages {
public:
    std::vector<EntreePage> Entrees;

    void Vide() { Entrees.clear(); }
    size_t Taille() const { return Entrees.size(); }

    // Ticks or unticks the entry and spreads the state: a page to the
    // neighbouring pages of its chapter, a header to its document's pages.
    void Coche(size_t index, bool etat);
    // Double click or Enter: the entry toggles and spreads.
    void Bascule(size_t index);
    // Every page of the document of the header at `index`.
    void CocheGroupe(size_t index, bool etat);
    void CocheTout(bool etat);

    int NombrePages() const; // headers not counted
    int PagesCochees() const;
    // "     Les pages (ticked sur pages)" followed by 19 blanks.
    std::string LibelleNbPages() const;

    // The entry of the n-th page entry (from 1, headers not counted); -1.
    int IndexPageNumero(int n) const;
    // The entry showing snapshot page `page`; -1.
    int IndexDePage(int page) const;
    // The snapshot page a click on the entry shows (a header shows the page
    // of the entry after it); 0 when none.
    int PageAffichee(size_t index) const;

private:
    bool estPage(size_t i) const { return !Entrees[i].Entete && Entrees[i].Disponible; }
};
